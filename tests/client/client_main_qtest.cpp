// The main window and the server window after start-up: captions by number, toolbar,
// the exit dialogue, the server window's close, the agent start codes, the error boxes,
// the About box and help. Runs the client's start-up in this process with the sample
// person's logon.
#include <QAction>
#include <QHelpContentWidget>
#include <QHelpIndexWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QtTest>

#include "clsCommonDialog.hpp"
#include "clsHelpWindow.hpp"
#include "frmHelper.hpp"
#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "modGeneral.hpp"
#include "modRuntimeClient.hpp"
#include "zelclientsample.hpp"
#include "zelctl.hpp"
#include "zelguitest.hpp"

using namespace modGeneral;
using zelguitest::ModalAnswerer;
using zelguitest::Press;

namespace {

// A service whose agent start gives a chosen code; everything else is never called.
class AgentServiceFixture final : public ZelWfsExecutionService {
 public:
  explicit AgentServiceFixture(int32_t code) : startCode(code) {}
  int32_t Logon(int32_t, const std::string&, const std::string&) override { return 0; }
  // Raises the loggingOff event with a cancel flag the handler may set; the flag is then ignored
  // and 0 is returned. This lets agentStartCodes see whether the helper stops the agent when
  // logoff begins.
  int32_t Logoff() override {
    bool cancel = false;
    if (events.loggingOff) events.loggingOff(cancel);
    return 0;
  }
  bool IsLoggedOn() const override { return true; }
  bool Equals(const ZelWfsExecutionService& other) const override { return &other == this; }
  std::string Text(ZelWfsServiceText) const override { return std::string(); }
  ZelWfsPerson Person() const override { return ZelWfsPerson(); }
  // Counts every call and returns the row's code unchanged, so one fixture drives exactly one row
  // of agentStartCodes.
  int32_t StartAgent() override { ++starts; return startCode; }
  int32_t StopAgent() override { ++stops; return 0; }
  ZelWfsListArray& Lists(ZelWfsListKind) override { throw std::logic_error("not used"); }
  std::shared_ptr<ZelWfsProcessInstance> ProcessInstance(const std::string&, int32_t*) override { return nullptr; }
  // Keeps only the latest subscription. The handle 1 it returns is not checked by Unsubscribe,
  // which clears whatever events are held.
  int32_t Subscribe(ZelWfsServiceEvents e) override { events = std::move(e); return 1; }
  void Unsubscribe(int32_t) override { events = ZelWfsServiceEvents(); }

  // starts and stops count the agent calls; events holds the handlers that the test fires by hand.
  int32_t startCode;
  int starts = 0;
  int stops = 0;
  ZelWfsServiceEvents events;
};

}  // namespace

class ClientMainTest : public QObject {
  Q_OBJECT
  zelclientsample::ClientFixture _client;
  // A reference into the fixture, so resetting it in cleanupTestCase destroys the main window
  // before the fixture itself goes.
  std::unique_ptr<frmRuntimeClient>& _main = _client.main;

  frmServer* Server() const { return _main->Server(); }

 private slots:
  // Every later slot relies on this one logged-on start. If the sample is not ready, the verify
  // ends the case with the sample's error text.
  void initTestCase() {
    _client.Prepare();
    QVERIFY2(_client.sample->Ready(), qPrintable(_client.sample->Error()));
    QVERIFY(zelclientsample::StartLoggedOn(*_client.sample, _main));
  }
  void cleanupTestCase() { _main.reset(); }

