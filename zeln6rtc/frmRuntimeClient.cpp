/*
 * The main multiple-document window builds its toolbar, menus and status bar in the constructor,
 * then keeps the toolbar's view buttons and the menu bar in step with whichever child window is
 * active. It listens to the API control for execution services that appear or go away: it creates
 * one frmHelper event container per new service, under a time-based key, and deletes every
 * container whose service is removed. Exit goes through ExitDialogue, which saves window settings,
 * logs off the services, shuts the control down and stops the event loop. The _bExiting flag then
 * lets closeEvent accept without asking again. The destructor removes child windows and containers
 * before the API control goes.
 */
#include "frmRuntimeClient.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>

#include "clsChildWindow.hpp"
#include "clsCommonDialog.hpp"
#include "clsIcons.hpp"
#include "clsWindowArrange.hpp"
#include "frmAbout.hpp"
#include "frmHelper.hpp"
#include "frmServer.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctl.hpp"
#include "zelkernn.h"

using namespace modGeneral;
using namespace modResourceConstants;

namespace {
// The view of a list control that each view button selects.
struct ViewButton {
  // A toolbar button index from frmRuntimeClient::Button.
  int index;
  // The control view this button selects, in ZelViewHolder's codes (0 icon, 1 report, 2 small
  // icon, 3 list).
  int view;
};
// Each button pairs with one view: the report button (kReportView, 14) selects view 1, so an
// active list whose ControlView() is 1 shows that button pressed.
constexpr ViewButton kViewButtons[] = {{frmRuntimeClient::kIconView, 0},
                                       {frmRuntimeClient::kSmallIconView, 2},
                                       {frmRuntimeClient::kListView, 3},
                                       {frmRuntimeClient::kReportView, 1}};

// Help commands of the common dialog.
constexpr int kHelpContents = 15;
// Both are handed to clsCommonDialog::SetHelpCommand: kHelpContents by the Help menu item,
// kHelpFinder by the toolbar's Help button.
constexpr int kHelpFinder = 11;

// File menu items by index (1 is not used; 2 is the separator).
constexpr int kFileLogon = 0;
// These match the suffixes of the object names m_file_general_0 and m_file_general_3 given in
// CreateMenus, and they are the only indexes m_file_general_Click acts on.
constexpr int kFileExit = 3;
}  // namespace

frmRuntimeClient::frmRuntimeClient()
    : _pMdiArea(new QMdiArea),
      _pOrvaneCtrl(ZelCreateControlAs<ZelOrvaneCtrl>(kZelProgIdOrvane, this)),
      _pBvbci(ZelCreateControlAs<ZelBvbci>(kZelProgIdBvbci, this)),
      _pDialogBox(new clsCommonDialog(this)) {
  setObjectName(QStringLiteral("frmRuntimeClient"));
  setWindowTitle(QStringLiteral("3.3 Runtime Client"));
  setWindowIcon(clsIcon(clsPicture::Program));
  setCentralWidget(_pMdiArea);
  _pMdiArea->setObjectName(QStringLiteral("mdiArea"));
  // From here on, fu_msgBox uses this window as the default owner of message boxes, and
  // fu_getMessageText and fu_showError format and trace through this window's _pBvbci; the
  // destructor clears both, but only while they still point here.
  State().mainWindow = this;
  State().bvbci = _pBvbci;

  // The load step.
  if (fu_isHebrew()) setLayoutDirection(Qt::RightToLeft);
  CreateToolbar();
  // _ownMenus are the fallback menus that UpdateMenus shows whenever the current child has none of
  // its own; they include File because withFile is true.
  _ownMenus = CreateMenus(this, true);
  // This runs after _ownMenus is filled, because UpdateMenus falls back to those menus when no
  // child is current.
  UpdateMenus();
  CreateStatusBar();
  connect(_pOrvaneCtrl, &ZelOrvaneCtrl::NewExecutionService, this, &frmRuntimeClient::ExecSC_NewExecutionService);
  connect(_pOrvaneCtrl, &ZelOrvaneCtrl::ExecutionServiceRemove, this,
          &frmRuntimeClient::ExecSC_ExecutionServiceRemove);
  // This is the connection the destructor cuts first, so that deleting children does not re-run
  // the toolbar and menu updates.
  connect(_pMdiArea, &QMdiArea::subWindowActivated, this, &frmRuntimeClient::MDIForm_ChildActivated);
  resize(1024, 720);
}

