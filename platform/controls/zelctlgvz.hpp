// zelctlgvz: the layout of a monitor's graph by Graphviz (dot, top to bottom), in the
// Qt scene's coordinates (pixels, y downwards).
#ifndef ZELCTLGVZ_HPP
#define ZELCTLGVZ_HPP

#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <vector>

#include "zelwfs.hpp"

struct ZelGraphLayout {
  struct Edge {
    int from = -1;            // activity indexes of the graph
    int to = -1;
    QPainterPath path;        // the connector's line, up to the base of its arrowhead
    QPolygonF head;           // the arrowhead
  };
  std::vector<QRectF> nodes;  // by activity index
  std::vector<Edge> edges;    // connectors whose ends are activities of the graph
  QRectF bounds;
};

// Lays the activities out with the sizes given (one per activity). False with *error
// when Graphviz fails.
bool ZelLayoutGraph(const ZelWfsGraph& graph, const std::vector<QSizeF>& sizes, ZelGraphLayout& layout,
                    QString* error);

#endif
