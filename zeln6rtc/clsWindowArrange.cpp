/*
 * Arranges the visible children of an MDI area for the Window menu's styles. Cascade is left to
 * Qt. Tiling splits the area evenly among the non-minimized windows, in creation order. Icon
 * arrangement lines the minimized windows along the bottom edge. Hidden windows take no part in
 * any style.
 */
#include "clsWindowArrange.hpp"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

QList<QMdiSubWindow*> Windows(QMdiArea* area, bool minimized) {
  QList<QMdiSubWindow*> result;
  for (QMdiSubWindow* window : area->subWindowList(QMdiArea::CreationOrder)) {
    if (window->isVisible() && window->isMinimized() == minimized) result.append(window);
  }
  return result;
}

// One above the other (horizontally) or side by side (vertically), over the whole area
// except the bottom strip that minimized windows take.
void Tile(QMdiArea* area, bool horizontally) {
  const QList<QMdiSubWindow*> windows = Windows(area, false);
  if (windows.isEmpty()) return;
  QRect space = area->viewport()->rect();
  if (!Windows(area, true).isEmpty()) {
    // The strip kept free at the bottom is one minimized window's minimum hinted height.
    space.setBottom(space.bottom() - Windows(area, true).first()->minimumSizeHint().height());
  }
  const int count = static_cast<int>(windows.size());
  for (int i = 0; i < count; ++i) {
    QMdiSubWindow* window = windows[i];
    // A maximized window is restored first, so that it takes its tile's geometry instead of
    // staying maximized.
    if (window->isMaximized()) window->showNormal();
    if (horizontally) {
      // The height is integer division: with 3 windows in 500 pixels, each gets 166 and 2 pixels
      // at the bottom stay unused.
      const int height = space.height() / count;
      window->setGeometry(space.left(), space.top() + i * height, space.width(), height);
    } else {
      const int width = space.width() / count;
      window->setGeometry(space.left() + i * width, space.top(), width, space.height());
    }
  }
}

// Minimized windows in a row along the bottom, wrapping upwards.
void ArrangeIcons(QMdiArea* area) {
  const QRect space = area->viewport()->rect();
  int x = space.left();
  int y = space.bottom();
  for (QMdiSubWindow* window : Windows(area, true)) {
    const QSize size = window->size();
    // A row wraps only when this is not its first window and the window would pass the right edge,
    // so a single too-wide window still starts at the left.
    if (x > space.left() && x + size.width() > space.right()) {
      x = space.left();
      y -= size.height();
    }
    // y is the lowest pixel row, so the window's last row lands on it. For example, a bottom of
    // 399 and a height of 30 give a top of 370.
    window->move(x, y - size.height() + 1);
    x += size.width();
  }
}

}  // namespace

// Any style outside the four known values does nothing.
void clsArrangeWindows(QMdiArea* area, int style) {
  switch (style) {
    case kArrangeCascade: area->cascadeSubWindows(); break;
    case kArrangeTileHorizontally: Tile(area, true); break;
    case kArrangeTileVertically: Tile(area, false); break;
    case kArrangeIcons: ArrangeIcons(area); break;
    default: break;
  }
}
