/*
 * Runs the list windows for work lists, process instances and process templates on the shared
 * clsChildWindow base. fu_createListWindow builds the subclass for a kind, binds it to the
 * execution service and list array through event subscriptions, restores its placement and control
 * settings, refreshes it and shows it. Opening a row, for kinds whose monitors flag is set,
 * refreshes the clsMonitor already showing that process instance or opens a new one. Removal of
 * the window's list, service logoff, or a user close allowed by the close-lists flag all end in
 * Unload. Unload refuses to run twice, stores settings when asked, unsubscribes and closes the
 * window.
 */
#include "clsListWindow.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>

#include "clsMonitor.hpp"
#include "frmProcessMonitor.hpp"
#include "frmProcessInstanceList.hpp"
#include "frmProcessTemplateList.hpp"
#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "frmWorkList.hpp"
#include "modResourceConstants.hpp"
#include "zelctllst.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

namespace {

// KindOf indexes this table with the enum's integer value, so the rows must stay in the order
// WorkList, ProcessInstanceList, ProcessTemplateList. The ninth field is the monitors flag: it is
// false for templates, so their rows open nothing.
const clsListKind kKinds[] = {
    {ZelWfsListKind::WorkList, "frmWorkList", "frameWorklist", kZelProgIdWorklist, "Work List",
     RES_LOADING_WORKLIST, RES_REFRESH_WORKLIST, RES_KIND_WORK_ITEMS, true, "WLA_Event_NewWorkList",
     "WLA_Event_WorklistRemove"},
    {ZelWfsListKind::ProcessInstanceList, "frmProcessInstanceList", "frameProcessInstanceList",
     kZelProgIdProcessInstanceList, "Process Instances", RES_LOADING_INSTANCE_LIST, RES_REFRESH_INSTANCE_LIST,
     RES_KIND_PROCESS_INSTANCES, true, "PILA_Event_NewProcessInstanceList", "PILA_Event_ProcessInstanceListRemove"},
    {ZelWfsListKind::ProcessTemplateList, "frmProcessTemplateList", "frameProcessTemplateList",
     kZelProgIdProcessTemplateList, "Process Templates", RES_LOADING_TEMPLATE_LIST, RES_REFRESH_TEMPLATE_LIST,
     RES_KIND_PROCESS_TEMPLATES, false, "PTLA_Event_NewProcessTemplateList", "PTLA_Event_ProcessTemplateListRemove"},
};

// Service and list texts arrive in the local 8-bit encoding.
QString Local(const std::string& text) { return QString::fromLocal8Bit(text); }

// Any other owner type adds nothing to the settings key.
QString OwnerSuffix(int32_t ownerType) {
  if (ownerType == kZelWfsOwnerPublic) return QStringLiteral(" Public");
  if (ownerType == kZelWfsOwnerPrivate) return QStringLiteral(" Private");
  return QString();
}

clsListWindow* NewWindow(ZelWfsListKind kind, frmRuntimeClient* main) {
  switch (kind) {
    case ZelWfsListKind::WorkList: return new frmWorkList(main);
    case ZelWfsListKind::ProcessInstanceList: return new frmProcessInstanceList(main);
    // Any kind other than the first two becomes a template list.
    default: return new frmProcessTemplateList(main);
  }
}

}  // namespace

// There is no range check, so the kind must be one of the three table rows.
const clsListKind& clsListWindow::KindOf(ZelWfsListKind kind) { return kKinds[static_cast<int>(kind)]; }

clsListWindow::clsListWindow(const clsListKind& kind, frmRuntimeClient* main)
    : clsChildWindow(QLatin1String(kind.windowName), QLatin1String(kind.frameName)),
      _kind(kind),
      _pMain(main),
      _pControl(ZelCreateControlAs<ZelListCtrl>(QLatin1String(kind.progId), nullptr)) {
  setWindowTitle(QLatin1String(kind.designCaption));
  // With this attribute, the close() in Unload also destroys the window, so its destructor runs
  // right after.
  setAttribute(Qt::WA_DeleteOnClose);
  main->mdiArea()->addSubWindow(this);
  HostControl(_pControl);
  connect(_pControl, &ZelListCtrl::OpenItem, this, &clsListWindow::controlObject_OpenItem);
  connect(_pControl, &ZelListCtrl::ViewChanged, this, &clsListWindow::controlObject_ViewChanged);
  connect(_pControl, &ZelListCtrl::ReturnCode, this, &clsListWindow::controlObject_ReturnCode);
  // The filter lets the dummy pass any focus it receives on to the control.
  dummy()->installEventFilter(this);
  // Runs in the constructor, before fu_createListWindow sets the service and the list, so
  // Form_Load must not use them.
  Form_Load();
}

