/*
 * An MDI child that hosts the monitor control of one clsMonitor handle. The constructor creates
 * the control and the refresh timer, adds the window to the main area, wires the control's signals
 * and then runs Form_Load. Form_Load builds the menus and the activity pop-up. Activity requests
 * open sub-monitors, which are kept in _monitors and reused by activity name. Closing stops the
 * timer, terminates every sub-monitor and then the owning handle.
 */
#include "frmProcessMonitor.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include "clsMonitor.hpp"
#include "frmActivityStaff.hpp"
#include "frmRuntimeClient.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctllst.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

frmProcessMonitor::frmProcessMonitor(frmRuntimeClient* main, clsMonitor* handle)
    : clsChildWindow(QStringLiteral("frmProcessMonitor"), QStringLiteral("frameProcessMonitor")),
      _pMain(main),
      _pHandle(handle),
      _pControl(ZelCreateControlAs<ZelMonitorCtrl>(kZelProgIdMonitor, nullptr)),
      _pRefreshTimer(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Monitor"));
  // The window is freed when closed, and the handle's QPointer then reads null.
  setAttribute(Qt::WA_DeleteOnClose);
  _pRefreshTimer->setObjectName(QStringLiteral("RefreshTimer"));
  main->mdiArea()->addSubWindow(this);
  HostControl(_pControl);
  connect(_pRefreshTimer, &QTimer::timeout, this, &frmProcessMonitor::RefreshTimer_Timer);
  connect(_pControl, &ZelMonitorCtrl::BlockActivityDoubleClick, this,
          &frmProcessMonitor::controlObject_BlockActivityDoubleClick);
  connect(_pControl, &ZelMonitorCtrl::DoActivityEnter, this, &frmProcessMonitor::controlObject_DoActivityEnter);
  connect(_pControl, &ZelMonitorCtrl::OpenActivity, this, &frmProcessMonitor::controlObject_OpenActivity);
  connect(_pControl, &ZelMonitorCtrl::ProgressBegin, this, &frmProcessMonitor::controlObject_ProgressBegin);
  connect(_pControl, &ZelMonitorCtrl::ProgressEnd, this, &frmProcessMonitor::controlObject_ProgressEnd);
  connect(_pControl, &ZelMonitorCtrl::Error, this, &frmProcessMonitor::controlObject_Error);
  // Form_Load runs last, after every signal is connected.
  Form_Load();
}

void frmProcessMonitor::Form_Load() {
  fu_trap("Form_Load", [this] {
    SetMenus(_pMain->CreateMenus(this, false));
    // The pop-up is never on the menu bar; its captions are the design's.
    _pActivityMenu = new QMenu(QStringLiteral("MonitorActivity"), this);
    _pActivityMenu->setObjectName(QStringLiteral("mnuMonitorActivity"));
    QAction* staff = _pActivityMenu->addAction(QStringLiteral("Staff"));
    staff->setObjectName(QStringLiteral("mnuMonitorActivityStaff"));
    connect(staff, &QAction::triggered, this, &frmProcessMonitor::mnuMonitorActivityStaff_Click);
    // The pop-up is handed to the control, which decides when to show it.
    _pControl->SetActivityMenu(_pActivityMenu);
    _pControl->setFont(fu_messageFont(RES_FONT_NAME, RES_FONT_SIZE));
    resize(720, 520);
  });
}

void frmProcessMonitor::RefreshTimer_Timer() {
  // The timer runs only after clsMonitor::Show has started it for a positive rate.
  fu_trap("RefreshTimer_Timer", [this] { _pControl->Refresh(); });
}

