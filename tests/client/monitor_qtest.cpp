// The process monitor on a sample runtime database: the graph of an instance drawn
// (activities, block activity, connectors), a state changed in the database shown at
// the next timer tick, a block activity's sub-monitor opened once and brought forward
// on the second double-click; an activity's pop-up and its staff; the child windows'
// menus on the main window's menu bar; without "Monitor"/"RefreshRate" no timer runs.
#include <QGraphicsView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTreeWidget>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include "clsListWindow.hpp"
#include "clsMonitor.hpp"
#include "frmActivityStaff.hpp"
#include "frmServer.hpp"
#include "frmProcessMonitor.hpp"
#include "frmRuntimeClient.hpp"
#include "modGeneral.hpp"
#include "modRuntimeClient.hpp"
#include "zelclientsample.hpp"
#include "zelctllst.hpp"
#include "zelctlmsc.hpp"
#include "zelctlmvl.hpp"
#include "zelguitest.hpp"

namespace {

// The first instance of the person's instance lists whose graph holds a block activity.
std::shared_ptr<ZelWfsProcessInstance> InstanceWithBlock(ZelWfsExecutionService& service) {
  ZelWfsListArray& lists = service.ProcessInstanceLists();
  for (int32_t i = 0; i < lists.Count(); ++i) {
    std::vector<ZelWfsRow> rows;
    lists.Item(i)->Rows(rows);
    for (const ZelWfsRow& row : rows) {
      std::shared_ptr<ZelWfsProcessInstance> pi = lists.Item(i)->ProcessInstance(row.id);
      std::shared_ptr<ZelWfsMonitor> monitor = pi ? pi->Monitor() : nullptr;
      if (!monitor) continue;
      for (const ZelWfsActivity& a : monitor->Graph().activities)
        if (a.kind == kZelWfsBlockActivity) return pi;
    }
  }
  return nullptr;
}

ZelActivityItem* ItemNamed(ZelMonitorCtrlLocal* control, const std::string& name) {
  for (ZelActivityItem* item : control->ActivityItems())
    if (item->Activity().name == name) return item;
  return nullptr;
}

// The menu bar's menus: their captions, and whether window owns them all.
QStringList MenuBarCaptions(frmRuntimeClient* main, QWidget* window) {
  QStringList captions;
  for (QAction* action : main->menuBar()->actions()) {
    captions << action->text();
    if (action->menu()->parent() != window) captions << "(not the window's own)";
  }
  return captions;
}

void DoubleClick(ZelMonitorCtrlLocal* control, ZelActivityItem* item) {
  auto* view = control->findChild<QGraphicsView*>("graph");
  view->ensureVisible(item);
  const QPoint at = view->mapFromScene(item->scenePos());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

}  // namespace

class MonitorTest : public QObject {
  Q_OBJECT
  std::unique_ptr<zelguitest::IsolatedSettings> _settings;
  std::unique_ptr<zelclientsample::Sample> _sample;
  std::unique_ptr<frmRuntimeClient> _main;
  std::shared_ptr<ZelWfsProcessInstance> _instance;

  ZelWfsExecutionService* Service() const { return _main->OrvaneCtrl()->ExecutionService(0); }

 private slots:
  void initTestCase() {
    _settings = std::make_unique<zelguitest::IsolatedSettings>();
    // Only the monitor is under test: no list windows at logon.
    QSettings store(QSettings::UserScope, "Halvard", "zeln6rtc");
    for (const char* key : {"Logon/OpenWorklists", "Logon/OpenProcessInstanceLists", "Logon/OpenProcessTemplateLists"})
      store.setValue(key, "N");
    store.sync();
    _sample = std::make_unique<zelclientsample::Sample>(QString(), 300);
    QVERIFY2(_sample->Ready(), qPrintable(_sample->Error()));
    QCOMPARE(modRuntimeClient::fu_start({"/U", _sample->UserId(), "/P", _sample->Password()}, zelguitest::BinDir(), _main),
             modRuntimeClient::kRunning);
    QVERIFY(QTest::qWaitForWindowExposed(_main.get()));
    _main->resize(1100, 800);
    _instance = InstanceWithBlock(*Service());
    QVERIFY(_instance);
  }
  // The menu bar shows the current child's menus: the monitor has Window and Help, the
  // server File, Window and Help; their items act on the main window's children.
  void childMenusOnTheMenuBar() {
    clsMonitor monitor(_main.get());
    monitor.OpenProcess(_instance, _main->OrvaneCtrl(), Service());
    frmProcessMonitor* window = monitor.window();
    _main->mdiArea()->setActiveSubWindow(window);
    QCOMPARE(MenuBarCaptions(_main.get(), window), QStringList({"&Window", "&Help"}));
    _main->mdiArea()->setActiveSubWindow(_main->Server());
    QCOMPARE(MenuBarCaptions(_main.get(), _main->Server()), QStringList({"&File", "&Window", "&Help"}));

    _main->mdiArea()->setActiveSubWindow(window);
    QMenu* windowMenu = _main->menuBar()->actions().value(0)->menu();
    QCOMPARE(windowMenu->objectName(), QString("m_window"));
    windowMenu->findChild<QAction*>("m_window_style_2")->trigger();   // tile vertically: side by side
    QCOMPARE(window->geometry().top(), _main->Server()->geometry().top());
    QVERIFY(window->geometry().left() != _main->Server()->geometry().left());
  }

  void cleanupTestCase() {
    _instance.reset();
    _main.reset();
  }

