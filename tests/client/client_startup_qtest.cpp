// Start-up: the command line, the configuration check, the language and help file, a
// missing message catalog, and the logon dialogue when no password is given.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QTreeView>
#include <QtTest>

#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "modGeneral.hpp"
#include "modRuntimeClient.hpp"
#include "zelclientsample.hpp"
#include "zelctl.hpp"
#include "zelguitest.hpp"

using namespace modGeneral;
using modRuntimeClient::fu_switchValue;
using zelguitest::ModalAnswerer;
using zelguitest::Press;

class ClientStartupTest : public QObject {
  Q_OBJECT
  std::unique_ptr<zelguitest::IsolatedSettings> _settings;
  // Shared by most slots; each Start with its user and password logs on against it.
  std::unique_ptr<zelclientsample::Sample> _sample;

  // Starts the client with arguments; modals are answered by answer.
  int Start(const QStringList& arguments, std::unique_ptr<frmRuntimeClient>& main,
            const ModalAnswerer::Answer& answer, QList<zelguitest::SeenModal>* seen = nullptr,
            const QString& screenshot = QString()) {
    // Created before fu_start so it is in place for any modal that start-up opens; its record is
    // copied out before it is destroyed.
    ModalAnswerer answerer(answer, screenshot);
    // fu_start fills main. When start-up ends early, main may be empty or never shown, as the
    // configuration test allows.
    const int rc = modRuntimeClient::fu_start(arguments, zelguitest::BinDir(), main);
    if (seen) *seen = answerer.Seen();
    return rc;
  }

 private slots:
  void initTestCase() {
    _settings = std::make_unique<zelguitest::IsolatedSettings>();
    _sample = std::make_unique<zelclientsample::Sample>();
    QVERIFY2(_sample->Ready(), qPrintable(_sample->Error()));
  }

  // Switches start with '/' or '-' in either case, and the value follows after '=', ':', a blank,
  // or directly. In "/Y= /U ann /Y TEST" the first /Y is empty, so the search goes on to TEST.
  void switches_data() {
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("equals sign") << "/Y=PROD /U=ann /P=pw" << "PROD" << "ann" << "pw";
    QTest::newRow("lower case and colon") << "-y:PROD -u:ann -p:pw" << "PROD" << "ann" << "pw";
    QTest::newRow("blank") << "/Y PROD /U ann /P pw" << "PROD" << "ann" << "pw";
    QTest::newRow("glued") << "/YPROD -Uann" << "PROD" << "ann" << "";
    QTest::newRow("none") << "" << "" << "" << "";
    QTest::newRow("other words only") << "PROD ann" << "" << "" << "";
    QTest::newRow("empty value goes on") << "/Y= /U ann /Y TEST" << "TEST" << "ann" << "";
    // When both forms are present the slash form wins: "-Y DASH /Y SLASH" gives SLASH.
    QTest::newRow("slash before dash") << "-Y DASH /Y SLASH" << "SLASH" << "" << "";
    // A switch must start a word, so "abc/Yxyz" yields nothing.
    QTest::newRow("inside a word is no switch") << "abc/Yxyz" << "" << "" << "";
  }
  void switches() {
    QFETCH(QString, commandLine);
    QFETCH(QString, configuration);
    QFETCH(QString, user);
    QFETCH(QString, password);
    // Each letter is looked up separately in the same text; an absent switch gives an empty
    // string.
    QCOMPARE(fu_switchValue(commandLine, u'Y'), configuration);
    QCOMPARE(fu_switchValue(commandLine, u'U'), user);
    QCOMPARE(fu_switchValue(commandLine, u'P'), password);
  }

