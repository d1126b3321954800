/*
 * Links one execution service's events to the main window. Form_Load subscribes to logon and
 * logoff and to the added event of each non-null list array, so m_WLA, m_PILA and m_PTLA must be
 * set before it runs. Logon starts the agent, and logoff stops it only if this helper started it.
 * A list added to an array opens its window. The destructor gives up every subscription that
 * Form_Load kept.
 */
#include "frmHelper.hpp"

#include <QApplication>

#include "clsListWindow.hpp"
#include "frmRuntimeClient.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctl.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

frmHelper::frmHelper(frmRuntimeClient* main, ZelWfsExecutionService* service)
    : QObject(main), m_ExecutionService(service), _pMain(main) {}

frmHelper::~frmHelper() {
  // A zero id means no service subscription exists, which is the case when Form_Load never ran.
  if (_lSubscription) m_ExecutionService->Unsubscribe(_lSubscription);
  for (const auto& [lists, id] : _listSubscriptions) lists->Unsubscribe(id);
}

void frmHelper::Form_Load() {
  ZelWfsServiceEvents events;
  events.loggedOn = [this] { executionService_LoggedOn(); };
  events.loggingOff = [this](bool& cancel) { executionService_LoggingOff(cancel); };
  _lSubscription = m_ExecutionService->Subscribe(std::move(events));
  // Null arrays are skipped. Each subscription id is stored together with its array, so the
  // destructor unsubscribes from the same array.
  for (ZelWfsListArray* lists : {m_WLA, m_PILA, m_PTLA}) {
    if (!lists) continue;
    ZelWfsListArrayEvents listEvents;
    listEvents.added = [this, lists](int32_t index) { ListArray_NewList(lists, index); };
    _listSubscriptions.emplace_back(lists, lists->Subscribe(std::move(listEvents)));
  }
}

void frmHelper::ListArray_NewList(ZelWfsListArray* lists, qint32 index) {
  clsListWindow::fu_createListWindow(_pMain, m_ExecutionService, *lists, index);
}

void frmHelper::executionService_LoggedOn() {
  fu_trap("executionService_LoggedOn", [this] {
    int32_t rc = 0;
    {
      // The busy cursor lives only inside this block, so it ends before any message box appears.
      BusyCursor busy;
      _pMain->SetStatusPanel1(fu_getMessageText(RES_STARTING_AGENT));
      rc = m_ExecutionService->StartAgent();
    }
    if (rc == ZelWfsRc::kOk) {
      _bAgentStarted = true;
      _pMain->SetStatusPanel1(fu_getMessageText(RES_AGENT_STARTED));
    } else if (rc != ZelWfsRc::kAgentAlreadyRunning) {
      const QString text = _pMain->zelbvbci1()->MessageFormat(RES_AGENT_START_FAILED, {QString::number(rc)});
      fu_msgBox(text, fu_getMessageText(RES_ERROR_MESSAGE), kMbIconInformation | fu_rtlFlags(), _pMain);
    }
  });
}

void frmHelper::executionService_LoggingOff(bool& cancel) {
  // cancel is never set, so logging off always goes ahead.
  Q_UNUSED(cancel);
  fu_trap("executionService_LoggingOff", [this] {
    if (!_bAgentStarted) return;
    m_ExecutionService->StopAgent();
    _bAgentStarted = false;
  });
}
