// frmProcessMonitor: the window of one process monitor. It hosts the monitor control,
// refreshes it on its timer, and opens block activities in monitors of their own.
#ifndef FRMPROCESSMONITOR_HPP
#define FRMPROCESSMONITOR_HPP

#include <QList>
#include <memory>

#include "clsChildWindow.hpp"
#include "zelwfs.hpp"

class QMenu;
class QTimer;
class clsMonitor;
class frmRuntimeClient;
class ZelMonitorCtrl;

class frmProcessMonitor final : public clsChildWindow {
  Q_OBJECT
 public:
  frmProcessMonitor(frmRuntimeClient* main, clsMonitor* handle);

  ZelMonitorCtrl* controlObject() const { return _pControl; }
  QTimer* RefreshTimer() const { return _pRefreshTimer; }
  // The monitors of block activities opened from this window.
  const QList<std::shared_ptr<clsMonitor>>& Monitors() const { return _monitors; }
  // The pop-up of an activity ("MonitorActivity"), its items in the control's context menu.
  QMenu* mnuMonitorActivity() const { return _pActivityMenu; }
  // The handle lets the window go (it terminates itself).
  void DetachHandle() { _pHandle = nullptr; }

 public slots:
  void RefreshTimer_Timer();
  void controlObject_BlockActivityDoubleClick(const ZelWfsActivity& activity);
  void controlObject_DoActivityEnter(const ZelWfsActivity& activity);
  void controlObject_OpenActivity(const ZelWfsActivity& activity);
  void controlObject_ProgressBegin();
  void controlObject_ProgressEnd();
  void controlObject_Error(qint32 code);
  void mnuMonitorActivityStaff_Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void OpenSubMonitor(const ZelWfsActivity& activity);

  frmRuntimeClient* _pMain;
  clsMonitor* _pHandle;
  ZelMonitorCtrl* _pControl;
  QTimer* _pRefreshTimer;
  QMenu* _pActivityMenu = nullptr;
  QList<std::shared_ptr<clsMonitor>> _monitors;
};

#endif
