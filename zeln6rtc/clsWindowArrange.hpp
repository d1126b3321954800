// clsWindowArrange: the Window menu's arrangements of the main window's children.
#ifndef CLSWINDOWARRANGE_HPP
#define CLSWINDOWARRANGE_HPP

class QMdiArea;

// Styles of the Window menu, by item index.
enum clsArrangeStyle { kArrangeCascade = 0, kArrangeTileHorizontally = 1, kArrangeTileVertically = 2, kArrangeIcons = 3 };

void clsArrangeWindows(QMdiArea* area, int style);

#endif
