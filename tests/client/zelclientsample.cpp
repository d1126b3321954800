#include "zelclientsample.hpp"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "zelguitest.hpp"

namespace zelclientsample {

namespace {
constexpr const char* kConfigKey = "Software\\Halvard\\Orvane\\3.2\\Configuration";
constexpr const char* kInstallationKey = "Software\\Halvard\\Orvane\\3.2\\Installation";
constexpr int kRows = 40;
}  // namespace

Sample::Sample(const QString& language) {
  const QString bin = zelguitest::BinDir();
  const QString database = _dir.filePath("rt330");
  const QString registry = _dir.filePath("registry.reg");
  qputenv("ZEL_REGISTRY_FILE", registry.toLocal8Bit());
  qunsetenv("ZEL_DEFAULT_CONFIGURATION");
  qunsetenv("ZEL_REGISTRY_ROOT");
  const QString zelreg = bin + "/zelreg";
  const QString config = QString::fromLatin1(kConfigKey);
  if (!Run(QStringLiteral(ZEL_SOURCE_DIR "/platform/sql/mksample.sh"),
           {"--level", "330", "--rows", QString::number(kRows), "--dir", database, "--bin", bin}) ||
      !Run(zelreg, {"-f", registry, "set", config, "DefaultConfigurationID", Configuration()}) ||
      !Run(zelreg, {"-f", registry, "set", config + "\\" + Configuration(), "RTDatabase", database}) ||
      !Run(zelreg, {"-f", registry, "set", config + "\\" + Configuration(), "RTDatabaseUserID", "OMBRA"}) ||
      !Run(zelreg, {"-f", registry, "set-password", config + "\\" + Configuration(), "RTDatabasePassword", "ombra"})) {
    return;
  }
  if (!language.isEmpty()) {
    Run(zelreg, {"-f", registry, "set", QString::fromLatin1(kInstallationKey), "Language", language});
  }
}

bool Sample::Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    _szError = program + " " + arguments.join(' ') + ": " + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
  }
  return true;
}

QString Sample::UserId() const { return QStringLiteral("ADMIN"); }
QString Sample::Password() const { return QStringLiteral("secret"); }

qint64 Sample::AgentPid() const { return -1; }

bool ProcessAlive(qint64 pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

}  // namespace zelclientsample
