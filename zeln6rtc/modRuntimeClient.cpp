// modRuntimeClient: main() and the start-up steps, in their order.
#include "modRuntimeClient.hpp"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>

#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "modGeneral.hpp"
#include "modResourceConstants.hpp"
#include "zelctl.hpp"
#include "zelkernn.h"

using namespace modGeneral;
using namespace modResourceConstants;

namespace modRuntimeClient {

namespace {

// 1 ends start-up after the /Y configuration fails its check; 2 when start-up ended without a main
// window.
constexpr int kExitConfiguration = 1;
constexpr int kExitError = 2;

// Taken from /U and /P; either is empty when its switch is absent.
struct Logon {
  QString userId;
  QString password;
};

// A help collection beside the program, or in ../share/orvane from there (installed);
// empty when neither holds it.
QString FindHelpFile(const QString& programDir, const QString& name) {
  // The program's folder is tried first, so a collection beside the program is used before an
  // installed one.
  for (const QString& dir : {programDir, programDir + QStringLiteral("/../share/orvane")}) {
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo::exists(path)) return QDir::cleanPath(path);
  }
  return QString();
}

// The language, the help collection's name, the message resource.
void SetUpLanguage(const QString& programDir) {
  ClientState& state = State();
  state.language = fu_getLanguage();
  QString help = FindHelpFile(programDir, fu_helpFileName(state.language));
  // A language without a help collection of its own is helped in English.
  if (help.isEmpty()) help = FindHelpFile(programDir, fu_helpFileName(QString()));
  // With neither collection found, a path beside the program is still set, so helpFile is never
  // empty.
  if (help.isEmpty()) help = QDir(programDir).filePath(fu_helpFileName(QString()));
  state.helpFile = help;
  // The catalog name is "zeln6" plus the installation's language code, e.g. zeln6enu.cat; it is
  // opened before any window is loaded in fu_start.
  ZelResOpen("zeln6");
}

// The main window, loaded but not shown.
void LoadMainWindow(std::unique_ptr<frmRuntimeClient>& main) {
  main = std::make_unique<frmRuntimeClient>();
  main->setWindowTitle(fu_getMessageText(RES_CLIENT_TITLE));
  main->setWindowState(Qt::WindowNoState);
}

// The configuration of "/Y"; false when its check fails.
bool SelectConfiguration(const QString& commandLine, frmRuntimeClient& main) {
  const QString configuration = fu_switchValue(commandLine, u'Y');
  if (configuration.isEmpty()) return true;
  // The configuration is made current before it is checked.
  ZelPrfCurrentConfig(configuration.toLocal8Bit().constData());
  if (main.OrvaneCtrl()->CheckConfiguration(configuration) == ZelWfsRc::kOk) return true;
  // fu_start then returns exit code 1 without showing any window.
  fu_showReturnCode(ZelWfsRc::kConfigurationInvalid, QString(), QString());
  return false;
}

// The placement of the main window, the server window loaded, the main window
// centred and shown.
frmServer* ShowMainWindow(frmRuntimeClient& main) {
  // The stored placement is applied first; the move below then replaces its position, so only size
  // and state are kept.
  fu_getFormSettings(&main, QString());
  auto* server = new frmServer(&main);
  main.SetServer(server);
  server->setWindowTitle(fu_getMessageText(RES_TREE_VIEW));
  const QRect screen = main.screen()->availableGeometry();
  const QRect frame = main.frameGeometry();
  // On a screen at 0,0 of 1920x1040 with an 800x600 frame, the window moves to 560,220.
  main.move(screen.left() + (screen.width() - frame.width()) / 2, screen.top() + (screen.height() - frame.height()) / 2);
  main.show();
  return server;
}

// The server window shown, its control connected and logging on.
void ShowServerAndLogOn(frmRuntimeClient& main, frmServer& server, const Logon& logon) {
  // Startup comes before the placement and show; the connection to the main window's control is
  // made only after show, and logon last.
  ZelExecutionServiceCtrl* control = server.controlObject();
  control->Startup(QCoreApplication::applicationName());
  fu_getFormSettings(&server, QString());
  server.show();
  control->ConnectApi(main.OrvaneCtrl());
  control->setFocus();
  control->Logon(0, logon.userId, logon.password);
}

}  // namespace

// For "/U= bob /Ubob" the first hit has only blanks after "=", so its value is empty and the
// search goes on to give "bob".
QString fu_commandSwitch(const QString& commandLine, const QString& option) {
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = commandLine.indexOf(option, from, Qt::CaseInsensitive);
    if (at < 0) return QString();
    from = at + option.size();
    // A hit inside a word, as in "a/Y", is not a switch.
    if (at > 0 && !commandLine[at - 1].isSpace()) continue;
    qsizetype start = from;
    // Only one separator is skipped, so "/Y  x" gives an empty value here.
    if (start < commandLine.size() &&
        (commandLine[start] == u'=' || commandLine[start] == u':' || commandLine[start] == u' ')) {
      ++start;
    }
    qsizetype end = start;
    while (end < commandLine.size() && !commandLine[end].isSpace()) ++end;
    if (end > start) return commandLine.mid(start, end - start);
  }
}

QString fu_switchValue(const QString& commandLine, QChar letter) {
  // "-X" is looked at only when "/X" gives nothing.
  QString value = fu_commandSwitch(commandLine, QStringLiteral("/") + letter);
  if (value.isEmpty()) value = fu_commandSwitch(commandLine, QStringLiteral("-") + letter);
  return value.trimmed();
}

// exitCode stays kRunning unless step 5 fails or the main window was never made; a failure caught
// by fu_trap after step 4 still returns kRunning with main set.
int fu_start(const QStringList& arguments, const QString& programDir, std::unique_ptr<frmRuntimeClient>& main) {
  int exitCode = kRunning;
  fu_trap("main", [&] {
    // Arguments are joined with single blanks, so a value containing blanks is cut at its first
    // blank.
    const QString commandLine = arguments.join(u' ');
    fu_readSwitches();                                               // 1
    SetUpLanguage(programDir);                                       // 2, 3
    // Set before any window is created, so every window is laid out right to left.
    if (fu_isHebrew()) QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    LoadMainWindow(main);                                            // 4
    if (!SelectConfiguration(commandLine, *main)) {                  // 5
      exitCode = kExitConfiguration;
      return;
    }
    const Logon logon{fu_switchValue(commandLine, u'U'), fu_switchValue(commandLine, u'P')};   // 6
    frmServer* server = ShowMainWindow(*main);                       // 7
    ShowServerAndLogOn(*main, *server, logon);                       // 8
    main->SetStatusPanel1(QStringLiteral(" "));                     // 9
  });
  // main is empty only if fu_trap caught a failure before or during step 4.
  if (exitCode == kRunning && !main) exitCode = kExitError;
  return exitCode;
}

}  // namespace modRuntimeClient

#ifndef ZELN6RTC_NO_MAIN
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName(QLatin1String(modGeneral::kOrganization));
  QCoreApplication::setApplicationName(QLatin1String(modGeneral::kApplication));
  QStringList arguments = QCoreApplication::arguments();
  // fu_start expects the arguments without the program's name.
  arguments.removeFirst();
  // Declared after the application so the main window is destroyed before it.
  std::unique_ptr<frmRuntimeClient> main;
  const int exitCode = modRuntimeClient::fu_start(arguments, QCoreApplication::applicationDirPath(), main);
  // A start-up that ended the program exits without entering the event loop.
  if (exitCode != modRuntimeClient::kRunning) return exitCode;
  return QApplication::exec();
}
#endif
