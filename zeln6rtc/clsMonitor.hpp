// clsMonitor: the handle of one process monitor window. List windows and monitor
// windows keep collections of handles, so that a second request for the same instance
// (or block activity) brings the open window forward instead of opening another.
#ifndef CLSMONITOR_HPP
#define CLSMONITOR_HPP

#include <QPointer>
#include <QString>
#include <memory>
#include <stdexcept>

#include "zelwfs.hpp"

class frmProcessMonitor;
class frmRuntimeClient;
class ZelOrvaneCtrl;

// Obtaining an instance or its monitor failed: the service's return code, and the
// names the error box shows with it.
class clsMonitorError : public std::runtime_error {
 public:
  clsMonitorError(int32_t code, const QString& userName, const QString& objectName)
      : std::runtime_error("monitor"), code(code), userName(userName), objectName(objectName) {}
  int32_t code;
  QString userName;
  QString objectName;
};

class clsMonitor {
 public:
  // Creates the window (not shown) and reads the refresh rate of "Monitor"/"RefreshRate".
  explicit clsMonitor(frmRuntimeClient* main);
  ~clsMonitor();
  clsMonitor(const clsMonitor&) = delete;
  clsMonitor& operator=(const clsMonitor&) = delete;

  bool isValid() const { return _bValid; }
  void Refresh();
  void OpenActivity(const ZelWfsActivity& activity, std::shared_ptr<ZelWfsMonitor> monitor, ZelOrvaneCtrl* api,
                    ZelWfsExecutionService* es);
  void OpenProcess(const std::shared_ptr<ZelWfsProcessInstance>& pi, ZelOrvaneCtrl* api, ZelWfsExecutionService* es);
  void OpenItem(const std::shared_ptr<ZelWfsWorkItem>& item, ZelOrvaneCtrl* api, ZelWfsExecutionService* es);
  void terminate();
  ZelWfsExecutionService* executionService() const { return _pService; }
  QString userName() const { return _szUserName; }
  QString objectName() const { return _szObjectName; }

  // The monitored instance (dispatch id 20 of the monitor object); "" when none.
  QString InstanceId() const;
  frmProcessMonitor* window() const { return _pWindow; }
  // The window is closing by itself: terminate must not close it again.
  void ForgetWindow() { _pWindow = nullptr; }
  qint32 RefreshRate() const { return _lRefreshRate; }

 private:
  // The common tail of the three openings: connect, caption, show.
  void Show(ZelOrvaneCtrl* api);
  void KeepNames(ZelWfsExecutionService* es);

  frmRuntimeClient* _pMain;
  QPointer<frmProcessMonitor> _pWindow;
  std::shared_ptr<ZelWfsMonitor> _pMonitor;
  ZelWfsExecutionService* _pService = nullptr;
  qint32 _lRefreshRate = 0;
  bool _bValid = false;
  QString _szUserName;
  QString _szObjectName;
};

// "Monitor"/"RefreshRate" in milliseconds; 0 when absent or not a number.
qint32 fu_monitorRefreshRate();

#endif
