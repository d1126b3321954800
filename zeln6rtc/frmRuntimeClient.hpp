// frmRuntimeClient: the multiple-document main window: menus, toolbar, status bar, the
// main API control, the event containers of the execution services, the exit dialogue.
#ifndef FRMRUNTIMECLIENT_HPP
#define FRMRUNTIMECLIENT_HPP

#include <QMainWindow>
#include <QMap>

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QToolBar;
class clsCommonDialog;
class frmHelper;
class frmServer;
class ZelBvbci;
class ZelOrvaneCtrl;

class frmRuntimeClient final : public QMainWindow {
  Q_OBJECT
 public:
  // Toolbar button indexes with an action.
  enum Button {
    kCascade = 7, kTileHorizontally = 8, kTileVertically = 9,
    kIconView = 11, kSmallIconView = 12, kListView = 13, kReportView = 14, kHelp = 16
  };

  frmRuntimeClient();
  ~frmRuntimeClient() override;

  QMdiArea* mdiArea() const { return _pMdiArea; }
  ZelOrvaneCtrl* OrvaneCtrl() const { return _pOrvaneCtrl; }
  ZelBvbci* zelbvbci1() const { return _pBvbci; }
  clsCommonDialog* DialogBox() const { return _pDialogBox; }
  QToolBar* Toolbar() const { return _pToolbar; }
  QAction* ToolbarButton(int index) const { return _buttons.value(index); }
  frmServer* Server() const { return _pServer; }
  void SetServer(frmServer* server);
  const QMap<QString, frmHelper*>& EventContainers() const { return _containers; }

  // Status bar panel 1, repainted at once.
  void SetStatusPanel1(const QString& text);
  QString StatusPanel1() const;

  // The File (when withFile), Window and Help menus of a window, owned by owner, with
  // captions from the catalog; their items act on this window.
  QList<QMenu*> CreateMenus(QWidget* owner, bool withFile);

  // The exit dialogue: true when the user confirmed and the program was shut down.
  bool ExitDialogue();

 public slots:
  void Toolbar_ButtonClick(int index);
  void m_file_general_Click(int index);
  void m_window_style_Click(int index);
  void m_helpitem_Click();
  void m_help_about_Click();
  void ExecSC_NewExecutionService(qint32 index);
  void ExecSC_ExecutionServiceRemove(qint32 index);
  void MDIForm_ChildActivated(QMdiSubWindow* window);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void UpdateMenus();
  void CreateToolbar();
  void CreateStatusBar();
  QAction* AddButton(int index, int tooltip, int picture, bool checkable);
  void UpdateViewButtons();
  void RemoveContainer(const QString& key);
  void EndProgram();

  QMdiArea* _pMdiArea;
  ZelOrvaneCtrl* _pOrvaneCtrl;
  ZelBvbci* _pBvbci;
  clsCommonDialog* _pDialogBox;
  QToolBar* _pToolbar = nullptr;
  QActionGroup* _pViewButtons = nullptr;
  QMap<int, QAction*> _buttons;
  QList<QMenu*> _ownMenus;
  QLabel* _pPanel1 = nullptr;
  frmServer* _pServer = nullptr;
  QMap<QString, frmHelper*> _containers;   // event containers by creation key
  bool _bExiting = false;
};

#endif
