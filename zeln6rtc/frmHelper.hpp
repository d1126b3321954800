// frmHelper: the invisible event container of one execution service: its logon and
// logoff start and stop the program execution agent.
#ifndef FRMHELPER_HPP
#define FRMHELPER_HPP

#include <QObject>
#include <utility>
#include <vector>

#include "zelwfs.hpp"

class frmRuntimeClient;

class frmHelper final : public QObject {
  Q_OBJECT
 public:
  frmHelper(frmRuntimeClient* main, ZelWfsExecutionService* service);
  ~frmHelper() override;

  void Form_Load();
  bool AgentStarted() const { return _bAgentStarted; }

  ZelWfsExecutionService* m_ExecutionService;
  // The list arrays whose lists open windows; null where the start-up flag says "N".
  ZelWfsListArray* m_WLA = nullptr;
  ZelWfsListArray* m_PILA = nullptr;
  ZelWfsListArray* m_PTLA = nullptr;

 public slots:
  void executionService_LoggedOn();
  void executionService_LoggingOff(bool& cancel);
  // A list announced by one of the arrays: its window opens.
  void ListArray_NewList(ZelWfsListArray* lists, qint32 index);

 private:
  frmRuntimeClient* _pMain;
  int32_t _lSubscription = 0;
  // The list arrays' subscriptions that open list windows, by array.
  std::vector<std::pair<ZelWfsListArray*, int32_t>> _listSubscriptions;
  bool _bAgentStarted = false;
};

#endif
