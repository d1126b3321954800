/*
 * Draws the execution-service tree's pictures by hand, each on a 32-pixel transparent pixmap.
 * Paint owns the pixmap and the painter and hands the painter to one drawing function. The drawing
 * functions call Outline before each filled shape to set a fill brush and a darker pen of the same
 * hue. ZelCtlListIcon draws the picture for the list's kind and then the owner badge, so the badge
 * always lands on top in the lower right corner.
 */
#include "zelctlico.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Every picture is laid out in this 32 by 32 pixel space, and all coordinates below are in these
// units.
constexpr int kSide = 32;

// The pixmap is cleared to transparent first, so everything outside the shapes shows the
// background. painter.end() finishes the painting before the pixmap is wrapped in the icon.
QIcon Paint(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  draw(painter);
  painter.end();
  return QIcon(pixmap);
}

// The pen is the fill made darker by QColor::darker(160), at a width of 1.5, so every shape gets
// an outline of its own hue.
void Outline(QPainter& p, const QColor& fill) {
  p.setPen(QPen(fill.darker(160), 1.5));
  p.setBrush(fill);
}

// The cylinder is built in layers, and their order matters. Each pen-less rectangle paints over
// the outline of the shape drawn just before it: first the body's top and bottom edges, then the
// upper half of the bottom ellipse. The lighter top ellipse, the dark band arc and the side lines
// are drawn last so they stay visible.
void DrawDatabase(QPainter& p) {
  Outline(p, QColor(0x5b, 0x7d, 0xb1));
  p.drawRect(QRectF(5, 8, 22, 17));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(5.8, 8, 20.4, 17));
  Outline(p, QColor(0x5b, 0x7d, 0xb1));
  p.drawEllipse(QRectF(5, 20, 22, 8));
  p.setPen(Qt::NoPen);
  p.drawRect(QRectF(5.8, 8, 20.4, 16));
  Outline(p, QColor(0x8d, 0xaa, 0xd8));
  p.drawEllipse(QRectF(5, 4, 22, 8));
  p.setPen(QPen(QColor(0x3a, 0x55, 0x80), 1.2));
  p.drawArc(QRectF(5, 11, 22, 8), 180 * 16, 180 * 16);
  p.drawLine(QPointF(5, 8), QPointF(5, 24));
  p.drawLine(QPointF(27, 8), QPointF(27, 24));
}

// A round head sits above a shoulder curve, and closeSubpath shuts the shoulders with a straight
// line along y 29.
void DrawPerson(QPainter& p) {
  Outline(p, QColor(0x2e, 0x9c, 0x8f));
  p.drawEllipse(QRectF(10, 3, 12, 12));
  QPainterPath body;
  body.moveTo(4, 29);
  body.cubicTo(4, 17, 28, 17, 28, 29);
  body.closeSubpath();
  p.drawPath(body);
}

// A sheet with a clip tab and three check rows 6 px apart. For row 0, y is 12: the tick runs from
// (8,12) down to (10,14) and up to (13,10), and the text line runs from x 15 to 22.
void DrawWorkList(QPainter& p) {
  Outline(p, QColor(0xf4, 0xf1, 0xe8));
  p.drawRoundedRect(QRectF(5, 4, 20, 25), 2, 2);
  Outline(p, QColor(0xe0, 0x8a, 0x2c));
  p.drawRoundedRect(QRectF(10, 2, 10, 5), 1.5, 1.5);
  p.setPen(QPen(QColor(0xe0, 0x8a, 0x2c), 2));
  for (int row = 0; row < 3; ++row) {
    const qreal y = 12 + row * 6;
    p.drawLine(QPointF(8, y), QPointF(10, y + 2));
    p.drawLine(QPointF(10, y + 2), QPointF(13, y - 2));
    p.drawLine(QPointF(15, y), QPointF(22, y));
  }
}

// The link lines are drawn before the circles, so the circles cover the lines' ends.
void DrawInstanceList(QPainter& p) {
  p.setPen(QPen(QColor(0x2f, 0x7d, 0x32), 2));
  p.drawLine(QPointF(8, 8), QPointF(24, 16));
  p.drawLine(QPointF(8, 24), QPointF(24, 16));
  Outline(p, QColor(0x66, 0xbb, 0x6a));
  p.drawEllipse(QRectF(3, 3, 10, 10));
  p.drawEllipse(QRectF(3, 19, 10, 10));
  Outline(p, QColor(0x43, 0xa0, 0x47));
  p.drawEllipse(QRectF(19, 11, 10, 10));
}

// A page whose top right corner is cut from (20,3) to (26,9), with a fold drawn along the cut and
// three text lines at y 14, 19 and 24.
void DrawTemplateList(QPainter& p) {
  QPainterPath page;
  page.moveTo(6, 3);
  page.lineTo(20, 3);
  page.lineTo(26, 9);
  page.lineTo(26, 29);
  page.lineTo(6, 29);
  page.closeSubpath();
  Outline(p, QColor(0xd9, 0xc8, 0xee));
  p.drawPath(page);
  p.setPen(QPen(QColor(0x6a, 0x3d, 0x9a), 1.5));
  p.drawLine(QPointF(20, 3), QPointF(20, 9));
  p.drawLine(QPointF(20, 9), QPointF(26, 9));
  for (int row = 0; row < 3; ++row) p.drawLine(QPointF(10, 14 + row * 5), QPointF(22, 14 + row * 5));
}

// Private: a padlock; public: a globe. Both in the lower right corner.
void DrawOwnerBadge(QPainter& p, int32_t ownerType) {
  // Only the private and public owner constants draw a badge; any other value draws nothing. For
  // the padlock, the brush is cleared so the shackle arc stays unfilled, and the body is drawn
  // after the arc so it covers the arc's ends.
  if (ownerType == kZelWfsOwnerPrivate) {
    p.setPen(QPen(QColor(0x6d, 0x4c, 0x00), 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(20, 15, 8, 9), 0, 180 * 16);
    Outline(p, QColor(0xf2, 0xc0, 0x2e));
    p.drawRoundedRect(QRectF(18, 19, 12, 11), 1.5, 1.5);
  } else if (ownerType == kZelWfsOwnerPublic) {
    Outline(p, QColor(0x4f, 0x9f, 0xe8));
    p.drawEllipse(QRectF(18, 18, 12, 12));
    p.setPen(QPen(QColor(0x1d, 0x5c, 0x9e), 1.1));
    p.setBrush(Qt::NoBrush);
    // The globe's meridian is a narrow ellipse across the full height, and its equator is a line
    // through its centre at y 24.
    p.drawEllipse(QRectF(21.5, 18, 5, 12));
    p.drawLine(QPointF(18, 24), QPointF(30, 24));
  }
}

}  // namespace

QIcon ZelCtlServiceIcon() { return Paint(DrawDatabase); }
QIcon ZelCtlPersonIcon() { return Paint(DrawPerson); }

// The lambda captures kind and ownerType by value. A kind outside the three cases gets only the
// badge, on an otherwise empty pixmap.
QIcon ZelCtlListIcon(ZelWfsListKind kind, int32_t ownerType) {
  return Paint([kind, ownerType](QPainter& p) {
    switch (kind) {
      case ZelWfsListKind::WorkList: DrawWorkList(p); break;
      case ZelWfsListKind::ProcessInstanceList: DrawInstanceList(p); break;
      case ZelWfsListKind::ProcessTemplateList: DrawTemplateList(p); break;
    }
    DrawOwnerBadge(p, ownerType);
  });
}
