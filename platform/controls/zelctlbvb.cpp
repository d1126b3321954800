// zelbvbci: message formatting over the resource catalog and trace output over the
// kernel's trace facility.
#include "zelctlbvb.hpp"

#include "zelctlmsg.hpp"
#include "zelktrc.hpp"

namespace {
// Records of the client are written at this level.
constexpr unsigned long kTraceLevel = 3;
}

QString ZelBvbciLocal::MessageFormat(qint32 number, const QStringList& texts) const {
  return ZelCtlFormat(ZelCtlMessage(number), texts);
}

void ZelBvbciLocal::Trace(quint32 componentMask, quint32 categoryMask, const QString& procedure,
                          const QString& text) const {
  if (!ZelTrace::IsOn(kTraceLevel, categoryMask, componentMask)) return;
  const QByteArray function = procedure.toLocal8Bit();
  const QByteArray record = text.toLocal8Bit();
  ZelTrace::Write(__FILE__, __LINE__, function.constData(), kTraceLevel, categoryMask,
                  componentMask, ZelString(record.constData()));
}
