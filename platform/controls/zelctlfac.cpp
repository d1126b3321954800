// The control factory: one place that knows which class stands behind a prog id.
#include "zelctl.hpp"
#include "zelctlbvb.hpp"
#include "zelctlesc.hpp"
#include "zelctllvl.hpp"
#include "zelctlmvl.hpp"
#include "zelctlorv.hpp"

// Compares progId exactly against each known prog id and returns a new control whose Qt parent is
// parent. The three list prog ids all create ZelListCtrlLocal, each with its own kind.
QObject* ZelCreateControl(const QString& progId, QWidget* parent) {
  if (progId == QLatin1String(kZelProgIdOrvane)) return new ZelOrvaneCtrlLocal(parent);
  if (progId == QLatin1String(kZelProgIdBvbci)) return new ZelBvbciLocal(parent);
  if (progId == QLatin1String(kZelProgIdExecutionService)) return new ZelExecutionServiceCtrlLocal(parent);
  if (progId == QLatin1String(kZelProgIdWorklist)) return new ZelListCtrlLocal(ZelWfsListKind::WorkList, parent);
  if (progId == QLatin1String(kZelProgIdProcessInstanceList)) {
    return new ZelListCtrlLocal(ZelWfsListKind::ProcessInstanceList, parent);
  }
  if (progId == QLatin1String(kZelProgIdProcessTemplateList)) {
    return new ZelListCtrlLocal(ZelWfsListKind::ProcessTemplateList, parent);
  }
  if (progId == QLatin1String(kZelProgIdMonitor)) return new ZelMonitorCtrlLocal(parent);
  // An unknown prog id creates nothing and yields nullptr.
  return nullptr;
}