clsListWindow::~clsListWindow() {
  // After Unload this does nothing, because Unsubscribe reset both ids to 0.
  Unsubscribe();
  for (const std::shared_ptr<clsMonitor>& monitor : m_monCollection) monitor->terminate();
}

bool clsListWindow::eventFilter(QObject* watched, QEvent* event) {
  // `dummy` holds the focus only to pass it on.
  if (watched == dummy() && event->type() == QEvent::FocusIn) _pControl->setFocus();
  return clsChildWindow::eventFilter(watched, event);
}

// ---- creation

clsListWindow* clsListWindow::fu_createListWindow(frmRuntimeClient* main, ZelWfsExecutionService* service,
                                                  ZelWfsListArray& lists, qint32 index) {
  const clsListKind& kind = KindOf(lists.Kind());
  clsListWindow* window = nullptr;
  // If the list is missing, the lambda returns early and the caller gets nullptr.
  fu_trap(kind.newProcedure, [&] {
    const QString t3 = Local(service->Text(ZelWfsServiceText::UserId));              // 1
    const QString t2 = Local(service->Text(ZelWfsServiceText::Key));
    const QString t6 = Local(service->Text(ZelWfsServiceText::System));
    std::shared_ptr<ZelWfsList> list = lists.Item(index);                            // 2
    if (!list) return;
    const QString owner = OwnerSuffix(list->OwnerType());                            // 3
    main->SetStatusPanel1(fu_getMessageText(kind.loadingText));                      // 4
    window = NewWindow(lists.Kind(), main);                                          // 5
    // The service, list and array must be set before Subscribe, which uses m_ExecutionService and
    // m_ListArray.
    window->m_ExecutionService = service;
    window->m_list = list;
    window->m_ListArray = &lists;
    window->Subscribe();
    const QString caption = main->zelbvbci1()->MessageFormat(                        // 6
        RES_LIST_CAPTION, {fu_getMessageText(kind.kindTitle), Local(list->Name()), t3, t6});
    window->setWindowTitle(caption);
    // The list's name is part of the key: lists of one kind and owner type would
    // otherwise share one placement and overwrite each other's.
    window->_szKeySuffix = t2 + owner + QLatin1Char(':') + Local(list->Name());
    if (fu_getFormSettings(window, window->_szKeySuffix) && !fu_getFormSettings(window, t6)) {   // 7
      fu_msgBox(fu_getMessageText(RES_SETTINGS_INVALID), fu_getMessageText(RES_REGISTRY_INFO),
                kMbIconInformation | fu_rtlFlags(), main);
    }
    window->_pControl->ConnectGUI(list, main->OrvaneCtrl(), service);                // 8
    // UserSettingsText is built from the window title, so the caption set above must already be in
    // place; StoreSettings later writes under the same text.
    window->_pControl->ReadUserSettings(window->UserSettingsText());
    main->SetStatusPanel1(fu_getMessageText(kind.refreshText));                      // 9
    window->_pControl->ContextMenuListRefresh();
    window->show();
    // Lets the new window paint before the server window is told about it.
    QApplication::processEvents();                                                   // 10
    if (frmServer* server = main->Server()) {
      server->controlObject()->SettingsKey(QCoreApplication::applicationName(), caption);
      server->controlObject()->ListWindowOpened(true);
    }
    main->SetStatusPanel1(QString());
    QApplication::restoreOverrideCursor();
  });
  return window;
}

void clsListWindow::Subscribe() {
  ZelWfsServiceEvents serviceEvents;
  // The bool argument of the event is not used.
  serviceEvents.loggingOff = [this](bool&) { ESEvent_LoggingOff(); };
  _lServiceSubscription = m_ExecutionService->Subscribe(std::move(serviceEvents));
  ZelWfsListArrayEvents arrayEvents;
  arrayEvents.removed = [this](int32_t index) { ListArray_Removed(index); };
  _lArraySubscription = m_ListArray->Subscribe(std::move(arrayEvents));
}

