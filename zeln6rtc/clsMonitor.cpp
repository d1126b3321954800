/*
 * Manages one process monitor window through its handle. The constructor creates the hidden window
 * and sets its refresh rate from the user settings. One of the three Open methods then attaches a
 * monitor object and ends in Show, which connects the API, sets the caption, shows the window and
 * starts the timer. KeepNames runs first in every opening, so any clsMonitorError that is thrown
 * already carries the user name. terminate runs only once, guarded by _bValid, and the destructor
 * calls it so that dropping the handle closes its window.
 */
#include "clsMonitor.hpp"

#include <QMdiArea>
#include <QSettings>
#include <QTimer>

#include "frmProcessMonitor.hpp"
#include "frmRuntimeClient.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctl.hpp"
#include "zelctllst.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

namespace {
constexpr quint32 kTraceComponent = 2097152;
constexpr quint32 kTraceCategory = 64;

QString Local(const std::string& text) { return QString::fromLocal8Bit(text); }
}  // namespace

// The value is read from the user-scope settings. A text such as " 5000 " gives 5000, while "abc",
// "0" or "-3" each give 0, and 0 leaves the refresh timer unstarted in Show.
qint32 fu_monitorRefreshRate() {
  // A start-up switch of the monitors, not a window's placement.
  const QSettings store(QSettings::UserScope, QLatin1String(kOrganization), QLatin1String(kApplication));
  bool ok = false;
  const qint32 rate = store.value(QStringLiteral("Monitor/RefreshRate")).toString().trimmed().toInt(&ok);
  return ok && rate > 0 ? rate : 0;
}

// The timer interval and the control's rate both get the same value. _bValid turns true only here
// and turns false again only in terminate.
clsMonitor::clsMonitor(frmRuntimeClient* main) : _pMain(main), _lRefreshRate(fu_monitorRefreshRate()) {
  _pWindow = new frmProcessMonitor(main, this);
  _pWindow->RefreshTimer()->setInterval(_lRefreshRate);
  _pWindow->controlObject()->SetRefreshRate(_lRefreshRate);
  _bValid = true;
}

clsMonitor::~clsMonitor() {
  // A handle let go while its window is open closes the window with it.
  terminate();
  // The trace is written only when the state holds a bvbci object.
  if (State().bvbci) State().bvbci->Trace(kTraceComponent, kTraceCategory, QStringLiteral("Monitor"), QStringLiteral("Class_Terminate "));
}

void clsMonitor::Refresh() {
  // Nothing happens after terminate or once the window is gone. _pWindow is a QPointer, so a
  // deleted window reads as null.
  if (!_bValid || !_pWindow) return;
  _pWindow->controlObject()->Refresh();
  // A minimized window is restored before it is made active, so a repeated request brings it into
  // view.
  if (_pWindow->isMinimized()) _pWindow->showNormal();
  _pMain->mdiArea()->setActiveSubWindow(_pWindow);
}

void clsMonitor::KeepNames(ZelWfsExecutionService* es) {
  _pService = es;
  const ZelWfsPerson person = es->Person();
  // The name is "first last", trimmed, so a missing part leaves no stray space. When both parts
  // are empty, the service's user id is used instead.
  _szUserName = (Local(person.firstName) + QLatin1Char(' ') + Local(person.lastName)).trimmed();
  if (_szUserName.isEmpty()) _szUserName = Local(es->Text(ZelWfsServiceText::UserId));
}

void clsMonitor::OpenItem(const std::shared_ptr<ZelWfsWorkItem>& item, ZelOrvaneCtrl* api, ZelWfsExecutionService* es) {
  KeepNames(es);
  // The object name starts as the item's name and is replaced by the instance's name once the
  // instance is obtained. An error therefore names the last object reached.
  _szObjectName = Local(item->Name());
  int32_t rc = ZelWfsRc::kOk;
  const std::shared_ptr<ZelWfsProcessInstance> pi = item->ProcessInstance(&rc);
  // The exception carries the service's return code, and the window stays unshown.
  if (!pi) throw clsMonitorError(rc, _szUserName, _szObjectName);
  _szObjectName = Local(pi->Name());
  _pMonitor = pi->Monitor(&rc);
  if (!_pMonitor) throw clsMonitorError(rc, _szUserName, _szObjectName);
  _pWindow->controlObject()->SetMonitor(_pMonitor);
  Show(api);
}

void clsMonitor::OpenProcess(const std::shared_ptr<ZelWfsProcessInstance>& pi, ZelOrvaneCtrl* api,
                             ZelWfsExecutionService* es) {
  KeepNames(es);
  _szObjectName = Local(pi->Name());
  int32_t rc = ZelWfsRc::kOk;
  _pMonitor = pi->Monitor(&rc);
  if (!_pMonitor) throw clsMonitorError(rc, _szUserName, _szObjectName);
  _pWindow->controlObject()->SetMonitor(_pMonitor);
  Show(api);
}

// The activity's monitor arrives already obtained from the caller, so this opening has no failure
// path of its own.
void clsMonitor::OpenActivity(const ZelWfsActivity& activity, std::shared_ptr<ZelWfsMonitor> monitor,
                              ZelOrvaneCtrl* api, ZelWfsExecutionService* es) {
  KeepNames(es);
  _szObjectName = Local(activity.name);
  _pMonitor = std::move(monitor);
  _pWindow->controlObject()->SetMonitor(_pMonitor);
  Show(api);
}

void clsMonitor::Show(ZelOrvaneCtrl* api) {
  ZelMonitorCtrl* control = _pWindow->controlObject();
  control->ConnectApi(api);
  // The caption is assembled as: title, separator 1, user id, separator 2, object name, separator
  // 2, user name, separator 3, system.
  _pWindow->setWindowTitle(fu_getMessageText(RES_MONITOR_TITLE) + fu_getMessageText(RES_MONITOR_SEPARATOR1) +
                           Local(_pService->Text(ZelWfsServiceText::UserId)) +
                           fu_getMessageText(RES_MONITOR_SEPARATOR2) + _szObjectName +
                           fu_getMessageText(RES_MONITOR_SEPARATOR2) + _szUserName +
                           fu_getMessageText(RES_MONITOR_SEPARATOR3) + Local(_pService->Text(ZelWfsServiceText::System)));
  _pWindow->show();
  control->ZoomToShow();
  _pMain->mdiArea()->setActiveSubWindow(_pWindow);
  // The timer starts only for a positive rate; its interval was set in the constructor.
  if (_lRefreshRate > 0) _pWindow->RefreshTimer()->start();
}

void clsMonitor::terminate() {
  // _bValid is cleared and _pWindow is nulled before close(). A re-entry through the window's own
  // close handling therefore returns here at once.
  if (!_bValid) return;
  _bValid = false;
  _pMonitor.reset();
  if (frmProcessMonitor* window = _pWindow) {
    _pWindow = nullptr;
    window->DetachHandle();
    window->controlObject()->CloseView();
    window->close();
  }
}

// The result is empty before any Open and after terminate.
QString clsMonitor::InstanceId() const { return _pMonitor ? Local(_pMonitor->InstanceId()) : QString(); }
