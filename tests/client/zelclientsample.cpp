/*
 * Builds a sample runtime database in a temporary directory with mksample.sh, then uses zelreg to
 * write a registry file that names it as the default configuration. Every outside command goes
 * through Run, which stores the failing command line and its standard error in _szError, so Ready
 * tells whether setup worked. Sql writes statements to a script in the same directory and runs
 * zelsql on it. AgentPid and ProcessAlive read /proc to find this process's zelpea child and to
 * tell whether a pid still runs. StartLoggedOn starts the client with the sample's credentials and
 * waits until its server tree has rows.
 */
#include "zelclientsample.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QTest>
#include <QTreeView>

#include "frmRuntimeClient.hpp"
#include "frmServer.hpp"
#include "modRuntimeClient.hpp"
#include "zelctl.hpp"
#include "zelguitest.hpp"

namespace zelclientsample {

namespace {
constexpr const char* kConfigKey = "Software\\Halvard\\Orvane\\3.2\\Configuration";
constexpr const char* kInstallationKey = "Software\\Halvard\\Orvane\\3.2\\Installation";
}  // namespace

Sample::Sample(const QString& language, int rows) {
  const QString bin = zelguitest::BinDir();
  const QString database = _dir.filePath("rt330");
  const QString registry = _dir.filePath("registry.reg");
  // These are set in this process's environment, so the zelreg runs below inherit them, and so
  // does a client started later in this process.
  qputenv("ZEL_REGISTRY_FILE", registry.toLocal8Bit());
  qputenv("ZEL_PEA_PROGRAM", (bin + "/zelpea").toLocal8Bit());
  qunsetenv("ZEL_DEFAULT_CONFIGURATION");
  qunsetenv("ZEL_REGISTRY_ROOT");
  const QString zelreg = bin + "/zelreg";
  const QString config = QString::fromLatin1(kConfigKey);
  // The || chain stops at the first failing command, and the constructor then returns with
  // _szError set, before any language is written.
  if (!Run(QStringLiteral(ZEL_SOURCE_DIR "/platform/sql/mksample.sh"),
           {"--level", "330", "--rows", QString::number(rows), "--dir", database, "--bin", bin}) ||
      !Run(zelreg, {"-f", registry, "set", config, "DefaultConfigurationID", Configuration()}) ||
      !Run(zelreg, {"-f", registry, "set", config + "\\" + Configuration(), "RTDatabase", database}) ||
      !Run(zelreg, {"-f", registry, "set", config + "\\" + Configuration(), "RTDatabaseUserID", "OMBRA"}) ||
      !Run(zelreg, {"-f", registry, "set-password", config + "\\" + Configuration(), "RTDatabasePassword", "ombra"})) {
    return;
  }
  // An empty language writes no Language value; if this command fails, it still sets _szError, so
  // Ready turns false.
  if (!language.isEmpty()) {
    Run(zelreg, {"-f", registry, "set", QString::fromLatin1(kInstallationKey), "Language", language});
  }
}

bool Sample::Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // A run that takes longer than two minutes, crashes or exits nonzero is a failure, recorded as
  // "program args: stderr".
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    _szError = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
  }
  return true;
}

bool Sample::Sql(const QString& statements) {
  QFile script(_dir.filePath("statements.sql"));
  // Truncate makes each call run only its own statements, never those of an earlier call.
  if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate) || script.write(statements.toUtf8()) < 0) return false;
  script.close();
  // The password lives in the environment only while zelsql runs; the child inherits it there.
  qputenv("ZELSQL_PASSWORD", "ombra");
  const bool ok = Run(zelguitest::BinDir() + "/zelsql", {"-q", "OMBRA@" + _dir.filePath("rt330"), script.fileName()});
  qunsetenv("ZELSQL_PASSWORD");
  return ok;
}

// mksample.sh's persons USER0..USER9 log on with this password; USER0 has lists of
// every kind, public and private.
QString Sample::UserId() const { return QStringLiteral("USER0"); }
QString Sample::Password() const { return QStringLiteral("orvane"); }

qint64 Sample::AgentPid() const {
  const QString self = QString::number(QCoreApplication::applicationPid());
  for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly)) continue;
    // pid (comm) state ppid ...
    const QString text = QString::fromLatin1(stat.readAll());
    // The search starts from the last ')' because the command name may itself hold spaces or
    // parentheses; for "123 (zelpea) S 456 ...", mid(close + 2) gives fields "S", "456", so
    // fields[1] is the parent pid.
    const qsizetype close = text.lastIndexOf(u')');
    const QStringList fields = text.mid(close + 2).split(u' ');
    // A match needs both the zelpea command name and this test process as its parent.
    if (text.contains(QLatin1String("(zelpea)")) && fields.value(1) == self) return entry.toLongLong();
  }
  return -1;
}

bool ProcessAlive(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  // A child that ended but was not yet reaped is gone as a program.
  const QString text = QString::fromLatin1(stat.readAll());
  // Same parsing: the field after ") " is the state letter, and 'Z' marks a child that has ended
  // but has not been reaped.
  return !text.mid(text.lastIndexOf(u')') + 2).startsWith(u'Z');
}

}  // namespace zelclientsample

namespace zelclientsample {

bool StartLoggedOn(const Sample& sample, std::unique_ptr<frmRuntimeClient>& main) {
  if (modRuntimeClient::fu_start({"/U", sample.UserId(), "/P", sample.Password()}, zelguitest::BinDir(), main) !=
      modRuntimeClient::kRunning) {
    return false;
  }
  if (!QTest::qWaitForWindowExposed(main.get())) return false;
  auto* tree = main->Server()->controlObject()->findChild<QTreeView*>();
  // Waits with qWaitFor's default timeout; returns false if the tree never gets a row.
  return QTest::qWaitFor([tree] { return tree->model()->rowCount() > 0; });
}

// The settings object is made first, so its environment and application names are in place before
// the sample's commands run.
void ClientFixture::Prepare(const QString& language) {
  settings = std::make_unique<zelguitest::IsolatedSettings>();
  sample = std::make_unique<Sample>(language);
}

}  // namespace zelclientsample
