// zelctlbvb: the local zelbvbci control.
#ifndef ZELCTLBVB_HPP
#define ZELCTLBVB_HPP

#include "zelctl.hpp"

// MessageFormat fills catalog message `number` with `texts`. Trace writes a record only when
// tracing at level 3 is on for the given masks.
class ZelBvbciLocal final : public ZelBvbci {
  Q_OBJECT
 public:
  using ZelBvbci::ZelBvbci;
  QString MessageFormat(qint32 number, const QStringList& texts) const override;
  void Trace(quint32 componentMask, quint32 categoryMask, const QString& procedure,
             const QString& text) const override;
};

#endif
