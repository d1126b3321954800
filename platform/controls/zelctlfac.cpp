// The control factory: one place that knows which class stands behind a prog id.
#include "zelctl.hpp"
#include "zelctlbvb.hpp"
#include "zelctlesc.hpp"
#include "zelctlorv.hpp"

QObject* ZelCreateControl(const QString& progId, QWidget* parent) {
  if (progId == QLatin1String(kZelProgIdOrvane)) return new ZelOrvaneCtrlLocal(parent);
  if (progId == QLatin1String(kZelProgIdBvbci)) return new ZelBvbciLocal(parent);
  if (progId == QLatin1String(kZelProgIdExecutionService)) return new ZelExecutionServiceCtrlLocal(parent);
  return nullptr;
}
