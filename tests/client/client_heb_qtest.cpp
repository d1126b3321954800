// The "HEB" language: the main window, its children, the status panel and the message
// boxes read right to left. The catalog zeln6heb.cat of this test is a copy of the
// English one: the test is about the layout, not the wording.
#include <QLabel>
#include <QMdiArea>
#include <QTreeView>
#include <QtTest>

#include "frmAbout.hpp"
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

class ClientHebrewTest : public QObject {
  Q_OBJECT
  zelclientsample::ClientFixture _client;
  std::unique_ptr<frmRuntimeClient>& _main = _client.main;

 private slots:
  void initTestCase() {
    _client.Prepare(QStringLiteral("heb"));
    QVERIFY2(_client.sample->Ready(), qPrintable(_client.sample->Error()));
    QVERIFY(zelclientsample::StartLoggedOn(*_client.sample, _main));
  }
  void cleanupTestCase() {
    _main.reset();
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }

  void windowsReadRightToLeft() {
    QCOMPARE(State().language.toUpper(), QString("HEB"));
    QVERIFY(fu_isHebrew());
    QVERIFY(!_main->windowTitle().isEmpty());   // the language's catalog was found
    QCOMPARE(_main->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(_main->Server()->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(_main->Server()->controlObject()->layoutDirection(), Qt::RightToLeft);
    _main->activateWindow();
    QTRY_VERIFY(_main->isActiveWindow());
    QVERIFY(_main->findChild<QLabel*>("panel1")->alignment() & Qt::AlignRight);
    _main->SetStatusPanel1(fu_getMessageText(57851));
    zelguitest::Screenshot(_main.get(), "heb-main-window");
  }

  void boxesReadRightToLeft() {
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::No); }, "heb-exit-dialogue");
    QVERIFY(!_main->ExitDialogue());
    QCOMPARE(answer.Seen().size(), 1);
    QVERIFY(answer.Seen()[0].rightToLeft);
    QCOMPARE(fu_rtlFlags(), kMbRight | kMbRtlReading);
  }

  void aboutReadsRightToLeft() {
    frmAbout about(_main.get());
    QCOMPARE(about.layoutDirection(), Qt::RightToLeft);
  }
};

QTEST_MAIN(ClientHebrewTest)
#include "client_heb_qtest.moc"
