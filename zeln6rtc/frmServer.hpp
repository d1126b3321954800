// frmServer: the server window. It hosts the execution-service control, which shows the
// logged-on services and their lists and performs the logon; it is minimized, never
// closed, before the program ends.
#ifndef FRMSERVER_HPP
#define FRMSERVER_HPP

#include "clsChildWindow.hpp"

class frmRuntimeClient;
class ZelExecutionServiceCtrl;
class ZelWfsExecutionService;

// The search slots shared with the list windows: the list an open-object event asks for.
struct clsSearchSlots {
  ZelWfsExecutionService* service = nullptr;
  QString name;
  qint32 ownerType = 0;
  qint16 found = 0;
};

class frmServer final : public clsChildWindow {
  Q_OBJECT
 public:
  // Loads the window into the main window's area.
  explicit frmServer(frmRuntimeClient* main);

  ZelExecutionServiceCtrl* controlObject() const { return _pControl; }
  static clsSearchSlots& SearchSlots();

 public slots:
  void controlObject_Activate();
  void controlObject_GotFocus();
  void controlObject_OpenObject(qint32 serviceIndex, qint32 typeCode, const QString& name);
  void controlObject_ReturnCode(qint32 code, const QString& text1, const QString& text2);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void OpenListWindow(const char* windowName);

  frmRuntimeClient* _pMain;
  ZelExecutionServiceCtrl* _pControl;
  bool _bActivating = false;
};

#endif
