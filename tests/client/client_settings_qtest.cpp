// Window settings: the three routines of modGeneral and the start-up switches, on the
// client's real windows in a real settings store (a temporary XDG_CONFIG_HOME).
#include <QMdiArea>
#include <QSettings>
#include <QtTest>

#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "modGeneral.hpp"
#include "zelguitest.hpp"

using namespace modGeneral;

namespace {

// A list window as the settings routines see one: its name and its control's view.
class ListWindowFixture final : public QMdiSubWindow, public ZelViewHolder {
 public:
  // Named as a work-list window so fu_formSection gives it a "Startup frmWorkList@" section;
  // ZelViewHolder lets the routines read and write view.
  ListWindowFixture() { setObjectName(QStringLiteral("frmWorkList")); setWidget(new QWidget); }
  int ControlView() const override { return view; }
  void SetControlView(int v) override { view = v; }
  // Starts at 1. Tests set it directly to see whether a restore changed it.
  int view = 1;
};

// Each call opens a new QSettings on the same user-scope store, so one object's writes are seen by
// the next once it is synced or destroyed.
QSettings Store() { return QSettings(QSettings::UserScope, kOrganization, kApplication); }

// Replaces a whole section: removing it first drops keys left by an earlier slot that values does
// not name. The writes are flushed when store is destroyed at the end.
void WriteSection(const QString& section, const QMap<QString, QString>& values) {
  QSettings store = Store();
  store.remove(section);
  store.beginGroup(section);
  for (auto it = values.cbegin(); it != values.cend(); ++it) store.setValue(it.key(), it.value());
}

// Builds a complete placement section. Note that top comes before left here but after it in QRect:
// Placement(2, 11, 22, 260, 190) restores as QRect(22, 11, 260, 190).
QMap<QString, QString> Placement(int state, int top, int left, int width, int height) {
  return {{"WindowState", QString::number(state)}, {"Top", QString::number(top)},
          {"Left", QString::number(left)},         {"Width", QString::number(width)},
          {"Height", QString::number(height)}};
}

}  // namespace

class ClientSettingsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<zelguitest::IsolatedSettings> _settings;
  std::unique_ptr<frmRuntimeClient> _main;
  // Both windows end up owned by _main, so these pointers are valid only until cleanupTestCase.
  frmServer* _server = nullptr;
  ListWindowFixture* _list = nullptr;

 private slots:
  void initTestCase() {
    // Created before any window, so every QSettings in this test points into the temporary store.
    _settings = std::make_unique<zelguitest::IsolatedSettings>();
    _main = std::make_unique<frmRuntimeClient>();
    _server = new frmServer(_main.get());
    _main->SetServer(_server);
    _list = new ListWindowFixture;
    _main->mdiArea()->addSubWindow(_list);
    _main->show();
    _server->show();
    _list->show();
    QVERIFY(QTest::qWaitForWindowExposed(_main.get()));
  }
  void cleanupTestCase() { _main.reset(); }

  // Runs before each slot: windows return to their normal state and known geometries, and the
  // whole store is cleared, so no slot sees another's sections.
  void init() {
    for (QWidget* w : std::initializer_list<QWidget*>{_main.get(), _server, _list}) w->showNormal();
    _server->setGeometry(5, 5, 200, 150);
    _list->setGeometry(15, 15, 220, 160);
    QSettings store = Store();
    store.clear();
  }

  void sectionNames() {
    // The main window's section has no '@' and ignores the suffix. Child windows get '@' followed
    // by the suffix, even an empty one.
    QCOMPARE(fu_formSection(_main.get(), "ignored"), QString("Startup frmRuntimeClient"));
    QCOMPARE(fu_formSection(_server, ""), QString("Startup frmServer@"));
    QCOMPARE(fu_formSection(_list, "ADMIN@SAMPLE Public"), QString("Startup frmWorkList@ADMIN@SAMPLE Public"));
    QWidget other;
    other.setObjectName("frmAbout");
    // A window the routines do not know has no section. Storing it writes nothing, and restoring
    // it still returns true.
    QCOMPARE(fu_formSection(&other, ""), QString());
    fu_setFormSettings(&other, "");
    QVERIFY(Store().allKeys().isEmpty());
    QVERIFY(fu_getFormSettings(&other, ""));
  }

  void storeAndRestoreChild() {
    _list->setWindowTitle(QString());   // an empty caption is not stored: it would void the section
    _list->setGeometry(30, 40, 250, 180);
    _list->view = 3;
    // Suffix "K" gives the section "Startup frmWorkList@K"; WindowState 0 below is the normal
    // state.
    fu_setFormSettings(_list, "K");
    QSettings store = Store();
    store.beginGroup("Startup frmWorkList@K");
    QCOMPARE(store.value("WindowState").toString(), QString("0"));
    QCOMPARE(store.value("Left").toString(), QString("30"));
    QCOMPARE(store.value("Top").toString(), QString("40"));
    QCOMPARE(store.value("Width").toString(), QString("250"));
    QCOMPARE(store.value("Height").toString(), QString("180"));
    QCOMPARE(store.value("Name").toString(), QString("frmWorkList"));
    QCOMPARE(store.value("View").toString(), QString("3"));
    QVERIFY(!store.contains("Caption"));
    // Moving the window and clearing view before the restore proves that both come back from the
    // store.
    _list->setGeometry(0, 0, 100, 100);
    _list->view = 0;
    QVERIFY(fu_getFormSettings(_list, "K"));
    QCOMPARE(_list->geometry(), QRect(30, 40, 250, 180));
    QCOMPARE(_list->view, 3);
  }

  void storingMaximizedWritesNormalPlacement() {
    // The stored numbers are this normal placement, set before maximising, together with
    // WindowState 2. Storing leaves the window maximised.
    _server->setGeometry(12, 14, 240, 170);
    _server->showMaximized();
    QVERIFY(_server->isMaximized());
    fu_setFormSettings(_server, "");
    QSettings store = Store();
    store.beginGroup("Startup frmServer@");
    QCOMPARE(store.value("WindowState").toString(), QString("2"));
    QCOMPARE(store.value("Left").toString(), QString("12"));
    QCOMPARE(store.value("Top").toString(), QString("14"));
    QCOMPARE(store.value("Width").toString(), QString("240"));
    QCOMPARE(store.value("Height").toString(), QString("170"));
    QVERIFY(_server->isMaximized());
    QVERIFY(!store.contains("View"));   // not a list window
  }

  void maximizedChildComesBackNormalMainMaximized() {
    // A child stored as maximised (2) comes back normal at its stored placement. The main window
    // with the same state is maximised.
    WriteSection("Startup frmServer@", Placement(2, 11, 22, 260, 190));
    QVERIFY(fu_getFormSettings(_server, ""));
    QVERIFY(!_server->isMaximized());
    QCOMPARE(_server->geometry(), QRect(22, 11, 260, 190));
    WriteSection("Startup frmRuntimeClient", Placement(2, 30, 40, 800, 600));
    QVERIFY(fu_getFormSettings(_main.get(), ""));
    QVERIFY(_main->windowState() & Qt::WindowMaximized);
  }

  // Only "1" restores minimised; any other value, even one out of range, gives the normal state.
  void restoredStates_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("7 is normal") << "7" << false;
    QTest::newRow("-1 is normal") << "-1" << false;
    QTest::newRow("1 is minimized") << "1" << true;
    QTest::newRow("0 is normal") << "0" << false;
  }
  void restoredStates() {
    QFETCH(QString, stored);
    QFETCH(bool, minimized);
    auto values = Placement(0, 11, 22, 260, 190);
    values["WindowState"] = stored;
    WriteSection("Startup frmServer@", values);
    // Minimising first shows that a restore with a state other than 1 actively brings the window
    // back to normal.
    _server->showMinimized();
    QVERIFY(fu_getFormSettings(_server, ""));
    QCOMPARE(_server->isMinimized(), minimized);
    QVERIFY(!_server->isMaximized());
  }

  // A missing key, a non-numeric value or an empty value must each make the whole restore fail.
  void incompleteOrBadSectionsChangeNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");   // "" with an empty name: the key is removed
    QTest::newRow("no Height") << "Height" << "";
    QTest::newRow("Top not numeric") << "Top" << "abc";
    QTest::newRow("empty value") << "Width" << "(empty)";
  }
  void incompleteOrBadSectionsChangeNothing() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    auto values = Placement(0, 11, 22, 260, 190);
    // An empty value in the data means drop the key, while the marker "(empty)" stores an empty
    // string.
    if (value.isEmpty()) values.remove(name);
    else values[name] = value == "(empty)" ? QString() : value;
    WriteSection("Startup frmServer@", values);
    const QRect before = _server->geometry();
    // The restore returns false and the geometry is unchanged, so no part of a bad section is
    // applied.
    QVERIFY(!fu_getFormSettings(_server, ""));
    QCOMPARE(_server->geometry(), before);
  }

  // The section holds Caption, an unknown key and View, yet the restore applies only the server
  // window's placement.
  void unknownNamesAndCaptionAreIgnored() {
    auto values = Placement(0, 11, 22, 260, 190);
    values["Caption"] = "old caption";
    values["Colour"] = "blue";
    values["View"] = "2";   // not read for the server window
    WriteSection("Startup frmServer@", values);
    const QString caption = _server->windowTitle();
    QVERIFY(fu_getFormSettings(_server, ""));
    QCOMPARE(_server->windowTitle(), caption);
    QCOMPARE(_server->geometry(), QRect(22, 11, 260, 190));
  }

  void deleteRemovesOnlyItsSection() {
    WriteSection("Startup frmServer@", Placement(0, 1, 2, 300, 200));
    WriteSection("Startup frmWorkList@K", Placement(0, 1, 2, 300, 200));
    // Only the section for this window and suffix goes; the work-list section with the same
    // contents stays.
    fu_deleteFormSetting(_server, "");
    QSettings store = Store();
    QVERIFY(!store.childGroups().contains("Startup frmServer@"));
    QVERIFY(store.childGroups().contains("Startup frmWorkList@K"));
  }

  // A null QString means the key is not written. Only exact upper-case Y or N counts: Close
  // defaults to N and OpenWorklists to Y, so "y", "n", "Yes" and "No" act as if absent.
  void switches_data() {
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("openWorkLists");
    QTest::addColumn<QString>("expectedClose");
    QTest::addColumn<QString>("expectedOpen");
    QTest::newRow("absent") << QString() << QString() << "N" << "Y";
    QTest::newRow("lower-case y and n") << "y" << "n" << "N" << "Y";
    QTest::newRow("Y and N") << "Y" << "N" << "Y" << "N";
    QTest::newRow("other") << "Yes" << "No" << "N" << "Y";
  }
  void switches() {
    QFETCH(QString, close);
    QFETCH(QString, openWorkLists);
    QFETCH(QString, expectedClose);
    QFETCH(QString, expectedOpen);
    {
      QSettings store = Store();
      // isNull, not isEmpty, decides whether the key is written, so the "absent" row leaves both
      // keys out.
      if (!close.isNull()) store.setValue("Lists/Close", close);
      if (!openWorkLists.isNull()) store.setValue("Logon/OpenWorklists", openWorkLists);
      // Template lists are set to N and instance lists never written, checking a set key and a
      // defaulted one in every row.
      store.setValue("Logon/OpenProcessTemplateLists", "N");
    }
    // The switches are read into the shared State(), which the checks below inspect.
    fu_readSwitches();
    QCOMPARE(State().closeLists, expectedClose);
    QCOMPARE(State().openWorkLists, expectedOpen);
    QCOMPARE(State().openInstanceLists, QString("Y"));
    QCOMPARE(State().openTemplateLists, QString("N"));
  }

  // The locale rule of the fonts: Linux locale, locale id, character set.
  void localeCharacterSets_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("lcid");
    QTest::addColumn<int>("charSet");
    QTest::newRow("zh_TW") << "zh_TW" << 1028 << 136;
    QTest::newRow("he_IL") << "he_IL" << 1037 << 177;
    QTest::newRow("ja_JP") << "ja_JP" << 1041 << 128;
    QTest::newRow("ko_KR") << "ko_KR" << 1042 << 129;
    QTest::newRow("tr_TR") << "tr_TR" << 1055 << 162;
    QTest::newRow("zh_CN") << "zh_CN" << 2052 << 134;
    QTest::newRow("en_US") << "en_US" << 1033 << 1;
    // de_DE maps to locale id 0, which still gives character set 1, the same as en_US.
    QTest::newRow("de_DE") << "de_DE" << 0 << 1;
  }
  void localeCharacterSets() {
    QFETCH(QString, locale);
    QFETCH(int, lcid);
    QFETCH(int, charSet);
    // Checking both steps separately tells a wrong locale id apart from a wrong character set.
    QCOMPARE(fu_lcidOfLocale(QLocale(locale)), lcid);
    QCOMPARE(fu_charSetOfLcid(lcid), charSet);
  }
};

QTEST_MAIN(ClientSettingsTest)
#include "client_settings_qtest.moc"
