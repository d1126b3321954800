// zelctlcol: the columns of a list control as the user arranged them, and the two texts
// that keep them in the settings store.
//
// Column order: the column numbers in display order, each followed by "#", with the
// digits of the kind's initial text ("00#01#…#" for work and instance lists, "0#1#…#"
// for template lists).
// Column descriptors: one entry per column, each followed by "#":
//   NN:F:WWW:S
//   NN   the column number (the position in the kind's column list);
//   F    1 a fixed column: always shown, the user cannot hide it; 0 the user may;
//   WWW  width in pixels, 0 for a column the user hid (a fixed column with 0 keeps the
//        width it had); leading blanks are allowed (" 40");
//   S    the user's sort by this column: 0 none, 1 ascending, 2 descending.
// Every column the initial texts name is shown: Name and the kind's second key column
// are fixed.
// A text that does not parse is ignored as a whole and the initial one stays; columns a
// text does not name keep their initial descriptor and come last in the order.
#ifndef ZELCTLCOL_HPP
#define ZELCTLCOL_HPP

#include <QString>
#include <vector>

#include "zelwfs.hpp"

struct ZelColumnLayout {
  enum Sort { kUnsorted = 0, kAscending = 1, kDescending = 2 };
  struct Column {
    bool fixed = false;
    int width = 110;              // 0: hidden
    int sort = kUnsorted;
    bool visible() const { return width > 0; }
  };
  int digits = 2;                 // of a column number in the texts
  std::vector<int> order;         // column numbers in display order
  std::vector<Column> columns;    // by column number

  // The initial layout of a kind: the design-time texts of its control.
  static ZelColumnLayout Initial(ZelWfsListKind kind);
  // Applies a stored text; false (nothing changed) when it does not parse.
  bool ReadOrder(const QString& text);
  bool ReadDescriptors(const QString& text);
  QString OrderText() const;
  QString DescriptorText() const;
  // The sorted column and its direction; -1 when none is.
  int SortColumn() const;
};

#endif
