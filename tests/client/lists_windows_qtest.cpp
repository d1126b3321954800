// The list windows on a sample runtime database after logon: the service's lists open
// as windows with their captions, settings sections and rows; views through the toolbar
// and a moved column survive a restart of the client; a removed list deletes its
// section; the open-object event activates an open window or opens a new one; opening a
// row shows one monitor per instance.
#include <QAction>
#include <QHeaderView>
#include <QListView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTreeView>
#include <QtTest>

#include "clsListWindow.hpp"
#include "clsMonitor.hpp"
#include "frmProcessMonitor.hpp"
#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "frmWorkList.hpp"
#include "modGeneral.hpp"
#include "modRuntimeClient.hpp"
#include "zelclientsample.hpp"
#include "zelctllst.hpp"
#include "zelguitest.hpp"

using namespace modGeneral;

namespace {

QStringList ServiceRowIds(ZelWfsList& list) {
  std::vector<ZelWfsRow> rows;
  if (list.Rows(rows) != ZelWfsRc::kOk) return {"error"};
  QStringList ids;
  for (const ZelWfsRow& row : rows) ids << QString::fromStdString(row.id);
  return ids;
}

QStringList ControlRowIds(const ZelListCtrl& control) {
  QStringList ids;
  for (int row = 0; row < control.RowCount(); ++row) ids << control.RowId(row);
  return ids;
}

// The column of a kind's state, and the texts the catalog has for states.
int StateColumn(ZelWfsListKind kind) {
  const std::vector<ZelWfsColumn>& columns = ZelWfsColumns(kind);
  for (size_t i = 0; i < columns.size(); ++i)
    if (QLatin1String(columns[i].key) == QLatin1String("STATE")) return static_cast<int>(i);
  return -1;
}
const QStringList kStateTexts = {"Not reached", "Ready",     "Running", "Finished", "Terminated", "Terminating",
                                 "Suspended",   "Failed",    "New",     "Valid",    "Invalid"};

QSettings Store() { return QSettings(QSettings::UserScope, "Halvard", "zeln6rtc"); }

}  // namespace

class ListsWindowsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<zelguitest::IsolatedSettings> _settings;
  std::unique_ptr<zelclientsample::Sample> _sample;
  std::unique_ptr<frmRuntimeClient> _main;

  ZelWfsExecutionService* Service() const { return _main->OrvaneCtrl()->ExecutionService(0); }

  QList<clsListWindow*> Windows(ZelWfsListKind kind) const {
    QList<clsListWindow*> windows;
    for (QMdiSubWindow* w : _main->mdiArea()->subWindowList()) {
      auto* list = qobject_cast<clsListWindow*>(w);
      if (list && list->Kind().kind == kind && list->isVisible()) windows << list;
    }
    return windows;
  }

  clsListWindow* Window(ZelWfsListKind kind, int32_t ownerType) const {
    for (clsListWindow* w : Windows(kind))
      if (w->m_list->OwnerType() == ownerType) return w;
    return nullptr;
  }

  void LogOn() {
    QCOMPARE(_main->Server()->controlObject()->Logon(0, _sample->UserId(), _sample->Password()), 0);
    QVERIFY(Service()->IsLoggedOn());
  }

  // Ends the client as a user does (File, Exit, Yes), destroys its main window as the
  // program's end does, and starts a new one that logs on again.
  void Restart() {
    {
      zelguitest::ModalAnswerer yes([](QWidget* modal, int) { zelguitest::Press(modal, QMessageBox::Yes); });
      QVERIFY(_main->close());
    }
    _main.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(zelclientsample::StartLoggedOn(*_sample, _main));
    _main->resize(1100, 760);
  }

  void LogOff() {
    QCOMPARE(Service()->Logoff(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() {
    _settings = std::make_unique<zelguitest::IsolatedSettings>();
    _sample = std::make_unique<zelclientsample::Sample>();
    QVERIFY2(_sample->Ready(), qPrintable(_sample->Error()));
    QCOMPARE(modRuntimeClient::fu_start({"/U", _sample->UserId(), "/P", _sample->Password()}, zelguitest::BinDir(), _main),
             modRuntimeClient::kRunning);
    QVERIFY(QTest::qWaitForWindowExposed(_main.get()));
    _main->resize(1100, 760);
  }
  void cleanupTestCase() { _main.reset(); }

  // Every list of the person has its window, with the caption and the rows of the service.
  void everyListOpensWithItsRows() {
    for (ZelWfsListKind kind :
         {ZelWfsListKind::WorkList, ZelWfsListKind::ProcessInstanceList, ZelWfsListKind::ProcessTemplateList}) {
      ZelWfsListArray& lists = Service()->Lists(kind);
      QVERIFY(lists.Count() > 0);
      int rows = 0;
      QCOMPARE(Windows(kind).size(), lists.Count());
      for (clsListWindow* window : Windows(kind)) {
        const QString name = QString::fromStdString(window->m_list->Name());
        const QString title = kind == ZelWfsListKind::WorkList              ? "Work Items"
                              : kind == ZelWfsListKind::ProcessInstanceList ? "Process Instances"
                                                                            : "Process Templates";
        QCOMPARE(window->windowTitle(), QString("%1: %2 (USER0 @ SAMPLE)").arg(title, name));
        const QStringList expected = ServiceRowIds(*window->m_list);
        QCOMPARE(ControlRowIds(*window->controlObject()), expected);
        rows += expected.size();
        // A new report shows every column of the kind, Priority at its narrow width.
        QTreeView* report = window->controlObject()->findChild<QTreeView*>("report");
        QCOMPARE(report->header()->count(), static_cast<int>(ZelWfsColumns(kind).size()));
        QCOMPARE(report->header()->hiddenSectionCount(), 0);
        if (kind == ZelWfsListKind::WorkList) QCOMPARE(report->header()->sectionSize(7), 40);
        // States read as the catalog words them, never as the service's names.
        const QAbstractItemModel* model = report->model();
        const int state = StateColumn(kind);
        for (int row = 0; row < model->rowCount(); ++row) {
          const QString text = model->index(row, state).data().toString();
          QVERIFY2(kStateTexts.contains(text), qPrintable(text));
        }
      }
      QVERIFY(rows > 0);
    }
    QVERIFY(Window(ZelWfsListKind::WorkList, kZelWfsOwnerPublic));
    QVERIFY(Window(ZelWfsListKind::WorkList, kZelWfsOwnerPrivate));
  }

  // With no stored placement a window keeps its design size and the restore says true.
  void noStoredPlacementKeepsTheDesignSize() {
    clsListWindow* window = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPrivate);
    QCOMPARE(window->size(), QSize(640, 360));
    QVERIFY(fu_getFormSettings(window, "a suffix never stored"));
    QCOMPARE(window->size(), QSize(640, 360));
  }

  // The toolbar's view buttons set the view and are pressed to match it; each view is
  // photographed.
  void viewButtonsAndScreenshots() {
    clsListWindow* window = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPublic);
    _main->mdiArea()->setActiveSubWindow(window);
    window->resize(760, 420);
    // A list window's own File, Window and Help menus are on the menu bar.
    QCOMPARE(_main->menuBar()->actions().size(), 3);
    for (QAction* menu : _main->menuBar()->actions()) QCOMPARE(menu->menu()->parent(), window);
    struct Case { int button; int view; const char* shot; };
    const Case cases[] = {{11, 0, "worklist-icon-view"}, {12, 2, "worklist-small-icon-view"},
                          {13, 3, "worklist-list-view"}, {14, 1, "worklist-report-view"}};
    for (const Case& c : cases) {
      _main->ToolbarButton(c.button)->trigger();
      QCOMPARE(window->controlObject()->View(), c.view);
      for (int b = 11; b <= 14; ++b) QCOMPARE(_main->ToolbarButton(b)->isChecked(), b == c.button);
      QTest::qWait(50);
      zelguitest::Screenshot(window, c.shot);
    }
    // A view changed inside the control (its context menu) presses the button too.
    window->controlObject()->SetView(ZelListCtrl::kListView);
    QVERIFY(_main->ToolbarButton(13)->isChecked());
    window->controlObject()->SetView(ZelListCtrl::kReportView);
    QVERIFY(_main->ToolbarButton(14)->isChecked());
  }

  void instanceAndTemplateListScreenshots() {
    for (auto [kind, shot] : {std::pair{ZelWfsListKind::ProcessInstanceList, "instance-list"},
                              std::pair{ZelWfsListKind::ProcessTemplateList, "template-list"}}) {
      clsListWindow* window = Windows(kind).value(0);
      QVERIFY(window);
      _main->mdiArea()->setActiveSubWindow(window);
      window->resize(760, 360);
      QTest::qWait(50);
      zelguitest::Screenshot(window, shot);
    }
  }

  // Find bar: the first row holding a text, then the next.
  void findFirstAndNext() {
    clsListWindow* window = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPublic);
    ZelListCtrl* control = window->controlObject();
    const QString target = control->RowId(control->RowCount() - 1);
    QVERIFY(control->FindFirst("check"));
    const QString first = control->CurrentRowId();
    QCOMPARE(first, control->RowId(0));
    QVERIFY(control->FindNext());
    QCOMPARE(control->CurrentRowId(), control->RowId(1));
    QVERIFY(!control->FindFirst("no row holds this"));
  }

  // View, placement and a moved column of a window come back after the client ends (the
  // exit dialogue answered Yes, the main window destroyed) and a new one starts.
  void viewAndColumnsSurviveARestart() {
    clsListWindow* window = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPrivate);
    const QString name = QString::fromStdString(window->m_list->Name());
    const QString section = "Startup frmWorkList@USER0@SAMPLE Private:" + name;
    _main->mdiArea()->setActiveSubWindow(window);
    _main->ToolbarButton(13)->trigger();
    // The user widens the priority column and drags it to the front, as the heading does.
    QHeaderView* header = window->controlObject()->findChild<QTreeView*>("report")->header();
    header->resizeSection(7, 77);
    header->moveSection(header->visualIndex(7), 0);
    window->setGeometry(30, 40, 500, 300);
    const QString order = window->controlObject()->ColumnOrder();
    QVERIFY(order.startsWith("07#00#"));

    Restart();
    QSettings store = Store();
    QCOMPARE(store.value(section + "/View").toString(), QString("3"));
    QCOMPARE(store.value(section + "/Width").toString(), QString("500"));

    clsListWindow* again = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPrivate);
    QVERIFY(again);
    QCOMPARE(again->controlObject()->View(), ZelListCtrl::kListView);
    QCOMPARE(again->geometry(), QRect(30, 40, 500, 300));
    _main->mdiArea()->setActiveSubWindow(again);
    for (int b = 11; b <= 14; ++b) QCOMPARE(_main->ToolbarButton(b)->isChecked(), b == 13);
    QHeaderView* restored = again->controlObject()->findChild<QTreeView*>("report")->header();
    QCOMPARE(restored->logicalIndex(0), 7);
    QCOMPARE(restored->sectionSize(7), 77);
    QVERIFY(!restored->isSectionHidden(7));
    QCOMPARE(again->controlObject()->ColumnOrder(), order);
    again->controlObject()->SetView(ZelListCtrl::kReportView);
  }

  // The open-object event: an open window only comes forward (restored when minimized);
  // a list without a window opens one.
  void openObjectActivatesOrOpens() {
    clsListWindow* window = Window(ZelWfsListKind::ProcessTemplateList, kZelWfsOwnerPublic);
    const QString name = QString::fromStdString(window->m_list->Name());
    const qsizetype before = _main->mdiArea()->subWindowList().size();
    window->showMinimized();
    _main->Server()->controlObject_OpenObject(0, 4, name);
    QVERIFY(frmServer::SearchSlots().found);
    QVERIFY(!window->isMinimized());
    QCOMPARE(_main->mdiArea()->activeSubWindow(), window);
    QCOMPARE(_main->mdiArea()->subWindowList().size(), before);

    // Its window closed (the close-lists flag allows it), the list opens anew.
    State().closeLists = "Y";
    window->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    State().closeLists = "N";
    QCOMPARE(_main->mdiArea()->subWindowList().size(), before - 1);
    _main->Server()->controlObject_OpenObject(0, 4, name);
    QVERIFY(!frmServer::SearchSlots().found);
    QCOMPARE(_main->mdiArea()->subWindowList().size(), before);
    clsListWindow* reopened = Window(ZelWfsListKind::ProcessTemplateList, kZelWfsOwnerPublic);
    QVERIFY(reopened);
    QCOMPARE(ControlRowIds(*reopened->controlObject()), ServiceRowIds(*reopened->m_list));
  }

  // Opening the same work item twice shows one monitor; a monitor closed by the user is
  // dropped at the next opening without a word.
  void openingAWorkItemShowsOneMonitor() {
    clsListWindow* window = Window(ZelWfsListKind::WorkList, kZelWfsOwnerPrivate);
    const QString row = window->controlObject()->RowId(0);
    emit window->controlObject()->OpenItem(row);
    QCOMPARE(window->m_monCollection.size(), 1);
    frmProcessMonitor* monitor = window->m_monCollection[0]->window();
    QVERIFY(monitor && monitor->isVisible());
    QVERIFY(monitor->windowTitle().startsWith("Process Monitor - USER0 / "));
    emit window->controlObject()->OpenItem(row);
    QCOMPARE(window->m_monCollection.size(), 1);
    QCOMPARE(_main->mdiArea()->activeSubWindow(), monitor);

    monitor->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window->m_monCollection[0]->isValid());
    emit window->controlObject()->OpenItem(row);
    QCOMPARE(window->m_monCollection.size(), 1);
    QVERIFY(window->m_monCollection[0]->isValid());
  }

  // A list gone from the database: its window closes and its section goes.
  void removedListDeletesItsSection() {
    clsListWindow* window = Window(ZelWfsListKind::ProcessInstanceList, kZelWfsOwnerPrivate);
    QVERIFY(window);
    const QString name = QString::fromStdString(window->m_list->Name());
    const QString section = "Startup frmProcessInstanceList@USER0@SAMPLE Private:" + name;
    fu_setFormSettings(window, window->KeySuffix());
    QVERIFY(Store().childGroups().contains(section));
    QVERIFY(_sample->Sql("DELETE FROM PRIVATE_PI_LIST WHERE OWNER_NAME = 'USER0';\nCOMMIT;\n"));
    QCOMPARE(Service()->ProcessInstanceLists().Refresh(), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Window(ZelWfsListKind::ProcessInstanceList, kZelWfsOwnerPrivate));
    QVERIFY(!Store().childGroups().contains(section));
  }

  // Logoff stores every list window and closes it.
  void logoffStoresAndClosesEveryListWindow() {
    const QList<clsListWindow*> open = Windows(ZelWfsListKind::WorkList) + Windows(ZelWfsListKind::ProcessInstanceList) +
                                       Windows(ZelWfsListKind::ProcessTemplateList);
    QStringList sections;
    for (clsListWindow* w : open) sections << fu_formSection(w, w->KeySuffix());
    QVERIFY(!open.isEmpty());
    for (const QString& s : sections) Store().remove(s);
    LogOff();
    for (QMdiSubWindow* w : _main->mdiArea()->subWindowList()) QVERIFY(!qobject_cast<clsListWindow*>(w));
    const QStringList groups = Store().childGroups();
    for (const QString& s : sections) QVERIFY2(groups.contains(s), qPrintable(s));
  }
};

QTEST_MAIN(ListsWindowsTest)
#include "lists_windows_qtest.moc"
