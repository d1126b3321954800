/*
 * Builds a kind's initial column layout from fixed texts, and reads and writes the stored order
 * and descriptor texts. Initial derives the digit width and the column count from the order text,
 * then feeds the initial descriptors through ReadDescriptors, so built-in and stored texts share
 * one parser. Each reader parses into a local copy and assigns it only after every entry has
 * passed, so order and columns stay untouched on failure. ReadOrder and ReadDescriptors rely on
 * columns already being sized, so a layout must come from Initial first.
 */
#include "zelctlcol.hpp"

#include <QStringList>

namespace {

struct InitialTexts {
  const char* order;
  const char* descriptors;
};

// Work lists have 13 columns, instance lists 8 and any other kind 6. Columns 0 and 2 are fixed in
// each kind. Column 07 of the work list starts 40 pixels wide and every other column starts 110.
InitialTexts Texts(ZelWfsListKind kind) {
  switch (kind) {
    case ZelWfsListKind::WorkList:
      return {"00#01#02#03#04#05#06#07#08#09#10#11#12#",
              "00:1:110:0#01:0:110:0#02:1:110:0#03:0:110:0#04:0:110:0#05:0:110:0#06:0:110:0#07:0: 40:0#"
              "08:0:110:0#09:0:110:0#10:0:110:0#11:0:110:0#12:0:110:0#"};
    case ZelWfsListKind::ProcessInstanceList:
      return {"00#01#02#03#04#05#06#07#",
              "00:1:110:0#01:0:110:0#02:1:110:0#03:0:110:0#04:0:110:0#05:0:110:0#06:0:110:0#07:0:110:0#"};
    default:
      return {"0#1#2#3#4#5#", "0:1:110:0#1:0:110:0#2:1:110:0#3:0:110:0#4:0:110:0#5:0:110:0#"};
  }
}

// The "#"-terminated entries of a text; false when the text does not end in "#".
bool Entries(const QString& text, QStringList& entries) {
  if (!text.endsWith(u'#')) return false;
  entries = text.left(text.size() - 1).split(u'#');
  return true;
}

// Accepts a decimal integer in [low, high] after trimming blanks, so " 40" reads as 40. An empty
// or non-numeric field fails.
bool Number(const QString& text, int low, int high, int& value) {
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok && !text.trimmed().isEmpty() && value >= low && value <= high;
}

}  // namespace

ZelColumnLayout ZelColumnLayout::Initial(ZelWfsListKind kind) {
  ZelColumnLayout layout;
  const InitialTexts texts = Texts(kind);
  const QString order = QString::fromLatin1(texts.order);
  // The digit width is the length of the first entry: 2 for "00#…" and 1 for "0#…".
  layout.digits = static_cast<int>(order.indexOf(u'#'));
  // One column per "#", each starting with the Column defaults until the descriptors apply.
  layout.columns.resize(static_cast<size_t>(order.count(u'#')));
  for (size_t i = 0; i < layout.columns.size(); ++i) layout.order.push_back(static_cast<int>(i));
  layout.ReadDescriptors(QString::fromLatin1(texts.descriptors));
  return layout;
}

bool ZelColumnLayout::ReadOrder(const QString& text) {
  QStringList entries;
  if (!Entries(text, entries)) return false;
  const int count = static_cast<int>(columns.size());
  std::vector<int> read;
  std::vector<bool> seen(columns.size(), false);
  for (const QString& entry : entries) {
    int number = 0;
    // Rejects a number outside 0 to count-1 or a number seen twice. The text "#" yields one empty
    // entry and fails.
    if (!Number(entry, 0, count - 1, number) || seen[static_cast<size_t>(number)]) return false;
    seen[static_cast<size_t>(number)] = true;
    read.push_back(number);
  }
  // Columns the text leaves out go last, in ascending number. For example, with 6 columns "3#1#"
  // gives the order 3, 1, 0, 2, 4, 5.
  for (int number = 0; number < count; ++number) {
    if (!seen[static_cast<size_t>(number)]) read.push_back(number);
  }
  order = read;
  return true;
}

bool ZelColumnLayout::ReadDescriptors(const QString& text) {
  QStringList entries;
  if (!Entries(text, entries)) return false;
  // Works on a copy, so a bad entry midway leaves the layout unchanged.
  std::vector<Column> read = columns;
  const int count = static_cast<int>(columns.size());
  for (const QString& entry : entries) {
    const QStringList fields = entry.split(u':');
    int number = 0, fixed = 0, width = 0, sort = 0;
    if (fields.size() != 4 || !Number(fields[0], 0, count - 1, number) || !Number(fields[1], 0, 1, fixed) ||
        !Number(fields[2], 0, 10000, width) || !Number(fields[3], kUnsorted, kDescending, sort)) {
      return false;
    }
    Column& column = read[static_cast<size_t>(number)];
    // A fixed column given width 0 keeps its previous width, while a non-fixed one with 0 becomes
    // hidden.
    if (fixed == 0 || width > 0) column.width = width;
    column.fixed = fixed == 1;
    column.sort = sort;
  }
  columns = read;
  return true;
}

QString ZelColumnLayout::OrderText() const {
  QString text;
  // Pads each number with zeros to the digit width. For example, 3 with digits 2 gives "03#".
  for (int number : order) text += QStringLiteral("%1#").arg(number, digits, 10, QLatin1Char('0'));
  return text;
}

QString ZelColumnLayout::DescriptorText() const {
  QString text;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    text += QStringLiteral("%1:%2:%3:%4#")
                .arg(static_cast<int>(i), digits, 10, QLatin1Char('0'))
                .arg(c.fixed ? 1 : 0)
                .arg(c.width)
                .arg(c.sort);
  }
  return text;
}

// Returns the lowest-numbered column whose sort is set, and its direction is that column's sort
// value. Any later sorted columns are ignored.
int ZelColumnLayout::SortColumn() const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].sort != kUnsorted) return static_cast<int>(i);
  }
  return -1;
}
