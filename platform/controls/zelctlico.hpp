// zelctlico: the pictures of the execution-service tree, drawn by hand so that they look
// the same on every desktop.
#ifndef ZELCTLICO_HPP
#define ZELCTLICO_HPP

#include <QIcon>

#include "zelwfs.hpp"

QIcon ZelCtlServiceIcon();
QIcon ZelCtlPersonIcon();
// A list of a kind; ownerType 0 gives the kind's folder picture (no badge).
QIcon ZelCtlListIcon(ZelWfsListKind kind, int32_t ownerType);

#endif
