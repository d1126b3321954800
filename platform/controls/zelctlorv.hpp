// zelctlorv: the local OrvaneCtrl, over the workflow service's API object.
#ifndef ZELCTLORV_HPP
#define ZELCTLORV_HPP

#include <memory>

#include "zelctl.hpp"

// Final, and owns its API object through a unique_ptr, so the API is destroyed with this control
// after the destructor's shutdown.
class ZelOrvaneCtrlLocal final : public ZelOrvaneCtrl {
  Q_OBJECT
 public:
  explicit ZelOrvaneCtrlLocal(QObject* parent);
  ~ZelOrvaneCtrlLocal() override;

  qint32 CheckConfiguration(const QString& name) override;
  qint32 Connect(const QString& configuration, qint32* index) override;
  qint32 ExecutionServiceCount() const override;
  ZelWfsExecutionService* ExecutionService(qint32 index) const override;
  qint32 IndexOf(const ZelWfsExecutionService* service) const override;
  void Shutdown() override;

 private:
  std::unique_ptr<ZelWfsApi> _pApi;
  // Subscribe's id, kept for Unsubscribe.
  int32_t _lSubscription = 0;
};

#endif