  void failingConfigurationCheckShows124AndEnds() {
    std::unique_ptr<frmRuntimeClient> main;
    QList<zelguitest::SeenModal> seen;
    // A configuration the check cannot find must produce exactly one box with catalog text 5305
    // and stop start-up.
    const int rc = Start({"/Y", "NOSUCH"}, main, [](QWidget* modal, int) { Press(modal, QMessageBox::Ok); }, &seen);
    QVERIFY(rc != modRuntimeClient::kRunning);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, fu_getMessageText(5305));
    QVERIFY(!seen[0].text.isEmpty());
    QCOMPARE(seen[0].title, QString("Halvard Orvane Client"));
    QVERIFY(!main || !main->isVisible());
  }

  void goodConfigurationIsSelected() {
    std::unique_ptr<frmRuntimeClient> main;
    // The lower-case "-y:" form glued to its value is mixed with blank-separated /U and /P in one
    // command line.
    const int rc = Start({QStringLiteral("-y:") + _sample->Configuration(), "/U", _sample->UserId(), "/P",
                          _sample->Password()},
                         main, [](QWidget* modal, int) { modal->close(); });
    QCOMPARE(rc, modRuntimeClient::kRunning);
    QVERIFY(main->OrvaneCtrl()->ExecutionService(0)->IsLoggedOn());
  }

  void noLanguageGivesEnglishHelp() {
    // The language code is lower-cased into the name, so "DEU" gives zeln6deu.qhc; an empty code
    // gives the English file.
    QCOMPARE(fu_helpFileName(QString()), QString("zeln6enu.qhc"));
    QCOMPARE(fu_helpFileName("DEU"), QString("zeln6deu.qhc"));
    QVERIFY(State().helpFile.endsWith("/zeln6enu.qhc"));
  }

  // No password: the control's logon dialogue asks; Cancel leaves the client running
  // with nobody logged on.
  void logonDialogueWithoutPassword() {
    std::unique_ptr<frmRuntimeClient> main;
    QList<zelguitest::SeenModal> seen;
    // Only /U is given, so the logon dialogue opens with the user filled in and the focus on the
    // password field.
    const int rc = Start({"/U", _sample->UserId()}, main,
                         [](QWidget* modal, int) {
                           QCOMPARE(modal->findChild<QLineEdit*>("userId")->text(), QString("USER0"));
                           QVERIFY(modal->findChild<QLineEdit*>("password")->hasFocus());
                           // Rejecting the dialogue is the Cancel path; start-up must still return
                           // kRunning.
                           qobject_cast<QDialog*>(modal)->reject();
                         },
                         &seen, "logon-dialogue");
    QCOMPARE(rc, modRuntimeClient::kRunning);
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].objectName, QString("logonDialog"));
    QCOMPARE(seen[0].title, QString("Logon"));
    QVERIFY(main->isVisible());
    QVERIFY(!main->OrvaneCtrl()->ExecutionService(0)->IsLoggedOn());
  }

  // A language without a catalog: every caption is empty, and the client still starts.
  void missingCatalogGivesEmptyCaptions() {
    // A second sample whose language "xxx" has no catalog.
    zelclientsample::Sample other(QStringLiteral("xxx"));
    QVERIFY2(other.Ready(), qPrintable(other.Error()));
    std::unique_ptr<frmRuntimeClient> main;
    const int rc = Start({"/U", other.UserId(), "/P", other.Password()}, main,
                         [](QWidget* modal, int) { modal->close(); });
    QCOMPARE(rc, modRuntimeClient::kRunning);
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowTitle(), QString());
    for (QAction* menu : main->menuBar()->actions()) QCOMPARE(menu->text(), QString());
    // Every toolbar tooltip that a catalog would fill is empty too.
    for (int index : {7, 8, 9, 11, 12, 13, 14, 16}) QCOMPARE(main->ToolbarButton(index)->toolTip(), QString());
    // Retries until the server tree has rows, showing the client still works without captions.
    QTRY_VERIFY(main->Server()->controlObject()->findChild<QTreeView*>()->model()->rowCount() > 0);
    // The help collection of an unknown language is the English one.
    QVERIFY(State().helpFile.endsWith("/zeln6enu.qhc"));
    zelguitest::Screenshot(main.get(), "main-window-without-catalog");
  }
};

QTEST_MAIN(ClientStartupTest)
#include "client_startup_qtest.moc"
