/*
 * Wraps the workflow API object as the local OrvaneCtrl: the constructor creates the API and
 * subscribes so that added and removed execution services become Qt signals, the destructor
 * unsubscribes before shutting it down, and the other methods convert names to the local 8-bit
 * encoding and pass them through.
 */
#include "zelctlorv.hpp"

ZelOrvaneCtrlLocal::ZelOrvaneCtrlLocal(QObject* parent)
    : ZelOrvaneCtrl(parent), _pApi(ZelWfsApi::Create()) {
  ZelWfsApiEvents events;
  events.newExecutionService = [this](int32_t index) { emit NewExecutionService(index); };
  events.executionServiceRemove = [this](int32_t index) { emit ExecutionServiceRemove(index); };
  // The id is kept so the destructor can unsubscribe this exact subscription.
  _lSubscription = _pApi->Subscribe(std::move(events));
}

ZelOrvaneCtrlLocal::~ZelOrvaneCtrlLocal() {
  // Receivers may be gone already: the services are dropped without events.
  _pApi->Unsubscribe(_lSubscription);
  _pApi->Shutdown();
}

qint32 ZelOrvaneCtrlLocal::CheckConfiguration(const QString& name) {
  return _pApi->CheckConfiguration(name.toLocal8Bit().toStdString());
}

qint32 ZelOrvaneCtrlLocal::Connect(const QString& configuration, qint32* index) {
  return _pApi->Connect(configuration.toLocal8Bit().toStdString(), index);
}

qint32 ZelOrvaneCtrlLocal::ExecutionServiceCount() const { return _pApi->Count(); }

ZelWfsExecutionService* ZelOrvaneCtrlLocal::ExecutionService(qint32 index) const {
  return _pApi->ExecutionService(index);
}

// Matches by Equals, not by pointer, so the first equal service wins; null or no match gives -1.
qint32 ZelOrvaneCtrlLocal::IndexOf(const ZelWfsExecutionService* service) const {
  if (!service) return -1;
  for (qint32 i = 0; i < _pApi->Count(); ++i) {
    const ZelWfsExecutionService* candidate = _pApi->ExecutionService(i);
    if (candidate && candidate->Equals(*service)) return i;
  }
  return -1;
}

void ZelOrvaneCtrlLocal::Shutdown() { _pApi->Shutdown(); }
