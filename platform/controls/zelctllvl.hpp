// zelctllvl: the local list control: the rows of a list of the workflow service in a
// report (a table with headings) or in one of three icon views, a find bar, and a
// context menu.
#ifndef ZELCTLLVL_HPP
#define ZELCTLLVL_HPP

#include <QPointer>

#include "zelctlcol.hpp"
#include "zelctllst.hpp"

// Forward declarations suffice here because the header only names pointers and references to these
// types.
class QAbstractItemView;
class QHeaderView;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QModelIndex;
class QTreeView;
class ZelListModel;
class ZelListSortModel;

// Final, and each public method after the constructor overrides ZelListCtrl.
class ZelListCtrlLocal final : public ZelListCtrl {
  Q_OBJECT
 public:
  ZelListCtrlLocal(ZelWfsListKind kind, QWidget* parent);

  ZelWfsListKind Kind() const override { return _kind; }
  bool ConnectGUI(std::shared_ptr<ZelWfsList> list, ZelOrvaneCtrl* api, ZelWfsExecutionService* service) override;
  void Disconnect() override;
  std::shared_ptr<ZelWfsList> List() const override { return _pList; }
  void ReadUserSettings(const QString& text) override;
  void WriteUserSettings(const QString& text) override;
  QString ColumnOrder() const override;
  QString ColumnDescriptors() const override;
  qint32 ContextMenuListRefresh() override;
  int View() const override { return _lView; }
  void SetView(int view) override;
  bool FindFirst(const QString& text) override;
  bool FindNext() override;
  int RowCount() const override;
  QString RowId(int row) const override;
  QString CurrentRowId() const override;

 private slots:
  void OnActivated(const QModelIndex& index);
  void OnContextMenu(const QPoint& position);
  void OnHeaderMenu(const QPoint& position);
  void OnSortIndicatorChanged(int column, Qt::SortOrder order);

 private:
  void CreateFindBar();
  QMenu* CreateContextMenu(const QModelIndex& at);
  void ApplyLayout();
  void CaptureLayout();
  void UpdateLabelColumn();
  void SortBy(int column, int sort);
  bool FindFrom(int row);
  bool RowMatches(int row, const QString& text) const;
  void SelectRow(int row);
  QAbstractItemView* CurrentView() const;

  ZelWfsListKind _kind;
  // Shared ownership: the list stays alive while this control holds it, and List hands out another
  // owner.
  std::shared_ptr<ZelWfsList> _pList;
  // A QPointer, so it reads as null once the ZelOrvaneCtrl it names is destroyed; the service
  // pointer below is plain and gets no such reset.
  QPointer<ZelOrvaneCtrl> _pApi;
  ZelWfsExecutionService* _pService = nullptr;
  ZelListModel* _pModel;
  ZelListSortModel* _pSorted;
  QTreeView* _pReport;
  QListView* _pIcons;
  QLabel* _pProblem;
  // The find bar and its text field start null, unlike the other widget pointers, which have no
  // initializer here.
  QWidget* _pFindBar = nullptr;
  QLineEdit* _pFindText = nullptr;
  ZelColumnLayout _layout;
  // Starts in the report view; View returns it as a plain int.
  int _lView = kReportView;
  bool _bApplying = false;
};

#endif
