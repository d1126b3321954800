// zelctlclr: the colours and texts of states, one table for the lists' cells and row
// pictures and the monitor's activities and legend, so that a state looks the same
// everywhere.
#ifndef ZELCTLCLR_HPP
#define ZELCTLCLR_HPP

#include <QColor>
#include <QIcon>
#include <QString>
#include <vector>

#include "zelwfs.hpp"

// Colour of a state by its name as the service gives it ("READY", "VALID", ...);
// white for a state the table does not know.
QColor ZelCtlStateColour(const QString& stateName);

// The text shown for a state (catalog messages 57920-57926 and 57934-57937); the name
// itself for a state the table does not know, or when the catalog lacks the text.
QString ZelCtlStateText(const QString& stateName);

// The activity states a monitor's legend shows: code and service name.
struct ZelCtlLegendState {
  int32_t state;
  const char* name;
};
const std::vector<ZelCtlLegendState>& ZelCtlLegendStates();

// Picture of a row of a list kind, tinted with its state's colour; side 16 or 32.
QIcon ZelCtlRowIcon(ZelWfsListKind kind, const QString& stateName);

#endif
