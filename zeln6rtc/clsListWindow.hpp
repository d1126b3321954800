// clsListWindow: what the three list windows share. frmWorkList, frmProcessInstanceList
// and frmProcessTemplateList are built alike and differ only in the facts of their
// clsListKind: the list kind, names, texts and whether they open monitors.
#ifndef CLSLISTWINDOW_HPP
#define CLSLISTWINDOW_HPP

#include <QList>
#include <memory>

#include "clsChildWindow.hpp"
#include "modGeneral.hpp"
#include "zelwfs.hpp"

class clsMonitor;
class frmRuntimeClient;
class ZelListCtrl;

struct clsListKind {
  ZelWfsListKind kind;
  const char* windowName;        // as the settings store knows it
  const char* frameName;
  const char* progId;
  const char* designCaption;
  int32_t loadingText;
  int32_t refreshText;
  int32_t kindTitle;
  bool monitors;                 // opening a row shows its process instance's monitor
  const char* newProcedure;      // names of the handlers in error boxes
  const char* removeProcedure;
};

class clsListWindow : public clsChildWindow, public ZelViewHolder {
  Q_OBJECT
 public:
  // Creates the window of the list at `index` of `lists` as a new list announced by the
  // service (creation steps 1 to 10); null when the array has no such list.
  static clsListWindow* fu_createListWindow(frmRuntimeClient* main, ZelWfsExecutionService* service,
                                            ZelWfsListArray& lists, qint32 index);
  // The kind of each list kind.
  static const clsListKind& KindOf(ZelWfsListKind kind);
  ~clsListWindow() override;

  // Members set by the creator.
  ZelWfsExecutionService* m_ExecutionService = nullptr;
  std::shared_ptr<ZelWfsList> m_list;
  ZelWfsListArray* m_ListArray = nullptr;
  QList<std::shared_ptr<clsMonitor>> m_monCollection;

  const clsListKind& Kind() const { return _kind; }
  ZelListCtrl* controlObject() const { return _pControl; }
  // The key suffix of the window's placement: T2, the owner suffix and the list's name.
  QString KeySuffix() const { return _szKeySuffix; }

  int ControlView() const override;
  void SetControlView(int view) override;

  // The equality check of an open-object request against the search slots.
  void ESEqualityCheck_Click();

 protected:
  clsListWindow(const clsListKind& kind, frmRuntimeClient* main);
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void controlObject_OpenItem(const QString& rowId);
  void controlObject_ViewChanged(int view);
  void controlObject_ReturnCode(qint32 code, const QString& text1, const QString& text2);

 private:
  void Form_Load();
  void Subscribe();
  void Unsubscribe();
  void ListArray_Removed(qint32 index);
  void ESEvent_LoggingOff();
  // Unloads the window; `store` keeps its settings first (not for a removed list).
  void Unload(bool store);
  void StoreSettings();
  QString UserSettingsText() const;
  void OpenMonitor(const QString& rowId);

  const clsListKind& _kind;
  frmRuntimeClient* _pMain;
  ZelListCtrl* _pControl;
  QString _szKeySuffix;
  int32_t _lServiceSubscription = 0;
  int32_t _lArraySubscription = 0;
  bool _bUnloading = false;
};

#endif
