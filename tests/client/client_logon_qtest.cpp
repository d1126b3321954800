// Logon end to end on a sample runtime database: from the File menu's logon dialogue, a
// wrong password (the box of the error-code table, then the dialogue again) and the right
// one (the tree shows the person's lists, the status bar says the agent started); the
// exit logs off and the agent process ends.
#include <QLineEdit>
#include <QSettings>
#include <QStandardItemModel>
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
using zelguitest::ModalAnswerer;
using zelguitest::Press;

namespace {

void FillLogon(QWidget* dialog, const QString& user, const QString& password) {
  dialog->findChild<QLineEdit*>("userId")->setText(user);
  dialog->findChild<QLineEdit*>("password")->setText(password);
  qobject_cast<QDialog*>(dialog)->accept();
}

// Texts of the tree, depth first, indented by level.
QStringList TreeTexts(const QAbstractItemModel* model, const QModelIndex& parent = QModelIndex(), int level = 0) {
  QStringList texts;
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex index = model->index(row, 0, parent);
    texts << QString(level * 2, u' ') + index.data().toString();
    texts << TreeTexts(model, index, level + 1);
  }
  return texts;
}

}  // namespace

class ClientLogonTest : public QObject {
  Q_OBJECT
  zelclientsample::ClientFixture _client;
  std::unique_ptr<frmRuntimeClient>& _main = _client.main;

 private slots:
  void initTestCase() {
    _client.Prepare();
    QVERIFY2(_client.sample->Ready(), qPrintable(_client.sample->Error()));
    // No list windows at logon: their creation clears status panel 1, which this test
    // reads for the agent's message.
    QSettings switches(QSettings::UserScope, "Halvard", "zeln6rtc");
    for (const char* key : {"Logon/OpenWorklists", "Logon/OpenProcessInstanceLists", "Logon/OpenProcessTemplateLists"})
      switches.setValue(key, "N");
    switches.sync();
    // Started without a user: the dialogue is cancelled and nobody is logged on.
    ModalAnswerer cancel([](QWidget* modal, int) { qobject_cast<QDialog*>(modal)->reject(); });
    QCOMPARE(modRuntimeClient::fu_start({}, zelguitest::BinDir(), _main), modRuntimeClient::kRunning);
    QCOMPARE(cancel.Seen().size(), 1);
  }
  void cleanupTestCase() { _main.reset(); }

  void wrongThenRightPassword() {
    const QString user = _client.sample->UserId();
    const QString password = _client.sample->Password();
    ModalAnswerer answer(
        [user, password](QWidget* modal, int count) {
          if (count == 1) FillLogon(modal, user, "wrong");
          if (count == 2) Press(modal, QMessageBox::Ok);
          if (count == 3) FillLogon(modal, user, password);
        },
        "logon-step");
    _main->m_file_general_Click(0);
    const QList<zelguitest::SeenModal> seen = answer.Seen();
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen[0].objectName, QString("logonDialog"));
    QCOMPARE(seen[1].text, fu_getMessageText(5237));   // the table's text for 103
    QVERIFY(!seen[1].text.isEmpty());
    QCOMPARE(seen[1].icon, int(QMessageBox::Critical));
    QCOMPARE(seen[2].objectName, QString("logonDialog"));

    ZelWfsExecutionService* service = _main->OrvaneCtrl()->ExecutionService(0);
    QVERIFY(service->IsLoggedOn());
    QCOMPARE(_main->StatusPanel1(), QString("Program Execution Agent successfully started"));
    QVERIFY(_client.sample->AgentPid() > 0);

    // The tree: the system, the person, and the person's lists as the service lists them.
    auto* tree = _main->Server()->controlObject()->findChild<QTreeView*>();
    QTRY_VERIFY(tree->model()->rowCount() == 1);
    const QStringList texts = TreeTexts(tree->model());
    QCOMPARE(texts.value(0), QString("SAMPLE"));
    QVERIFY(texts.value(1).contains("(USER0)"));
    for (ZelWfsListKind kind : {ZelWfsListKind::WorkList, ZelWfsListKind::ProcessInstanceList,
                                ZelWfsListKind::ProcessTemplateList}) {
      ZelWfsListArray& lists = service->Lists(kind);
      QVERIFY(lists.Count() > 0);
      for (int32_t i = 0; i < lists.Count(); ++i) {
        QVERIFY2(texts.contains(QString(6, u' ') + QString::fromStdString(lists.Item(i)->Name())),
                 lists.Item(i)->Name().c_str());
      }
    }
    _main->resize(1000, 700);
    _main->Server()->resize(380, 600);
    zelguitest::Screenshot(_main.get(), "main-window-with-server-window");
  }

  void openObjectOfAListFillsTheSearchSlots() {
    auto* tree = _main->Server()->controlObject()->findChild<QTreeView*>();
    QTRY_VERIFY(tree->model()->rowCount() == 1);
    QSignalSpy opened(_main->Server()->controlObject(), &ZelExecutionServiceCtrl::OpenObject);
    // The first work list: service, person, work-list folder, its first list.
    const QModelIndex list = tree->model()->index(0, 0, tree->model()->index(0, 0, tree->model()->index(0, 0, tree->model()->index(0, 0))));
    QVERIFY(list.isValid());
    emit tree->activated(list);
    QCOMPARE(opened.size(), 1);
    const qint32 type = opened[0][1].toInt();
    QVERIFY(type == 10 || type == 11);
    QCOMPARE(opened[0][2].toString(), list.data().toString());
    QCOMPARE(frmServer::SearchSlots().name, list.data().toString());
    QCOMPARE(frmServer::SearchSlots().ownerType, type == 10 ? 1 : 3);
  }

  void unknownItemBox() {
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Ok); });
    _main->Server()->controlObject_OpenObject(0, 0, "anything");
    QCOMPARE(answer.Seen().size(), 1);
    QCOMPARE(answer.Seen()[0].text, QString("Unknown item"));
    QCOMPARE(answer.Seen()[0].title, QString("Error Message"));
  }

  void exitLogsOffAndEndsTheAgent() {
    const qint64 agent = _client.sample->AgentPid();
    QVERIFY(agent > 0);
    ModalAnswerer answer([](QWidget* modal, int) { Press(modal, QMessageBox::Yes); });
    QVERIFY(_main->ExitDialogue());
    QTRY_VERIFY(!zelclientsample::ProcessAlive(agent));
    QCOMPARE(_main->OrvaneCtrl()->ExecutionServiceCount(), 0);
  }
};

QTEST_MAIN(ClientLogonTest)
#include "client_logon_qtest.moc"