void clsListWindow::Unsubscribe() {
  if (_lServiceSubscription) m_ExecutionService->Unsubscribe(_lServiceSubscription);
  if (_lArraySubscription) m_ListArray->Unsubscribe(_lArraySubscription);
  // 0 marks "no subscription", which the checks above rely on, so a second call does nothing.
  _lServiceSubscription = _lArraySubscription = 0;
}

QString clsListWindow::UserSettingsText() const {
  // With application name N, separator S and title T, the text is N, then S, then T; a changed
  // caption therefore reads different settings.
  return QCoreApplication::applicationName() + QLatin1Char(kZelUserSettingsSeparator) + windowTitle();
}

// ---- load, view

void clsListWindow::Form_Load() {
  fu_trap("Form_Load", [this] {
    // Without the close-lists flag a list window cannot be closed by the user: its
    // system menu loses "Close" (and its shortcut), and the title bar its close button,
    // which the styles draw with the system-menu hint.
    if (State().closeLists != QLatin1String("Y")) {
      RemoveSystemMenuClose();
      // CustomizeWindowHint makes Qt use exactly the hints listed, so removing the close-button
      // and system-menu hints takes the close button away.
      setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint) &
                     ~(Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    }
    SetMenus(_pMain->CreateMenus(this, true));
    _pControl->setFont(fu_messageFont(RES_FONT_NAME, RES_FONT_SIZE));
    // This is only a starting size: fu_createListWindow restores any stored placement later.
    resize(640, 360);
  });
}

int clsListWindow::ControlView() const { return _pControl->View(); }

void clsListWindow::SetControlView(int view) { _pControl->SetView(view); }

void clsListWindow::controlObject_ViewChanged(int) {
  fu_trap("controlObject_ViewChanged", [this] {
    // The view change is passed to the main window only for the active child window.
    if (mdiArea() && mdiArea()->activeSubWindow() == this) _pMain->MDIForm_ChildActivated(this);
  });
}

void clsListWindow::controlObject_ReturnCode(qint32 code, const QString& text1, const QString& text2) {
  fu_trap("controlObject_ReturnCode", [&] { fu_showReturnCode(code, text1, text2); });
}

// ---- equality check

void clsListWindow::ESEqualityCheck_Click() {
  fu_trap("ESEqualityCheck_Click", [this] {
    // Shared search slots: only a window whose list name, owner type and service all match sets
    // found to 1. Every other window leaves the slots as they were.
    clsSearchSlots& search = frmServer::SearchSlots();
    if (!m_list || !search.service) return;
    if (Local(m_list->Name()) != search.name || m_list->OwnerType() != search.ownerType) return;
    if (!search.service->Equals(*m_ExecutionService)) return;
    search.found = 1;
    if (isMinimized()) showNormal();
    mdiArea()->setActiveSubWindow(this);
    // The dummy hands this focus on to the control through the event filter.
    dummy()->setFocus();
  });
}

// ---- open item

void clsListWindow::controlObject_OpenItem(const QString& rowId) {
  fu_trap("controlObject_DblClick", [&] {
    // Kinds without the monitors flag, and a window with no list, ignore the open request.
    if (!_kind.monitors || !m_list) return;
    try {
      OpenMonitor(rowId);
    } catch (const clsMonitorError& error) {
      // The wait cursor and status text that OpenMonitor sets are undone here, since an exception
      // skips its own cleanup.
      QApplication::restoreOverrideCursor();
      _pMain->SetStatusPanel1(QString());
      fu_showReturnCode(error.code, error.userName, error.objectName);
    }
  });
}