frmRuntimeClient::~frmRuntimeClient() {
  // List windows and monitors hold subscriptions to the services too, and each one gone
  // activates another: they go first, with the toolbar no longer following them.
  disconnect(_pMdiArea, &QMdiArea::subWindowActivated, this, &frmRuntimeClient::MDIForm_ChildActivated);
  // subWindowList() returns a copy, so deleting windows inside the loop does not disturb the
  // iteration.
  for (QMdiSubWindow* window : _pMdiArea->subWindowList()) {
    if (window != _pServer) delete window;
  }
  // The containers hold subscriptions to services the API control owns: they go first.
  for (const QString& key : _containers.keys()) RemoveContainer(key);
  // The search slots name a service of this window's API control.
  frmServer::SearchSlots() = clsSearchSlots();
  // This clears the shared state only when it still belongs to this window.
  if (State().mainWindow == this) {
    State().mainWindow = nullptr;
    State().bvbci = nullptr;
  }
}

void frmRuntimeClient::SetServer(frmServer* server) { _pServer = server; }

// Each call builds a fresh set of menus owned by owner, so each child that asks gets its own
// copies, while every item still calls this window's slots. The list comes back in the order File
// (when asked for), Window, Help, which is the order UpdateMenus puts on the bar.
QList<QMenu*> frmRuntimeClient::CreateMenus(QWidget* owner, bool withFile) {
  QList<QMenu*> menus;
  const auto addMenu = [&](int caption, const char* name) {
    auto* menu = new QMenu(fu_getMessageText(caption), owner);
    menu->setObjectName(QLatin1String(name));
    menus << menu;
    return menu;
  };
  if (withFile) {
    QMenu* file = addMenu(RES_MENU_FILE, "m_file");
    QAction* logon = file->addAction(fu_getMessageText(RES_MENU_FILE_LOGON));
    logon->setObjectName(QStringLiteral("m_file_general_0"));
    // Each lambda passes a fixed index, so one slot serves all File items.
    connect(logon, &QAction::triggered, this, [this] { m_file_general_Click(kFileLogon); });
    file->addSeparator()->setObjectName(QStringLiteral("m_file_general_2"));
    QAction* exit = file->addAction(fu_getMessageText(RES_MENU_FILE_EXIT));
    exit->setObjectName(QStringLiteral("m_file_general_3"));
    connect(exit, &QAction::triggered, this, [this] { m_file_general_Click(kFileExit); });
  }

  QMenu* window = addMenu(RES_MENU_WINDOW, "m_window");
  // There is one item per arrange style. Its caption is RES_MENU_WINDOW_STYLE plus the style
  // number, so those catalog numbers must run in the same order as the styles; the style number
  // itself goes straight to clsArrangeWindows.
  for (int style = kArrangeCascade; style <= kArrangeIcons; ++style) {
    QAction* item = window->addAction(fu_getMessageText(RES_MENU_WINDOW_STYLE + style));
    item->setObjectName(QStringLiteral("m_window_style_%1").arg(style));
    connect(item, &QAction::triggered, this, [this, style] { m_window_style_Click(style); });
  }

  QMenu* help = addMenu(RES_MENU_HELP, "m_help");
  QAction* topics = help->addAction(fu_getMessageText(RES_MENU_HELP_TOPICS));
  topics->setObjectName(QStringLiteral("m_helpitem_0"));
  topics->setShortcut(QKeySequence::HelpContents);
  connect(topics, &QAction::triggered, this, &frmRuntimeClient::m_helpitem_Click);
  help->addSeparator()->setObjectName(QStringLiteral("m_help_sep1"));
  QAction* about = help->addAction(fu_getMessageText(RES_MENU_HELP_ABOUT));
  about->setObjectName(QStringLiteral("m_help_about"));
  connect(about, &QAction::triggered, this, &frmRuntimeClient::m_help_about_Click);
  return menus;
}

