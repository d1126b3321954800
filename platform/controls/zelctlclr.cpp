/*
 * Maps a service's state name to a colour and a display text through one table, and draws the
 * small row pictures tinted with that colour. FindState does an exact match on the name. Colour
 * falls back to white and text falls back to the name itself when the name is not in the table.
 * ZelCtlRowIcon picks a drawing by list kind, renders it at 16 and 32 pixels, and caches the icon
 * by kind and state for the life of the process. The legend is a separate fixed list of codes 0 to
 * 6, and all of its names appear in the state table.
 */
#include "zelctlclr.hpp"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include "zelctlmsg.hpp"

namespace {

// A state as the service names it, its colour and the message of the text shown for it.
struct StateLook {
  const char* name;
  // Colour as 0xRRGGBB with no alpha byte. QColor(QRgb) ignores alpha, so every state colour comes
  // out opaque.
  QRgb rgb;
  // Catalog message number of the text shown for this state.
  int32_t text;
};

// The same hues as the service's dot text where it names one.
constexpr StateLook kStates[] = {
    {"INACTIVE", 0xffffff, 57920},    {"READY", 0xf0e68c, 57921},       {"RUNNING", 0xadd8e6, 57922},
    {"FINISHED", 0x98fb98, 57923},    {"TERMINATED", 0xc0c0c0, 57924}, {"TERMINATING", 0xc0c0c0, 57934},
    {"SUSPENDED", 0xffa500, 57925},   {"FAILED", 0xfa8072, 57926},     {"NEW", 0xffffff, 57935},
    {"VALID", 0x98fb98, 57936},       {"INVALID", 0xfa8072, 57937},
};

// Linear search with an exact, case-sensitive comparison. A null result makes callers fall back to
// white or to the name.
const StateLook* FindState(const QString& stateName) {
  for (const StateLook& s : kStates) {
    if (stateName == QLatin1String(s.name)) return &s;
  }
  return nullptr;
}

// Every coordinate scales with the side s. For s = 16 the margin m is 2.56, the corner is cut
// between x = 10.37 and y = 4.35, and the three text lines sit at y = 7.52, 10.24 and 12.96.
void DrawWorkItem(QPainter& p, qreal s, const QColor& fill) {
  // A sheet with a folded corner and lines of text.
  const qreal m = s * 0.16;
  QPolygonF sheet;
  sheet << QPointF(m, m * 0.5) << QPointF(s - m * 2.2, m * 0.5) << QPointF(s - m, m * 1.7)
        << QPointF(s - m, s - m * 0.5) << QPointF(m, s - m * 0.5);
  // darker(220) divides the fill's value by 2.2, so the outline stays visible even for a white
  // state.
  p.setPen(QPen(fill.darker(220), s / 16.0));
  p.setBrush(fill);
  p.drawPolygon(sheet);
  p.setPen(QPen(fill.darker(260), s / 20.0));
  for (int line = 1; line <= 3; ++line) {
    const qreal y = s * (0.3 + 0.17 * line);
    p.drawLine(QPointF(m * 2, y), QPointF(s - m * 2, y));
  }
}

// Draws three circles of radius 0.17 s at x = 0.2, 0.5 and 0.8 s. The joining line is drawn first
// and runs from 0.22 to 0.78 s, so the outer circles cover its ends.
void DrawInstance(QPainter& p, qreal s, const QColor& fill) {
  // Three steps of a running process, joined.
  p.setPen(QPen(fill.darker(240), s / 16.0));
  p.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5));
  p.setBrush(fill);
  const qreal r = s * 0.17;
  for (qreal x : {s * 0.2, s * 0.5, s * 0.8}) p.drawEllipse(QPointF(x, s * 0.5), r, r);
}

// The sheet keeps fixed blue colours and only the two boxes take the state's fill. The connector
// runs from the bottom of the upper box (0.38 s) to the top of the lower one (0.62 s).
void DrawTemplate(QPainter& p, qreal s, const QColor& fill) {
  // A plan: a blue sheet with two linked boxes in the state's colour.
  p.setPen(QPen(QColor(0x2c, 0x4f, 0x8a), s / 16.0));
  p.setBrush(QColor(0xdc, 0xe8, 0xf7));
  p.drawRect(QRectF(s * 0.1, s * 0.06, s * 0.8, s * 0.88));
  p.setBrush(fill);
  p.drawRect(QRectF(s * 0.22, s * 0.18, s * 0.56, s * 0.2));
  p.drawRect(QRectF(s * 0.22, s * 0.62, s * 0.56, s * 0.2));
  p.drawLine(QPointF(s * 0.5, s * 0.38), QPointF(s * 0.5, s * 0.62));
}

// Starts from a transparent pixmap so the area around the shape shows the view's background. Any
// kind other than work and instance lists gets the template drawing.
QPixmap Picture(ZelWfsListKind kind, const QColor& fill, int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (kind) {
    case ZelWfsListKind::WorkList: DrawWorkItem(painter, side, fill); break;
    case ZelWfsListKind::ProcessInstanceList: DrawInstance(painter, side, fill); break;
    default: DrawTemplate(painter, side, fill); break;
  }
  return pixmap;
}

}  // namespace

// An unknown name comes out white, the same colour as INACTIVE and NEW.
QColor ZelCtlStateColour(const QString& stateName) {
  const StateLook* state = FindState(stateName);
  return QColor(state ? state->rgb : QRgb(0xffffff));
}

// Falls back to the name both for an unknown state and for a known one whose catalog text is
// empty. For example, VALID shows as "VALID" if message 57936 yields nothing.
QString ZelCtlStateText(const QString& stateName) {
  const StateLook* state = FindState(stateName);
  const QString text = state ? ZelCtlMessage(state->text) : QString();
  return text.isEmpty() ? stateName : text;
}

// Built once on the first call and returned by reference. It leaves out TERMINATING and the
// template states NEW, VALID and INVALID.
const std::vector<ZelCtlLegendState>& ZelCtlLegendStates() {
  static const std::vector<ZelCtlLegendState> states{{0, "INACTIVE"},   {1, "READY"},     {2, "RUNNING"},
                                                      {3, "FINISHED"},   {4, "TERMINATED"}, {5, "SUSPENDED"},
                                                      {6, "FAILED"}};
  return states;
}

// The cache is function-static and never cleared, so it holds one entry per distinct kind and name
// pair seen, unknown names included.
QIcon ZelCtlRowIcon(ZelWfsListKind kind, const QString& stateName) {
  // Thousands of rows share a dozen pictures.
  static QHash<QString, QIcon> cache;
  // The key is the kind's number followed by the name. For example, a kind numbered 1 with READY
  // gives "1READY".
  const QString key = QString::number(static_cast<int>(kind)) + stateName;
  auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  const QColor fill = ZelCtlStateColour(stateName);
  QIcon icon;
  // Both sizes go into one icon so the view can use the one nearer its icon size.
  icon.addPixmap(Picture(kind, fill, 16));
  icon.addPixmap(Picture(kind, fill, 32));
  cache.insert(key, icon);
  return icon;
}
