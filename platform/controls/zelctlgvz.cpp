/*
 * Lays out a monitor's activity graph with Graphviz dot and converts the result to scene
 * coordinates with y pointing down. ZelLayoutGraph creates one fixed-size box per activity, named
 * by its index, and one edge per connector whose two ends are both known activities. It then runs
 * dot and reads back node rectangles, the bounding box and edge curves. Node indexes in the result
 * follow the input's activity order. The Graph wrapper frees the layout and closes the graph on
 * every return path.
 */
#include "zelctlgvz.hpp"

#include <gvc.h>

#include <QLineF>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kPointsPerInch = 72.0;

// One Graphviz context for the process: creating one loads the plugins each time.
GVC_t* Context() {
  // Created on first use and freed with gvFreeContext when the process exits.
  static const std::unique_ptr<GVC_t, int (*)(GVC_t*)> context(gvContext(), gvFreeContext);
  return context.get();
}

void Set(void* object, const char* name, const std::string& value) {
  // agsafeset declares the attribute with an empty default if it is missing, then sets it on this
  // object.
  agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()), const_cast<char*>(""));
}

// The graph's graphviz object, freed with its layout.
struct Graph {
  Agraph_t* g;
  bool laidOut = false;
  // gvFreeLayout is called only after a successful gvLayout; agclose always runs.
  ~Graph() {
    if (laidOut) gvFreeLayout(Context(), g);
    agclose(g);
  }
};

// Graphviz measures y upward, and subtracting from top flips it. For example, with top 200 a point
// at y 50 lands at 150.
QPointF ToScene(const pointf& p, double top) { return QPointF(p.x, top - p.y); }

// Only the first bezier of the edge's spline is used. An edge without a spline gets an empty path
// and no head.
ZelGraphLayout::Edge EdgePath(Agedge_t* e, double top) {
  ZelGraphLayout::Edge edge;
  const splines* spl = ED_spl(e);
  if (!spl || spl->size < 1) return edge;
  const bezier& bz = spl->list[0];
  if (bz.size < 1) return edge;
  edge.path.moveTo(ToScene(bz.list[0], top));
  // Graphviz gives a start point followed by groups of three points: two controls and an end. For
  // example, 7 points make two cubic segments.
  for (int i = 1; i + 2 < bz.size; i += 3) {
    edge.path.cubicTo(ToScene(bz.list[i], top), ToScene(bz.list[i + 1], top), ToScene(bz.list[i + 2], top));
  }
  // The head is a triangle with its tip at ep and its base at the curve's last point, spread 0.45
  // of the arrow length to each side. For example, a 10-point arrow is 9 points wide.
  if (bz.eflag) {
    // The arrow runs from the path's end to the end point dot gave.
    const QPointF base = ToScene(bz.list[bz.size - 1], top);
    const QPointF tip = ToScene(bz.ep, top);
    const QLineF axis(tip, base);
    QLineF side = axis.normalVector();
    side.setLength(axis.length() * 0.45);
    const QPointF offset = side.p2() - side.p1();
    edge.head << tip << base + offset << base - offset;
  }
  return edge;
}

}  // namespace

// Resets layout first, so a failure leaves it empty. An empty activity list succeeds without
// calling Graphviz.
bool ZelLayoutGraph(const ZelWfsGraph& graph, const std::vector<QSizeF>& sizes, ZelGraphLayout& layout,
                    QString* error) {
  layout = ZelGraphLayout();
  if (graph.activities.empty()) return true;
  Graph g{agopen(const_cast<char*>("monitor"), Agdirected, nullptr)};
  Set(g.g, "rankdir", "TB");
  Set(g.g, "nodesep", "0.35");
  Set(g.g, "ranksep", "0.45");
  std::vector<Agnode_t*> nodes;
  std::map<std::string, int> byId;
  for (size_t i = 0; i < graph.activities.size(); ++i) {
    // Node names are the activity indexes, which stay unique even when activity ids repeat.
    std::string name = std::to_string(i);
    Agnode_t* n = agnode(g.g, name.data(), 1);
    Set(n, "shape", "box");
    Set(n, "fixedsize", "true");
    Set(n, "label", "");
    // An activity without a given size is laid out as 100 by 40.
    const QSizeF size = i < sizes.size() ? sizes[i] : QSizeF(100, 40);
    // Graphviz takes width and height in inches at 72 points each, so a width of 144 becomes 2.0.
    Set(n, "width", std::to_string(size.width() / kPointsPerInch));
    Set(n, "height", std::to_string(size.height() / kPointsPerInch));
    nodes.push_back(n);
    // emplace keeps the first index for a repeated id, so connectors attach to the first activity
    // with that id.
    byId.emplace(graph.activities[i].id, static_cast<int>(i));
  }
  std::vector<std::pair<Agedge_t*, std::pair<int, int>>> edges;
  for (const ZelWfsConnector& c : graph.connectors) {
    auto from = byId.find(c.from);
    auto to = byId.find(c.to);
    // A connector naming an unknown activity is skipped.
    if (from == byId.end() || to == byId.end()) continue;
    Agedge_t* e = agedge(g.g, nodes[static_cast<size_t>(from->second)], nodes[static_cast<size_t>(to->second)], nullptr, 1);
    edges.push_back({e, {from->second, to->second}});
  }
  if (gvLayout(Context(), g.g, "dot") != 0) {
    // error may be null.
    if (error) *error = QStringLiteral("Graphviz could not lay the graph out");
    return false;
  }
  g.laidOut = true;
  const boxf bb = GD_bb(g.g);
  const double top = bb.UR.y;
  // Because top is bb.UR.y, the bounds start at y 0 and keep the box's height and x range.
  layout.bounds = QRectF(QPointF(bb.LL.x, top - bb.UR.y), QPointF(bb.UR.x, top - bb.LL.y));
  for (Agnode_t* n : nodes) {
    // ND_coord is the node centre, and ND_width and ND_height are in inches, so the rectangle is
    // centred on it after converting to points.
    const QPointF centre = ToScene(ND_coord(n), top);
    const double w = ND_width(n) * kPointsPerInch;
    const double h = ND_height(n) * kPointsPerInch;
    layout.nodes.emplace_back(centre.x() - w / 2, centre.y() - h / 2, w, h);
  }
  // Each edge records the indexes of the activities it joins, matching the order of layout.nodes.
  for (const auto& [e, ends] : edges) {
    ZelGraphLayout::Edge edge = EdgePath(e, top);
    edge.from = ends.first;
    edge.to = ends.second;
    layout.edges.push_back(std::move(edge));
  }
  return true;
}