// The menu bar shows the menus of the current child that has its own, else the main
// window's: a monitor, which has no File menu, shows Window and Help alone.
void frmRuntimeClient::UpdateMenus() {
  // currentSubWindow() can be null, and a child may be another kind of window; both cases fall
  // back to _ownMenus.
  auto* child = qobject_cast<clsChildWindow*>(_pMdiArea->currentSubWindow());
  const QList<QMenu*> menus = child && !child->Menus().isEmpty() ? child->Menus() : _ownMenus;
  QList<QAction*> wanted;
  for (QMenu* menu : menus) wanted << menu->menuAction();
  // Comparing with the actions already on the bar skips clearing and rebuilding it when the same
  // menus are shown.
  if (menuBar()->actions() == wanted) return;
  menuBar()->clear();
  menuBar()->addActions(wanted);
}

// The action is registered in _buttons under its index, where ToolbarButton and UpdateViewButtons
// look it up. Its click sends the same index to Toolbar_ButtonClick. picture travels as an int and
// is cast back to clsPicture.
QAction* frmRuntimeClient::AddButton(int index, int tooltip, int picture, bool checkable) {
  QAction* action = _pToolbar->addAction(clsIcon(static_cast<clsPicture>(picture)), QString());
  action->setObjectName(QStringLiteral("button%1").arg(index));
  action->setToolTip(fu_getMessageText(tooltip));
  action->setCheckable(checkable);
  connect(action, &QAction::triggered, this, [this, index] { Toolbar_ButtonClick(index); });
  _buttons.insert(index, action);
  return action;
}

void frmRuntimeClient::CreateToolbar() {
  _pToolbar = addToolBar(QString());
  _pToolbar->setObjectName(QStringLiteral("Toolbar"));
  _pToolbar->setMovable(false);
  _pToolbar->setIconSize(QSize(24, 24));
  AddButton(kCascade, RES_TIP_CASCADE, static_cast<int>(clsPicture::Cascade), false);
  AddButton(kTileHorizontally, RES_TIP_TILE_HORIZONTALLY, static_cast<int>(clsPicture::TileHorizontally), false);
  AddButton(kTileVertically, RES_TIP_TILE_VERTICALLY, static_cast<int>(clsPicture::TileVertically), false);
  _pToolbar->addSeparator();
  _pViewButtons = new QActionGroup(this);
  // ExclusiveOptional allows at most one pressed view button and also allows none, which is the
  // state UpdateViewButtons sets when the active window is not a list.
  _pViewButtons->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  const std::pair<int, clsPicture> views[] = {{RES_TIP_ICON_VIEW, clsPicture::IconView},
                                              {RES_TIP_SMALL_ICON_VIEW, clsPicture::SmallIconView},
                                              {RES_TIP_LIST_VIEW, clsPicture::ListView},
                                              {RES_TIP_REPORT_VIEW, clsPicture::ReportView}};
  // kIconView + i gives indexes 11 to 14, in the same order as views and the enum (icon, small
  // icon, list, report). Every button starts disabled until a list window becomes active.
  for (int i = 0; i < 4; ++i) {
    QAction* button = AddButton(kIconView + i, views[i].first, static_cast<int>(views[i].second), true);
    _pViewButtons->addAction(button);
    button->setEnabled(false);
  }
  _pToolbar->addSeparator();
  AddButton(kHelp, RES_TIP_HELP, static_cast<int>(clsPicture::Help), false);
}

void frmRuntimeClient::CreateStatusBar() {
  statusBar()->setObjectName(QStringLiteral("MainStatusBar"));
  _pPanel1 = new QLabel;
  _pPanel1->setObjectName(QStringLiteral("panel1"));
  statusBar()->addWidget(_pPanel1, 1);
  statusBar()->setFont(fu_messageFont(RES_FONT_NAME, RES_FONT_SIZE));
}

void frmRuntimeClient::SetStatusPanel1(const QString& text) {
  _pPanel1->setText(text);
  // repaint() paints the label at once, so the text shows even while a long step holds up the
  // event loop.
  _pPanel1->repaint();
}