void clsListWindow::OpenMonitor(const QString& rowId) {
  const std::string id = rowId.toLocal8Bit().toStdString();
  int32_t rc = ZelWfsRc::kOk;
  std::shared_ptr<ZelWfsWorkItem> item;
  std::shared_ptr<ZelWfsProcessInstance> instance;
  QString instanceId;
  // A work-list row leads to its work item and then to the item's process instance; the other
  // kinds look the instance up directly. Either lookup leaves a failure code in rc.
  if (_kind.kind == ZelWfsListKind::WorkList) {
    item = m_list->WorkItem(id, &rc);
    if (item) instance = item->ProcessInstance(&rc);
  } else {
    instance = m_list->ProcessInstance(id, &rc);
  }
  // The failure code is reported with the service's user id and the row id.
  if (!instance) throw clsMonitorError(rc, Local(m_ExecutionService->Text(ZelWfsServiceText::UserId)), rowId);
  instanceId = Local(instance->Id());

  QApplication::setOverrideCursor(Qt::WaitCursor);                                    // 1
  std::shared_ptr<clsMonitor> match;
  // Walking backwards lets removeAt(i) drop dead monitors without shifting entries not yet
  // visited. The walk stops at the first match, so dead monitors at lower indexes stay until a
  // later scan.
  for (qsizetype i = m_monCollection.size() - 1; i >= 0 && !match; --i) {
    const std::shared_ptr<clsMonitor> monitor = m_monCollection[i];
    if (!monitor->isValid()) {
      m_monCollection.removeAt(i);
      monitor->terminate();
    } else if (monitor->InstanceId() == instanceId) {
      match = monitor;
    }
  }
  // A monitor already open for this instance is refreshed, so no second one is opened for it.
  if (match) {                                                                       // 2
    match->Refresh();
  } else {
    _pMain->SetStatusPanel1(fu_getMessageText(RES_LOADING_MONITOR));
    auto monitor = std::make_shared<clsMonitor>(_pMain);
    // A work item is opened as an item; otherwise the bare process instance is opened.
    if (item) {
      monitor->OpenItem(item, _pMain->OrvaneCtrl(), m_ExecutionService);
    } else {
      monitor->OpenProcess(instance, _pMain->OrvaneCtrl(), m_ExecutionService);
    }
    m_monCollection.append(monitor);
    _pMain->SetStatusPanel1(QString());
  }
  QApplication::restoreOverrideCursor();                                              // 3
}

// ---- removal, logoff, unload

void clsListWindow::ListArray_Removed(qint32 index) {
  fu_trap(_kind.removeProcedure, [this, index] {
    // Each window of the array gets this event, and only the one whose own list was removed
    // reacts. Its stored placement is deleted, and it unloads without storing again.
    if (m_ListArray->Item(index) != m_list) return;
    fu_deleteFormSetting(this, _szKeySuffix);
    Unload(false);
  });
}

void clsListWindow::ESEvent_LoggingOff() {
  fu_trap("ESEvent_LoggingOff", [this] {
    // Settings are stored before the control is disconnected, while the service still reports
    // being logged on; Unload(false) then avoids storing them twice.
    StoreSettings();
    _pControl->Disconnect();
    Unload(false);
  });
}

void clsListWindow::StoreSettings() {
  // Monitors are ended even when the service is no longer logged on and nothing is stored.
  for (const std::shared_ptr<clsMonitor>& monitor : m_monCollection) monitor->terminate();
  m_monCollection.clear();
  if (!m_ExecutionService || !m_ExecutionService->IsLoggedOn()) return;
  _pControl->WriteUserSettings(UserSettingsText());
  // The old placement is deleted before the current one is written under the same key.
  fu_deleteFormSetting(this, _szKeySuffix);
  fu_setFormSettings(this, _szKeySuffix);
}

void clsListWindow::Unload(bool store) {
  // The flag makes Unload run only once. It also lets the closeEvent that close() raises accept
  // the close without calling Unload again.
  if (_bUnloading) return;
  _bUnloading = true;
  if (store) StoreSettings();
  // The service's events must not reach a window on its way out.
  Unsubscribe();
  close();
}

void clsListWindow::closeEvent(QCloseEvent* event) {
  // The user's close (only offered with the close-lists flag) stores like any unload.
  if (!_bUnloading) {
    if (State().closeLists != QLatin1String("Y")) {
      // Without the close-lists flag, a close that does not come from Unload is refused.
      event->ignore();
      return;
    }
    // Unload's own close() comes back here with _bUnloading set and is then accepted.
    Unload(true);
  }
  event->accept();
  clsChildWindow::closeEvent(event);
}