  // Menu captions are compared with catalog texts in menu-bar order, so adding or moving a
  // top-level menu breaks the comparison.
  void captionsComeFromTheCatalog() {
    QCOMPARE(_main->windowTitle(), QString("Halvard Orvane Client"));
    QCOMPARE(Server()->windowTitle(), QString("Tree View"));
    const QList<QMenu*> menus = _main->menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly);
    const QStringList expected{fu_getMessageText(57860), fu_getMessageText(57863), fu_getMessageText(57868)};
    QStringList captions;
    for (QAction* action : _main->menuBar()->actions()) captions << action->text();
    QCOMPARE(captions, expected);
    // Also guards against the catalog lookup returning empty texts, which would let the comparison
    // above pass on its own.
    for (const QString& caption : captions) QVERIFY(!caption.isEmpty());
    // Each pair is a toolbar index and the catalog number of its tooltip. For example, {11, 57875}
    // expects button 11's tooltip to equal catalog text 57875.
    const int tips[][2] = {{7, 57872}, {8, 57873}, {9, 57874}, {11, 57875}, {12, 57876}, {13, 57877}, {14, 57878}, {16, 57879}};
    for (const auto& tip : tips) {
      QAction* button = _main->ToolbarButton(tip[0]);
      QVERIFY(button);
      QCOMPARE(button->toolTip(), fu_getMessageText(tip[1]));
      QVERIFY(!button->toolTip().isEmpty());
    }
  }

  void serverWindowDisablesViewButtons() {
    // Activating the server window is the only step; the four view buttons 11 to 14 must then be
    // both disabled and unpressed.
    _main->mdiArea()->setActiveSubWindow(Server());
    for (int index : {11, 12, 13, 14}) {
      QVERIFY(!_main->ToolbarButton(index)->isEnabled());
      QVERIFY(!_main->ToolbarButton(index)->isChecked());
    }
  }

  void statusBarSaysTheAgentStarted() {
    auto* panel = _main->findChild<QLabel*>("panel1");
    // The end of the start-up leaves a blank behind the agent's message.
    QCOMPARE(panel->text(), QString(" "));
    // At least one event container must report a started agent; no order of containers is assumed.
    QVERIFY(std::any_of(_main->EventContainers().cbegin(), _main->EventContainers().cend(),
                        [](const frmHelper* helper) { return helper->AgentStarted(); }));
    zelguitest::Screenshot(_main.get(), "main-window-after-logon");
  }

  void serverWindowCloseMinimizes() {
    // Closing the server window must neither hide nor destroy it, only minimise it. showNormal
    // puts it back so later slots find it in its normal state.
    Server()->close();
    QVERIFY(Server()->isVisible());
    QVERIFY(Server()->isMinimized());
    Server()->showNormal();
  }

  // Columns per row: the agent's start code, whether an error box is expected, and whether the
  // helper counts the agent as started.
  void agentStartCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("box");
    QTest::addColumn<bool>("started");
    QTest::newRow("0 started") << 0 << false << true;
    QTest::newRow("111 already running") << 111 << false << false;
    QTest::newRow("112 cannot start") << 112 << true << false;
  }
  void agentStartCodes() {
    QFETCH(int, code);
    QFETCH(bool, box);
    QFETCH(bool, started);
    // The fixture lives on the stack and the helper gets its address, so the helper must not
    // outlive this slot.
    AgentServiceFixture service(code);
    frmHelper helper(_main.get(), &service);
    helper.Form_Load();
    // Clearing panel 1 first makes the later comparison show the text written after the logon
    // event, not one left over from start-up.
    _main->SetStatusPanel1(QString());
    {
      // Every modal is answered with Ok. A screenshot name is given only in the row that expects a
      // box.
      ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Ok); },
                           box ? QStringLiteral("agent-start-failed") : QString());
      // Fires the handler held by the fixture. The answerer's scope ends after the checks, so any
      // box raised here is counted.
      service.events.loggedOn();
      QCOMPARE(answer.Seen().size(), box ? 1 : 0);
      if (box) {
        // For code 112 the text is catalog message 57811 formatted with the code, so it ends in
        // "112".
        QCOMPARE(answer.Seen()[0].text, _main->zelbvbci1()->MessageFormat(57811, {QString::number(code)}));
        QVERIFY(answer.Seen()[0].text.endsWith(QString::number(code)));
        QCOMPARE(answer.Seen()[0].title, fu_getMessageText(57800));
        QCOMPARE(answer.Seen()[0].icon, int(QMessageBox::Information));
      }
    }
    // Only code 0 counts as started. Codes 111 and 112 both leave it false, and 111 does so
    // without a box.
    QCOMPARE(helper.AgentStarted(), started);
    // Panel 1 shows catalog text 57851 after a start and 57850 otherwise.
    QCOMPARE(_main->StatusPanel1(), started ? fu_getMessageText(57851) : fu_getMessageText(57850));
    // Logoff raises loggingOff, and StopAgent must follow only when the agent was started, so
    // stops is 1 just for code 0.
    service.Logoff();
    QCOMPARE(service.stops, started ? 1 : 0);
  }

  void returnCodeBoxes_data() {
    QTest::addColumn<int>("code");
    QTest::newRow("0") << 0;
    QTest::newRow("200") << 200;
  }
  void returnCodeBoxes() {
    QFETCH(int, code);
    // For code 200 the expected text is "Error-No : 200\r\n" followed by catalog text 5236. Code 0
    // takes the same form.
    const QString expected = QStringLiteral("Error-No : %1\r\n").arg(code) + fu_getMessageText(5236);
    QCOMPARE(fu_getMessageText(code, QString(), QString()), expected);
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    fu_showReturnCode(code, QString(), QString());
    QCOMPARE(answer.Seen().size(), 1);
    QCOMPARE(answer.Seen()[0].text, expected);
    // The box title is the client's own title rather than a catalog text, and its icon is
    // Critical.
    QCOMPARE(answer.Seen()[0].title, QString("Halvard Orvane Client"));
    QCOMPARE(answer.Seen()[0].icon, int(QMessageBox::Critical));
  }

  void unexpectedErrorBox() {
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    // The exception escaping the lambda must become exactly one box whose text joins the given
    // routine name, "()" and the exception's what().
    fu_trap("Toolbar_ButtonClick", [] { throw std::runtime_error("disk on fire"); });
    QCOMPARE(answer.Seen().size(), 1);
    QCOMPARE(answer.Seen()[0].text, QString("Error-No : Toolbar_ButtonClick() : disk on fire"));
  }

  void aboutBox() {
    ModalAnswerer answer(
        [](QWidget* modal, int) {
          // This check runs inside the answer, while the About box is still open. OK is clicked by
          // object name rather than through Press.
          QVERIFY(!modal->findChild<QLabel*>("lblAbout1")->text().isEmpty());
          modal->findChild<QPushButton*>("cmdOK")->click();
        },
        "about-box");
    _main->m_help_about_Click();
    QCOMPARE(answer.Seen().size(), 1);
    QCOMPARE(answer.Seen()[0].objectName, QString("frmAbout"));
    QCOMPARE(answer.Seen()[0].title, fu_getMessageText(57887));
  }

  void helpContentsAndIndex() {
    // The help file was chosen at start-up; with no language given, the English collection is
    // expected.
    QVERIFY(State().helpFile.endsWith("/zeln6enu.qhc"));
    _main->m_helpitem_Click();
    clsHelpWindow* help = _main->DialogBox()->HelpWindow();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowExposed(help));
    QCOMPARE(help->Tabs()->currentIndex(), 0);
    // QTRY_VERIFY retries because the help models may fill only after the window is exposed; a
    // plain check could run before any row exists.
    QTRY_VERIFY(help->findChild<QHelpContentWidget*>("helpContents")->model()->rowCount() > 0);
    QTRY_VERIFY(help->Browser()->toPlainText().contains("runtime client"));
    zelguitest::Screenshot(help, "help-window");
    // With the help window already open, the toolbar's help button switches it to the index tab.
    _main->Toolbar_ButtonClick(frmRuntimeClient::kHelp);
    QCOMPARE(help->Tabs()->currentIndex(), 1);
    QTRY_VERIFY(help->findChild<QHelpIndexWidget*>("helpIndex")->model()->rowCount() > 5);
    zelguitest::Screenshot(help, "help-index");
    help->close();
  }

  void exitNoKeepsEverything() {
    QSettings store(QSettings::UserScope, kOrganization, kApplication);
    // The store is cleared and given one known key, so any write on the No path would show up as a
    // changed key list.
    store.clear();
    store.setValue("Startup frmServer@/Top", "1");
    store.sync();
    const QStringList before = store.allKeys();
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::No); }, "exit-dialogue");
    // close() returns false because No cancels the close. The window stays visible and the service
    // stays logged on.
    QVERIFY(!_main->close());
    QCOMPARE(answer.Seen().size(), 1);
    QCOMPARE(answer.Seen()[0].text, QString("Do you want to exit the Halvard Orvane Client ?"));
    QCOMPARE(answer.Seen()[0].title, QString("Exit program"));
    QCOMPARE(answer.Seen()[0].icon, int(QMessageBox::Question));
    QVERIFY(_main->isVisible());
    store.sync();
    QCOMPARE(store.allKeys(), before);
    QCOMPARE(store.value("Startup frmServer@/Top").toString(), QString("1"));
    QVERIFY(_main->OrvaneCtrl()->ExecutionService(0)->IsLoggedOn());
  }

  // Last: Yes shuts the client down.
  void exitYesStoresAndLogsOff() {
    // A known geometry is set so that the stored width can be checked as "900".
    _main->setGeometry(40, 50, 900, 640);
    ZelWfsExecutionService* service = _main->OrvaneCtrl()->ExecutionService(0);
    QVERIFY(service->IsLoggedOn());
    // The agent's pid is read before exit; a value of 0 or less means there is no process to wait
    // for.
    const qint64 agent = _client.sample->AgentPid();
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Yes); });
    // With Yes, ExitDialogue returns true. By the time it returns, settings are stored, every
    // execution service is removed and the event containers are empty.
    QVERIFY(_main->ExitDialogue());
    QSettings store(QSettings::UserScope, kOrganization, kApplication);
    QCOMPARE(store.value("Startup frmRuntimeClient/Width").toString(), QString("900"));
    QCOMPARE(store.value("Startup frmServer@/Name").toString(), QString("frmServer"));
    QCOMPARE(_main->OrvaneCtrl()->ExecutionServiceCount(), 0);
    QVERIFY(_main->EventContainers().isEmpty());
    // Retries until the agent process is gone, since it may end only after the call returns.
    if (agent > 0) QTRY_VERIFY(!zelclientsample::ProcessAlive(agent));
  }
};

QTEST_MAIN(ClientMainTest)
#include "client_main_qtest.moc"