QString frmRuntimeClient::StatusPanel1() const { return _pPanel1->text(); }

void frmRuntimeClient::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Right alignment is applied only for Hebrew, each time the window becomes active; this method
  // never sets it back to left.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && fu_isHebrew()) {
    _pPanel1->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
  }
}

// The view buttons follow the active child: a list window's view is pressed, any other
// window releases and disables them.
void frmRuntimeClient::UpdateViewButtons() {
  // dynamic_cast is used because ZelViewHolder is a plain interface beside the window's QObject
  // base. A null active window also gives a null holder, so all four buttons end up disabled and
  // released.
  QMdiSubWindow* active = _pMdiArea->activeSubWindow();
  auto* holder = dynamic_cast<ZelViewHolder*>(active);
  for (const ViewButton& button : kViewButtons) {
    QAction* action = _buttons.value(button.index);
    action->setEnabled(holder != nullptr);
    // Example: an active holder whose ControlView() is 2 presses only the kSmallIconView button.
    action->setChecked(holder && holder->ControlView() == button.view);
  }
}

// The argument is not used: both updates read the area's active or current window themselves.
void frmRuntimeClient::MDIForm_ChildActivated(QMdiSubWindow*) {
  fu_trap("MDIForm_ChildActivated", [this] {
    UpdateViewButtons();
    UpdateMenus();
  });
}

void frmRuntimeClient::Toolbar_ButtonClick(int index) {
  fu_trap("Toolbar_ButtonClick", [this, index] {
    BusyCursor busy;
    switch (index) {
      case kCascade: clsArrangeWindows(_pMdiArea, kArrangeCascade); break;
      case kTileHorizontally: clsArrangeWindows(_pMdiArea, kArrangeTileHorizontally); break;
      case kTileVertically: clsArrangeWindows(_pMdiArea, kArrangeTileVertically); break;
      case kHelp:
        _pDialogBox->SetHelpFile(State().helpFile);
        _pDialogBox->SetHelpCommand(kHelpFinder);
        _pDialogBox->ShowHelp();
        break;
      default:
        for (const ViewButton& button : kViewButtons) {
          if (button.index != index) continue;
          if (auto* holder = dynamic_cast<ZelViewHolder*>(_pMdiArea->activeSubWindow())) {
            holder->SetControlView(button.view);
          }
        }
        // The buttons are re-read from the control after each click. Clicking the pressed button,
        // which ExclusiveOptional would release, therefore presses it again, and a view the
        // control did not take is not shown as pressed.
        UpdateViewButtons();
        break;
    }
    // After any button, focus goes to the active child's dummy() widget.
    if (auto* child = qobject_cast<clsChildWindow*>(_pMdiArea->activeSubWindow())) child->dummy()->setFocus();
  });
}

void frmRuntimeClient::m_file_general_Click(int index) {
  fu_trap("m_file_general_Click", [this, index] {
    // Logon happens only when a server window has been set; otherwise the item does nothing.
    if (index == kFileLogon && _pServer) _pServer->controlObject()->LogonDialog();
    if (index == kFileExit) ExitDialogue();
  });
}

void frmRuntimeClient::m_window_style_Click(int index) {
  // index is the style number the Window menu item was built with.
  fu_trap("m_window_style_Click", [this, index] { clsArrangeWindows(_pMdiArea, index); });
}

void frmRuntimeClient::m_helpitem_Click() {
  fu_trap("m_helpitem_Click", [this] {
    _pDialogBox->SetHelpFile(State().helpFile);
    _pDialogBox->SetHelpCommand(kHelpContents);
    _pDialogBox->ShowHelp();
  });
}

void frmRuntimeClient::m_help_about_Click() {
  fu_trap("m_help_about_Click", [this] {
    frmAbout about(this);
    about.exec();
  });
}

