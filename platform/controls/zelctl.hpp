// zelctl.hpp: the hosted controls of the runtime client, as interfaces of ours.
//
// The client creates every control by its prog id through ZelCreateControl and speaks to
// it only through these classes, so another implementation can be put in without
// touching the client. Events are Qt signals. The controls know nothing of the client's
// windows.
#ifndef ZELCTL_HPP
#define ZELCTL_HPP

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "zelwfs.hpp"

// Prog ids.
inline constexpr const char* kZelProgIdOrvane = "zelOrvaneLib.OrvaneCtrl";
inline constexpr const char* kZelProgIdBvbci = "ZelbVbasicInterfaceLib.zelbvbci";
inline constexpr const char* kZelProgIdExecutionService =
    "zelOrvaneExecutionServiceLib.ExecutionServiceCtrl";

// The main API control: configuration check, the execution-service array, shut-down.
class ZelOrvaneCtrl : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // 0 when the configuration exists and names a runtime database, else a return code.
  virtual qint32 CheckConfiguration(const QString& name) = 0;
  // The execution service of a configuration ("" the current one), added on first use.
  virtual qint32 Connect(const QString& configuration, qint32* index) = 0;
  virtual qint32 ExecutionServiceCount() const = 0;
  virtual ZelWfsExecutionService* ExecutionService(qint32 index) const = 0;
  // Index of a service in the array, -1 when it is not there.
  virtual qint32 IndexOf(const ZelWfsExecutionService* service) const = 0;
  virtual void Shutdown() = 0;

 signals:
  void NewExecutionService(qint32 index);
  void ExecutionServiceRemove(qint32 index);
};

// Message formatting over the resource catalog, and trace output.
class ZelBvbci : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Text of message `number` with %1$s .. %7$s replaced by texts; texts the message does
  // not place are appended, each after a blank.
  virtual QString MessageFormat(qint32 number, const QStringList& texts) const = 0;
  // One trace record (component mask, category mask) naming the procedure.
  virtual void Trace(quint32 componentMask, quint32 categoryMask, const QString& procedure,
                     const QString& text) const = 0;
};

// The execution-service control: the tree of logged-on services, their persons and
// lists; the logon dialogue and logon.
class ZelExecutionServiceCtrl : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // The start-up call: the control restores what it keeps under the program's name.
  virtual void Startup(const QString& programName) = 0;
  // The settings-key call: stores what the control keeps under the program's name; with
  // a caption, that of a list window about to open (marked by ListWindowOpened(true)).
  virtual void SettingsKey(const QString& programName, const QString& caption = QString()) = 0;
  virtual void ListWindowOpened(bool opened) = 0;
  virtual void ConnectApi(ZelOrvaneCtrl* api) = 0;
  // Asks for user id and password and logs on; repeats after a failure until cancelled.
  virtual void LogonDialog() = 0;
  // Logs on to the current configuration's service. An empty password opens the logon
  // dialogue with the user id filled in. Returns 0 or the return code of the logon
  // (-1 when the dialogue was cancelled).
  virtual qint32 Logon(qint32 mode, const QString& userId, const QString& password) = 0;

 signals:
  void Activate();
  void FocusWanted();
  // A list chosen in the tree: the service's index in the API's array, the type code
  // (4/5 template lists, 7/8 instance lists, 10/11 work lists; public/private) and name.
  void OpenObject(qint32 serviceIndex, qint32 typeCode, const QString& name);
  // A workflow call failed: its return code and two texts for the error box.
  void ReturnCode(qint32 code, const QString& text1, const QString& text2);
};

// Creates the control of a prog id, owned by parent; null for an unknown prog id.
QObject* ZelCreateControl(const QString& progId, QWidget* parent);

template <class T>
T* ZelCreateControlAs(const QString& progId, QWidget* parent) {
  QObject* control = ZelCreateControl(progId, parent);
  T* typed = qobject_cast<T*>(control);
  if (!typed) delete control;
  return typed;
}

#endif
