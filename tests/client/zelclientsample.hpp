// zelclientsample: a sample runtime database for the client's tests, made by
// mksample.sh, with a registry file whose current configuration names it.
#ifndef ZELCLIENTSAMPLE_HPP
#define ZELCLIENTSAMPLE_HPP

#include <QString>
#include <QTemporaryDir>
#include <memory>

class frmRuntimeClient;
namespace zelguitest { class IsolatedSettings; }

namespace zelclientsample {

class Sample {
 public:
  // Makes the sample (a few rows) and points ZEL_REGISTRY_FILE at its registry file;
  // language: the installation language written there ("" writes none); rows: the
  // sample's size (300 and more give templates with block activities).
  explicit Sample(const QString& language = QString(), int rows = 40);
  bool Ready() const { return _szError.isEmpty(); }
  QString Error() const { return _szError; }
  QString Directory() const { return _dir.path(); }
  QString Configuration() const { return QStringLiteral("SAMPLE"); }
  QString UserId() const;
  QString Password() const;
  // Runs SQL statements on the sample as its owner through zelsql; false on a failure.
  bool Sql(const QString& statements);
  // Process id of the program execution agent running for the sample person, or -1.
  qint64 AgentPid() const;

 private:
  bool Run(const QString& program, const QStringList& arguments);
  QTemporaryDir _dir;
  QString _szError;
};

bool ProcessAlive(qint64 pid);

// Starts the client with the sample person's user id and password and waits until its
// main window shows and the tree holds the logged-on service. False if any of it fails.
bool StartLoggedOn(const Sample& sample, std::unique_ptr<frmRuntimeClient>& main);

// What a test of the running client holds: its own settings store, a sample, the client.
struct ClientFixture {
  // The store first, then the sample (with language as its installation language).
  void Prepare(const QString& language = QString());
  std::unique_ptr<zelguitest::IsolatedSettings> settings;
  std::unique_ptr<Sample> sample;
  std::unique_ptr<frmRuntimeClient> main;
};

}  // namespace zelclientsample

#endif