void frmProcessMonitor::OpenSubMonitor(const ZelWfsActivity& activity) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString name = QString::fromLocal8Bit(activity.name);
  bool found = false;
  // The scan runs backwards, so removeAt(i) shifts no unvisited entry. Invalid handles are pruned
  // on the way, and the scan stops at the first valid name match. For example, with [A valid, B
  // invalid, C] and a request for "A", C is checked, B is removed and A is refreshed.
  for (qsizetype i = _monitors.size() - 1; i >= 0 && !found; --i) {
    const std::shared_ptr<clsMonitor> monitor = _monitors[i];
    if (!monitor->isValid()) {
      _monitors.removeAt(i);
    } else if (monitor->objectName() == name) {
      monitor->Refresh();
      found = true;
    }
  }
  // The cursor is restored before any error box or new window appears.
  QApplication::restoreOverrideCursor();
  // After close the handle is null, leaving no service or user to open a sub-monitor with.
  if (found || !_pHandle) return;
  _pMain->SetStatusPanel1(fu_getMessageText(RES_LOADING_MONITOR));
  int32_t rc = ZelWfsRc::kOk;
  std::shared_ptr<ZelWfsMonitor> inner = _pControl->Monitor() ? _pControl->Monitor()->ActivityMonitor(activity.id, &rc) : nullptr;
  if (!inner) {
    // The status text is cleared before the error box shows the return code.
    _pMain->SetStatusPanel1(QString());
    fu_showReturnCode(rc, _pHandle->userName(), name);
    return;
  }
  // The new handle creates its own window. It is appended only after OpenActivity has shown that
  // window.
  auto monitor = std::make_shared<clsMonitor>(_pMain);
  monitor->OpenActivity(activity, std::move(inner), _pMain->OrvaneCtrl(), _pHandle->executionService());
  _monitors.append(monitor);
  _pMain->SetStatusPanel1(QString());
}

void frmProcessMonitor::controlObject_BlockActivityDoubleClick(const ZelWfsActivity& activity) {
  fu_trap("controlObject_BlockActivityDoubleClick", [&] { OpenSubMonitor(activity); });
}

void frmProcessMonitor::controlObject_DoActivityEnter(const ZelWfsActivity& activity) {
  fu_trap("controlObject_DoActivityEnter", [&] {
    // Enter opens a sub-monitor only for block activities; the double-click and open signals pass
    // every activity on.
    if (activity.kind == kZelWfsBlockActivity) OpenSubMonitor(activity);
  });
}

void frmProcessMonitor::controlObject_OpenActivity(const ZelWfsActivity& activity) {
  fu_trap("controlObject_OpenActivity", [&] { OpenSubMonitor(activity); });
}

void frmProcessMonitor::controlObject_ProgressBegin() {
  fu_trap("controlObject_ProgressBegin", [this] { _pMain->SetStatusPanel1(fu_getMessageText(RES_MONITOR_PROGRESS)); });
}

void frmProcessMonitor::controlObject_ProgressEnd() {
  fu_trap("controlObject_ProgressEnd", [this] { _pMain->SetStatusPanel1(QString()); });
}

void frmProcessMonitor::controlObject_Error(qint32 code) {
  fu_trap("controlObject_Error", [this, code] {
    fu_showReturnCode(code, _pHandle ? _pHandle->userName() : QString(), _pHandle ? _pHandle->objectName() : QString());
  });
}

void frmProcessMonitor::mnuMonitorActivityStaff_Click() {
  fu_trap("mnuMonitorActivityStaff_Click", [this] {
    ZelWfsActivity activity;
    const std::shared_ptr<ZelWfsMonitor> monitor = _pControl->Monitor();
    // Nothing happens without a monitor or a selected activity.
    if (!monitor || !_pControl->SelectedActivity(activity)) return;
    std::vector<ZelWfsStaffMember> staff;
    int32_t rc = ZelWfsRc::kOk;
    {
      BusyCursor busy;
      rc = monitor->Staff(activity.id, staff);
    }
    const QString name = QString::fromLocal8Bit(activity.name);
    if (rc != ZelWfsRc::kOk) {
      fu_showReturnCode(rc, _pHandle ? _pHandle->userName() : QString(), name);
      return;
    }
    // The caption is the pop-up's first action text with any '&' removed, followed by separator 1
    // and the activity's name.
    const QString caption = _pActivityMenu->actions().value(0)->text().remove(u'&') +
                            fu_getMessageText(RES_MONITOR_SEPARATOR1) + name;
    // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
    frmActivityStaff dialog(this, caption, staff);
    dialog.exec();
  });
}

void frmProcessMonitor::closeEvent(QCloseEvent* event) {
  _pRefreshTimer->stop();
  // The list is copied and emptied before terminating, so nothing reached during the terminations
  // still finds those handles in _monitors.
  const QList<std::shared_ptr<clsMonitor>> monitors = _monitors;
  _monitors.clear();
  for (const std::shared_ptr<clsMonitor>& monitor : monitors) monitor->terminate();
  // The handle is cleared and told to forget this window before terminate, so terminate does not
  // close a window that is already closing.
  if (clsMonitor* handle = _pHandle) {
    _pHandle = nullptr;
    handle->ForgetWindow();
    handle->terminate();
  }
  // The close is accepted first, and then the base class handles it.
  event->accept();
  clsChildWindow::closeEvent(event);
}
