/*
 * Paints each clsPicture with QPainter on a 24-unit grid. It draws into a transparent pixmap at
 * scales 1 and 2 and returns both as one QIcon. For the four pictures that have a desktop theme
 * name, QIcon::fromTheme is asked first, and the drawn icon is the fallback. The small painting
 * helpers share the ink, paper and title colours, and Draw picks which helpers compose each
 * picture.
 */
#include "clsIcons.hpp"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSide = 24;
const QColor kInk(0x37, 0x47, 0x4f);
const QColor kPaper(0xfa, 0xfa, 0xfa);
const QColor kTitle(0x42, 0x7f, 0xc9);

// A window outline with a title strip 3.5 units tall, inset by 0.6 so the strip stays inside the
// 1.2-wide outline.
void Window(QPainter& p, const QRectF& r) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawRect(r);
  p.setPen(Qt::NoPen);
  p.setBrush(kTitle);
  p.drawRect(QRectF(r.left() + 0.6, r.top() + 0.6, r.width() - 1.2, 3.5));
}

void Squares(QPainter& p, int perRow, qreal size, qreal gap) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kTitle.lighter(130));
  // Centres the grid. For IconView (2 per row, size 7, gap 3) the grid is 17 wide, so start is (24
  // - 17) / 2 = 3.5 and the squares begin at 3.5 and 13.5. SmallIconView (3, 4, 2.5) also gives 17
  // and 3.5.
  const qreal start = (kSide - (perRow * size + (perRow - 1) * gap)) / 2;
  for (int row = 0; row < perRow; ++row)
    for (int col = 0; col < perRow; ++col)
      p.drawRect(QRectF(start + col * (size + gap), start + row * (size + gap), size, size));
}

void Lines(QPainter& p, bool withBoxes) {
  for (int row = 0; row < 4; ++row) {
    // The four rows sit at y = 5, 9.5, 14 and 18.5. Each box is 3 by 3 and centred on its row, and
    // with boxes the line starts at x = 8, after them.
    const qreal y = 5 + row * 4.5;
    if (withBoxes) {
      p.setPen(QPen(kInk, 1));
      p.setBrush(kTitle.lighter(130));
      p.drawRect(QRectF(3, y - 1.5, 3, 3));
    }
    p.setPen(QPen(kInk, 1.6));
    p.drawLine(QPointF(withBoxes ? 8 : 3, y), QPointF(21, y));
  }
}

void Report(QPainter& p) {
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  // A sheet with a header band 4 units tall, three row lines at y = 11.5, 15 and 18.5, and one
  // column line at x = 9.
  p.drawRect(QRectF(2.5, 3.5, 19, 17));
  p.setBrush(kTitle);
  p.drawRect(QRectF(2.5, 3.5, 19, 4));
  p.setPen(QPen(kInk, 0.8));
  for (int row = 0; row < 3; ++row) p.drawLine(QPointF(2.5, 11.5 + row * 3.5), QPointF(21.5, 11.5 + row * 3.5));
  p.drawLine(QPointF(9, 3.5), QPointF(9, 20.5));
}

void Help(QPainter& p) {
  p.setPen(QPen(kTitle.darker(140), 1.2));
  p.setBrush(kTitle);
  p.drawEllipse(QRectF(2, 2, 20, 20));
  QFont font;
  font.setBold(true);
  font.setPixelSize(15);
  p.setFont(font);
  p.setPen(Qt::white);
  // The question mark is drawn in white, centred in the same rectangle as the circle.
  p.drawText(QRectF(2, 2, 20, 20), Qt::AlignCenter, QStringLiteral("?"));
}

void Program(QPainter& p) {
  Window(p, QRectF(2.5, 2.5, 19, 19));
  p.setPen(QPen(QColor(0x2e, 0x9c, 0x8f), 1.8));
  p.drawLine(QPointF(6, 14), QPointF(11, 10));
  p.drawLine(QPointF(11, 10), QPointF(18, 16));
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(0xe0, 0x8a, 0x2c));
  p.drawEllipse(QRectF(4, 12, 4, 4));
  p.drawEllipse(QRectF(9, 8, 4, 4));
  p.drawEllipse(QRectF(16, 14, 4, 4));
}

// Each enumerator has its own case, and there is no default.
void Draw(QPainter& p, clsPicture picture) {
  switch (picture) {
    case clsPicture::Cascade:
      Window(p, QRectF(2.5, 2.5, 12, 10));
      Window(p, QRectF(6.5, 6.5, 12, 10));
      Window(p, QRectF(10.5, 10.5, 11, 10));
      break;
    case clsPicture::TileHorizontally:
      Window(p, QRectF(2.5, 2.5, 19, 9));
      Window(p, QRectF(2.5, 12.5, 19, 9));
      break;
    case clsPicture::TileVertically:
      Window(p, QRectF(2.5, 2.5, 9, 19));
      Window(p, QRectF(12.5, 2.5, 9, 19));
      break;
    case clsPicture::IconView: Squares(p, 2, 7, 3); break;
    case clsPicture::SmallIconView: Squares(p, 3, 4, 2.5); break;
    case clsPicture::ListView: Lines(p, true); break;
    case clsPicture::ReportView: Report(p); break;
    case clsPicture::Help: Help(p); break;
    case clsPicture::Program: Program(p); break;
  }
}

// Cascade, the two tilings, SmallIconView and Program have no theme name, so they always use the
// drawn icon.
const char* ThemeName(clsPicture picture) {
  switch (picture) {
    case clsPicture::IconView: return "view-list-icons";
    case clsPicture::ListView: return "view-list-text";
    case clsPicture::ReportView: return "view-list-details";
    case clsPicture::Help: return "help-contents";
    default: return nullptr;
  }
}

}  // namespace

QIcon clsIcon(clsPicture picture) {
  // Drawn once at the toolbar's size and once at twice that, for the About box and
  // screens with a higher pixel density.
  QIcon ours;
  // The painter is scaled so that one set of 24-unit drawing code fills both the 24- and the
  // 48-pixel pixmap.
  for (int scale : {1, 2}) {
    QPixmap pixmap(kSide * scale, kSide * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    Draw(painter, picture);
    // Ends the painting before the pixmap is handed to the icon.
    painter.end();
    ours.addPixmap(pixmap);
  }
  const char* name = ThemeName(picture);
  // fromTheme returns the drawn icon whenever the theme has nothing under that name.
  return name ? QIcon::fromTheme(QLatin1String(name), ours) : ours;
}