  void withoutRefreshRateNoTimerRuns() {
    QCOMPARE(fu_monitorRefreshRate(), 0);
    clsMonitor monitor(_main.get());
    monitor.OpenProcess(_instance, _main->OrvaneCtrl(), Service());
    QVERIFY(!monitor.window()->RefreshTimer()->isActive());
    QSettings store(QSettings::UserScope, "Halvard", "zeln6rtc");
    store.setValue("Monitor/RefreshRate", "soon");
    store.sync();
    QCOMPARE(fu_monitorRefreshRate(), 0);
  }

  // Every activity has its shape and every connector its arrow; a changed state shows at
  // the next tick; the block opens one sub-monitor.
  void graphStateRefreshAndSubMonitor() {
    QSettings store(QSettings::UserScope, "Halvard", "zeln6rtc");
    store.setValue("Monitor/RefreshRate", "150");
    store.sync();
    clsMonitor monitor(_main.get());
    monitor.OpenProcess(_instance, _main->OrvaneCtrl(), Service());
    frmProcessMonitor* window = monitor.window();
    window->resize(760, 560);
    auto* control = qobject_cast<ZelMonitorCtrlLocal*>(window->controlObject());
    QVERIFY(control);
    const ZelWfsGraph& graph = control->Monitor()->Graph();
    QCOMPARE(control->ActivityItems().size(), graph.activities.size());
    QCOMPARE(control->ConnectorCount(), static_cast<int>(graph.connectors.size()));
    QVERIFY(graph.connectors.size() >= 10);
    QVERIFY(window->RefreshTimer()->isActive());
    QCOMPARE(window->RefreshTimer()->interval(), 150);

    // A program activity changes its state in the database.
    const ZelWfsActivity first = graph.activities.front();
    QVERIFY(first.kind != kZelWfsBlockActivity);
    const int next = first.state == 6 ? 5 : 6;
    QVERIFY(_sample->Sql(QString("UPDATE PROGRAM_ACT_INST SET STATE = %1 WHERE BIID = '%2' AND NAME = '%3';\nCOMMIT;\n")
                             .arg(next)
                             .arg(QString::fromStdString(_instance->Id()), QString::fromStdString(first.name))));
    QTRY_COMPARE_WITH_TIMEOUT(ItemNamed(control, first.name)->Activity().state, next, 3000);

    ZelActivityItem* block = nullptr;
    for (ZelActivityItem* item : control->ActivityItems())
      if (item->Activity().kind == kZelWfsBlockActivity) block = item;
    QVERIFY(block);
    control->findChild<QGraphicsView*>("graph")->ensureVisible(block);
    QTest::qWait(50);
    zelguitest::Screenshot(window, "monitor-with-block-activity");
    DoubleClick(control, block);
    QCOMPARE(window->Monitors().size(), 1);
    frmProcessMonitor* sub = window->Monitors()[0]->window();
    QVERIFY(sub && sub->isVisible());
    QCOMPARE(window->Monitors()[0]->objectName(), QString::fromStdString(block->Activity().name));
    auto* subControl = qobject_cast<ZelMonitorCtrlLocal*>(sub->controlObject());
    QVERIFY(!subControl->ActivityItems().empty());
    sub->resize(700, 520);
    QTest::qWait(50);
    zelguitest::Screenshot(sub, "monitor-sub-monitor");

    _main->mdiArea()->setActiveSubWindow(window);
    DoubleClick(control, block);
    QCOMPARE(window->Monitors().size(), 1);
    QCOMPARE(_main->mdiArea()->activeSubWindow(), sub);

    // The activity's context menu carries the window's pop-up; photographed over the graph.
    ZelActivityItem* check9 = ItemNamed(control, "Check9");
    QVERIFY(check9);
    auto* view = control->findChild<QGraphicsView*>("graph");
    // The user brings the monitor forward, then right-clicks the activity.
    window->move(0, 0);
    _main->mdiArea()->setActiveSubWindow(window);
    view->ensureVisible(check9);
    QTest::qWait(50);
    QStringList popupItems;
    QTimer::singleShot(300, [&] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!popup) return;
      for (QAction* action : popup->actions()) popupItems << action->text();
      const QRect around = _main->frameGeometry().united(popup->geometry());
      window->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height())
          .save(zelguitest::BuildDir() + "/screenshots/monitor-activity-popup.png");
      popup->close();
    });
    const QPoint at = view->mapFromScene(check9->scenePos());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    QCOMPARE(popupItems, QStringList({"&Open", "", "Staff"}));

    // Staff: who holds the activity's work items (USER9, absent, per the sample).
    QStringList staffRow;
    {
      zelguitest::ModalAnswerer answer([&](QWidget* modal, int) {
        auto* dialog = qobject_cast<frmActivityStaff*>(modal);
        if (dialog && dialog->lstStaff()->topLevelItemCount() == 1) {
          for (int c = 0; c < 5; ++c) staffRow << dialog->lstStaff()->topLevelItem(0)->text(c);
          zelguitest::Screenshot(dialog, "monitor-activity-staff");
        }
        modal->close();
      });
      window->findChild<QAction*>("mnuMonitorActivityStaff")->trigger();
    }
    QCOMPARE(staffRow, QStringList({"USER9", "Jonas", "Berg", "0", "Yes"}));

    // Closing the monitor closes its sub-monitor.
    QPointer<frmProcessMonitor> subAlive = sub;
    monitor.terminate();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!subAlive);
  }
};

QTEST_MAIN(MonitorTest)
#include "monitor_qtest.moc"
