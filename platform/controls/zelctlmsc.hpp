// zelctlmsc: the pictures of a monitor's graph: one item per activity (a block activity
// drawn as a double box with a block mark), each filled with its state's colour, and the
// connectors as arrows.
#ifndef ZELCTLMSC_HPP
#define ZELCTLMSC_HPP

#include <QFont>
#include <QGraphicsItem>
#include <QString>

#include "zelwfs.hpp"

class ZelActivityItem final : public QGraphicsItem {
 public:
  enum { Type = UserType + 16 };
  ZelActivityItem(int index, const ZelWfsActivity& activity, const QRectF& box, const QFont& font);

  // The size an activity needs for its name in a font.
  static QSizeF SizeFor(const ZelWfsActivity& activity, const QFont& font);

  int type() const override { return Type; }
  int Index() const { return _lIndex; }
  const ZelWfsActivity& Activity() const { return _activity; }
  void SetActivity(const ZelWfsActivity& activity);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  int _lIndex;
  ZelWfsActivity _activity;
  QRectF _box;
  QFont _font;
  QString _szState;
};

#endif