void frmRuntimeClient::ExecSC_NewExecutionService(qint32 index) {
  fu_trap("ExecSC_NewExecutionService", [this, index] {
    ZelWfsExecutionService* service = _pOrvaneCtrl->ExecutionService(index);
    if (!service) return;
    // Key: seconds since midnight at creation; a second container in the same tick gets
    // a counter, where a plain duplicate key would fail.
    const QString base = QString::number(QTime::currentTime().msecsSinceStartOfDay() / 1000.0, 'f', 2);
    QString key = base;
    for (int n = 2; _containers.contains(key); ++n) key = base + QLatin1Char('#') + QString::number(n);
    const ClientState& state = State();
    auto* container = new frmHelper(this, service);
    // Only the exact value "Y" gives the container that kind of list array. The arrays are set
    // before Form_Load so that Form_Load sees them.
    if (state.openWorkLists == QLatin1String("Y")) container->m_WLA = &service->WorkLists();
    if (state.openInstanceLists == QLatin1String("Y")) container->m_PILA = &service->ProcessInstanceLists();
    if (state.openTemplateLists == QLatin1String("Y")) container->m_PTLA = &service->ProcessTemplateLists();
    container->Form_Load();
    _containers.insert(key, container);
  });
}

void frmRuntimeClient::ExecSC_ExecutionServiceRemove(qint32 index) {
  fu_trap("ExecSC_ExecutionServiceRemove", [this, index] {
    ZelWfsExecutionService* removed = _pOrvaneCtrl->ExecutionService(index);
    if (!removed) return;
    const QStringList keys = _containers.keys();
    // keys is a copy, so RemoveContainer may erase entries during the walk. Every container whose
    // service Equals the removed one goes, not only the first found.
    for (auto key = keys.crbegin(); key != keys.crend(); ++key) {
      if (_containers.value(*key)->m_ExecutionService->Equals(*removed)) RemoveContainer(*key);
    }
  });
}

// take() removes the entry and returns its pointer, or null for an unknown key, which delete
// ignores.
void frmRuntimeClient::RemoveContainer(const QString& key) { delete _containers.take(key); }

void frmRuntimeClient::closeEvent(QCloseEvent* event) {
  // Once EndProgram has set _bExiting, closes are accepted without asking. Otherwise the close is
  // kept only if the user confirms, and "No" ignores it.
  if (_bExiting || ExitDialogue()) {
    event->accept();
  } else {
    event->ignore();
  }
}

bool frmRuntimeClient::ExitDialogue() {
  bool confirmed = false;
  fu_trap("ExitDialogue", [this, &confirmed] {
    bool yes = false;
    {
      // The busy pointer is held only while the question is shown; the braces restore it before
      // the shutdown steps.
      BusyCursor busy;
      yes = fu_msgBox(fu_getMessageText(RES_EXIT_QUESTION), fu_getMessageText(RES_EXIT_PROGRAM),
                      kMbIconQuestion | kMbYesNo | fu_rtlFlags(), this);
    }
    if (!yes) return;
    // The stored settings are deleted and then rewritten, for this window and then the server, so
    // each section holds only the current values.
    fu_deleteFormSetting(this, QString());
    fu_setFormSettings(this, QString());
    if (_pServer) {
      fu_deleteFormSetting(_pServer, QString());
      fu_setFormSettings(_pServer, QString());
    }
    const qint32 count = _pOrvaneCtrl->ExecutionServiceCount();
    if (_pServer) _pServer->controlObject()->SettingsKey(QCoreApplication::applicationName(), QString());
    // The count is read once and services are logged off from the last index down, so if a logoff
    // removes a service from the control, the lower indexes still to be visited stay valid.
    for (qint32 i = count - 1; i >= 0; --i) {
      if (ZelWfsExecutionService* service = _pOrvaneCtrl->ExecutionService(i)) service->Logoff();
    }
    _pOrvaneCtrl->Shutdown();
    ZelResClose();
    // confirmed is set before EndProgram. If any earlier step throws, fu_trap shows the error, the
    // result stays false and closeEvent ignores the close.
    confirmed = true;
    EndProgram();
  });
  return confirmed;
}

// Ends the program at once: the event loop stops, the windows go without asking again.
void frmRuntimeClient::EndProgram() {
  // QCoreApplication::exit only tells the event loop to return. The flag makes the close events
  // that follow pass closeEvent without a second question.
  _bExiting = true;
  QCoreApplication::exit(0);
}
