/*
 * The server child window hosts the execution-service control and forwards its events, and it
 * turns open-object events into list windows. An event's type code selects a window kind and owner
 * type from kListRequests, and that request is written to the shared search slots. Open list
 * windows of that kind are then asked to check themselves against the slots, and when none reports
 * a match, the service's first list of that name and owner type opens. A close request only
 * minimizes the window.
 */
#include "frmServer.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>

#include "clsListWindow.hpp"
#include "frmRuntimeClient.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctl.hpp"

using namespace modGeneral;
using namespace modResourceConstants;

namespace {

// What an open-object event's type code asks for.
struct ListRequest {
  // The type code an OpenObject event carries.
  qint32 typeCode;
  // Compared with the upper-cased object names of the open subwindows and with
  // clsListWindow::KindOf(kind).windowName.
  const char* windowName;
  qint32 ownerType;
};
// Each type code appears once, so at most one request runs per event. Codes not listed, apart from
// 0, do nothing.
constexpr ListRequest kListRequests[] = {
    {4, "FRMPROCESSTEMPLATELIST", kZelWfsOwnerPublic}, {5, "FRMPROCESSTEMPLATELIST", kZelWfsOwnerPrivate},
    {7, "FRMPROCESSINSTANCELIST", kZelWfsOwnerPublic}, {8, "FRMPROCESSINSTANCELIST", kZelWfsOwnerPrivate},
    {10, "FRMWORKLIST", kZelWfsOwnerPublic},           {11, "FRMWORKLIST", kZelWfsOwnerPrivate},
};

}  // namespace

frmServer::frmServer(frmRuntimeClient* main)
    : clsChildWindow(QStringLiteral("frmServer"), QStringLiteral("frameDatabase")),
      _pMain(main),
      _pControl(ZelCreateControlAs<ZelExecutionServiceCtrl>(kZelProgIdExecutionService, nullptr)) {
  setWindowTitle(QStringLiteral("Databases"));
  main->mdiArea()->addSubWindow(this);
  HostControl(_pControl);
  connect(_pControl, &ZelExecutionServiceCtrl::Activate, this, &frmServer::controlObject_Activate);
  connect(_pControl, &ZelExecutionServiceCtrl::FocusWanted, this, &frmServer::controlObject_GotFocus);
  connect(_pControl, &ZelExecutionServiceCtrl::OpenObject, this, &frmServer::controlObject_OpenObject);
  connect(_pControl, &ZelExecutionServiceCtrl::ReturnCode, this, &frmServer::controlObject_ReturnCode);
  // Form_Load runs last, after the control's signals are connected.
  Form_Load();
}

clsSearchSlots& frmServer::SearchSlots() {
  // A function-local static: one set of slots, created on first use and shared with the list
  // windows; frmRuntimeClient's destructor resets it.
  static clsSearchSlots searchSlots;
  return searchSlots;
}

void frmServer::Form_Load() {
  fu_trap("Form_Load", [this] {
    // Together with closeEvent, this keeps the user from closing the window.
    RemoveSystemMenuClose();
    SetMenus(_pMain->CreateMenus(this, true));
    _pControl->setFont(fu_messageFont(RES_TREE_FONT_NAME, RES_TREE_FONT_SIZE));
    resize(360, 420);
  });
}

void frmServer::closeEvent(QCloseEvent* event) {
  event->ignore();
  showMinimized();
}

void frmServer::controlObject_Activate() {
  // show(), activation and processEvents() can deliver another Activate while this one runs; the
  // flag makes that nested call return at once.
  if (_bActivating) return;
  _bActivating = true;
  fu_trap("controlObject_Activate", [this] {
    if (mdiArea() && mdiArea()->activeSubWindow() != this) {
      show();
      mdiArea()->setActiveSubWindow(this);
      QApplication::processEvents();
    }
  });
  _bActivating = false;
}

void frmServer::controlObject_GotFocus() {
  fu_trap("controlObject_GotFocus", [this] { _pControl->setFocus(); });
}

void frmServer::controlObject_OpenObject(qint32 serviceIndex, qint32 typeCode, const QString& name) {
  fu_trap("controlObject_OpenObject", [&] {
    if (typeCode == 0) {
      fu_msgBox(fu_getMessageText(RES_UNKNOWN_ITEM), fu_getMessageText(RES_ERROR_MESSAGE),
                kMbIconStop | fu_rtlFlags(), _pMain);
      return;
    }
    BusyCursor busy;
    for (const ListRequest& request : kListRequests) {
      if (request.typeCode != typeCode) continue;
      clsSearchSlots& search = SearchSlots();
      // A serviceIndex of -1 keeps whatever service the slots already hold.
      if (serviceIndex != -1) search.service = _pMain->OrvaneCtrl()->ExecutionService(serviceIndex);
      search.name = name;
      search.ownerType = request.ownerType;
      // found is cleared, so only the ESEqualityCheck_Click calls made for this request can set
      // it.
      search.found = 0;
      OpenListWindow(request.windowName);
    }
  });
}

// Open-object steps 3 and 4: an open window of the kind that matches the search slots
// comes forward; otherwise the service's first list of that name and owner type opens.
void frmServer::OpenListWindow(const char* windowName) {
  clsSearchSlots& search = SearchSlots();
  for (QMdiSubWindow* window : _pMain->mdiArea()->subWindowList()) {
    if (window->objectName().toUpper() != QLatin1String(windowName)) continue;
    if (auto* list = qobject_cast<clsListWindow*>(window)) list->ESEqualityCheck_Click();
  }
  // The search stops when an open window reported a match, or when no service is known to look in.
  if (search.found || !search.service) return;
  for (const ZelWfsListKind kind :
       {ZelWfsListKind::WorkList, ZelWfsListKind::ProcessInstanceList, ZelWfsListKind::ProcessTemplateList}) {
    // This maps the requested window name back to its list kind, so only that kind's arrays are
    // searched.
    if (QString::fromLatin1(clsListWindow::KindOf(kind).windowName).toUpper() != QLatin1String(windowName)) continue;
    ZelWfsListArray& lists = search.service->Lists(kind);
    for (qint32 i = 0; i < lists.Count(); ++i) {
      const std::shared_ptr<ZelWfsList> list = lists.Item(i);
      // Both the name and the owner type must match. The first such list opens and the search
      // ends.
      if (list && QString::fromLocal8Bit(list->Name()) == search.name && list->OwnerType() == search.ownerType) {
        clsListWindow::fu_createListWindow(_pMain, search.service, lists, i);
        return;
      }
    }
  }
}

void frmServer::controlObject_ReturnCode(qint32 code, const QString& text1, const QString& text2) {
  fu_trap("controlObject_ReturnCode", [&] { fu_showReturnCode(code, text1, text2); });
}
