// zelctlesc: the local execution-service control: a tree of the logged-on services, their
// persons and lists, and the logon.
#ifndef ZELCTLESC_HPP
#define ZELCTLESC_HPP

#include <QPointer>
#include <QSet>
#include <vector>

#include "zelctl.hpp"

class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTreeView;

class ZelExecutionServiceCtrlLocal final : public ZelExecutionServiceCtrl {
  Q_OBJECT
 public:
  explicit ZelExecutionServiceCtrlLocal(QWidget* parent);
  ~ZelExecutionServiceCtrlLocal() override;

  void Startup(const QString& programName) override;
  void SettingsKey(const QString& programName, const QString& caption) override;
  void ListWindowOpened(bool opened) override;
  void ConnectApi(ZelOrvaneCtrl* api) override;
  void LogonDialog() override;
  qint32 Logon(qint32 mode, const QString& userId, const QString& password) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void OnNewExecutionService(qint32 index);
  void OnExecutionServiceRemove(qint32 index);
  void OnItemActivated(const QModelIndex& index);
  void OnExpandedChanged(const QModelIndex& index);
  void Rebuild();

 private:
  struct Subscription {
    ZelWfsExecutionService* service;
    int32_t serviceId;
    int32_t listIds[3];
  };
  void Subscribe(ZelWfsExecutionService* service);
  void Unsubscribe(qsizetype position);
  void ScheduleRebuild();
  QStandardItem* ServiceItem(qint32 index, ZelWfsExecutionService& service) const;
  QStandardItem* PersonItem(ZelWfsExecutionService& service) const;
  QStandardItem* KindItem(qint32 serviceIndex, ZelWfsListArray& lists) const;
  void ApplyExpansion();
  // Logs on to service `index`; reports a failure through ReturnCode.
  qint32 LogonService(qint32 index, qint32 mode, const QString& userId, const QString& password);
  qint32 CurrentServiceIndex(qint32* index);

  QPointer<ZelOrvaneCtrl> _pApi;
  QTreeView* _pTree;
  QStandardItemModel* _pModel;
  std::vector<Subscription> _subscriptions;
  QSet<QString> _collapsed;       // paths of nodes the user closed
  QString _szProgramName;
  QString _szLastUserId;
  bool _bRebuildPending = false;
  bool _bRebuilding = false;
};

// Type code of a list in the tree.
qint32 ZelListTypeCode(ZelWfsListKind kind, int32_t ownerType);

#endif
