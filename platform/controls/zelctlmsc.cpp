/*
 * Sizes and paints one activity of a workflow graph as a scene item. SizeFor gives the size an
 * activity needs before layout. The constructor takes the laid-out box, stores it centred on the
 * origin and moves the item to the box's centre, so boundingRect and paint work in local
 * coordinates around zero. SetActivity swaps in new data and its state caption and asks for a
 * repaint.
 */
#include "zelctlmsc.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "zelctlclr.hpp"
#include "zelctlmsg.hpp"

namespace {

constexpr qreal kMinWidth = 110;
constexpr qreal kPadding = 14;
constexpr qreal kBlockInset = 4;

QString StateCaption(const ZelWfsActivity& activity) { return ZelCtlStateText(QString::fromLocal8Bit(activity.stateName)); }

}  // namespace

ZelActivityItem::ZelActivityItem(int index, const ZelWfsActivity& activity, const QRectF& box, const QFont& font)
    : _lIndex(index), _box(box.translated(-box.center())), _font(font) {
  setPos(box.center());
  setFlags(ItemIsSelectable | ItemIsFocusable);
  SetActivity(activity);
}

QSizeF ZelActivityItem::SizeFor(const ZelWfsActivity& activity, const QFont& font) {
  const QFontMetricsF metrics(font);
  // A block activity needs room for its inner box and stacked mark: 2*4+14 = 22 extra pixels of
  // width.
  const qreal block = activity.kind == kZelWfsBlockActivity ? 2 * kBlockInset + 14 : 0;
  // Name width plus 14 on each side, plus any block room, but never below 110: a 60-pixel name on
  // a plain activity gives max(110, 88) = 110.
  const qreal width = std::max(kMinWidth, metrics.horizontalAdvance(QString::fromLocal8Bit(activity.name)) + 2 * kPadding + block);
  // Two text lines plus 14 pixels, and 8 more for the inset of a block's inner box.
  return QSizeF(width, metrics.height() * 2 + 14 + (activity.kind == kZelWfsBlockActivity ? 2 * kBlockInset : 0));
}

void ZelActivityItem::SetActivity(const ZelWfsActivity& activity) {
  _activity = activity;
  _szState = StateCaption(activity);
  setToolTip(QString::fromLocal8Bit(activity.name) + QStringLiteral("\n") + _szState);
  update();
}

// Three pixels of margin on each side leave room for the 2.5-wide selected outline, which the pen
// draws partly outside _box.
QRectF ZelActivityItem::boundingRect() const { return _box.adjusted(-3, -3, 3, 3); }

void ZelActivityItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
  painter->setRenderHint(QPainter::Antialiasing);
  const QColor fill = ZelCtlStateColour(QString::fromLocal8Bit(_activity.stateName));
  const bool selected = option->state & QStyle::State_Selected;
  const QPen outline(selected ? QColor(0x1f, 0x5f, 0xbf) : fill.darker(190), selected ? 2.5 : 1.2);
  painter->setPen(outline);
  painter->setBrush(fill);
  QRectF body = _box;
  if (_activity.kind == kZelWfsBlockActivity) {
    // A block holds a graph of its own: a box in a box, and a mark of stacked steps.
    painter->drawRect(_box);
    body = _box.adjusted(kBlockInset, kBlockInset, -kBlockInset, -kBlockInset);
    painter->drawRect(body);
    painter->setBrush(Qt::white);
    const qreal x = body.right() - 16;
    const qreal y = body.top() + 5;
    painter->drawRect(QRectF(x, y, 10, 5));
    painter->drawRect(QRectF(x, y + 8, 10, 5));
    painter->drawLine(QPointF(x + 5, y + 5), QPointF(x + 5, y + 8));
    // Narrows the text area by 14 pixels on the right, where the stacked mark is drawn.
    body.setRight(body.right() - 14);
  } else {
    painter->drawRoundedRect(_box, 8, 8);
  }
  painter->setPen(QColor(0x20, 0x20, 0x20));
  QFont bold = _font;
  bold.setBold(true);
  painter->setFont(bold);
  // The name is bottom-aligned in the upper half and the state top-aligned in the lower half, so
  // the two lines meet near the centre.
  const QRectF upper(body.left(), body.top() + 4, body.width(), body.height() / 2 - 2);
  painter->drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QString::fromLocal8Bit(_activity.name));
  painter->setFont(_font);
  painter->setPen(QColor(0x40, 0x40, 0x40));
  const QRectF lower(body.left(), body.center().y() + 2, body.width(), body.height() / 2 - 4);
  painter->drawText(lower, Qt::AlignHCenter | Qt::AlignTop, _szState);
}
