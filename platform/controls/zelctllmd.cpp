/*
 * Exposes one list's rows as a flat table model. Its columns come from ZelWfsColumns for the kind,
 * and its cells are converted from local 8-bit text on every read. The STATE column is shown
 * through ZelCtlStateText, and only the label column carries a picture chosen from the row's raw
 * state. ZelListSortModel sits above the model and sorts by displayed text with a numeric,
 * case-insensitive collator.
 */
#include "zelctllmd.hpp"

#include <QCollator>

#include "zelctlclr.hpp"
#include "zelctlmsg.hpp"

// Headings are looked up by message number. The STATE column's index is kept for display and
// pictures; when the kind has no STATE column, it stays -1, so the state reads as empty.
ZelListModel::ZelListModel(ZelWfsListKind kind, QObject* parent) : QAbstractTableModel(parent), _kind(kind) {
  const std::vector<ZelWfsColumn>& columns = ZelWfsColumns(kind);
  for (size_t i = 0; i < columns.size(); ++i) {
    _headings << ZelCtlMessage(columns[i].heading);
    if (QLatin1String(columns[i].key) == QLatin1String("STATE")) _lStateColumn = static_cast<int>(i);
  }
}

// The reset brackets make attached views and proxies drop every index they hold before the rows
// are swapped.
void ZelListModel::SetRows(std::vector<ZelWfsRow> rows) {
  beginResetModel();
  _rows = std::move(rows);
  endResetModel();
}

// Moving the label column changes only where pictures appear, so only the decoration role is
// signalled. The signal is skipped for an unchanged column or an empty table.
void ZelListModel::SetLabelColumn(int column) {
  if (column == _lLabelColumn) return;
  _lLabelColumn = column;
  if (!_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DecorationRole});
}

int ZelListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(_rows.size());
}

int ZelListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(_headings.size());
}

QVariant ZelListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return QVariant();
  const ZelWfsRow& row = _rows[static_cast<size_t>(index.row())];
  // A row with fewer cells than there are columns reads as empty in the missing columns, as does a
  // negative column.
  const auto cell = [&row](int column) {
    return column >= 0 && static_cast<size_t>(column) < row.cells.size()
               ? QString::fromLocal8Bit(row.cells[static_cast<size_t>(column)])
               : QString();
  };
  // The state as the user reads it; the service's name picks the picture.
  const auto shown = [&](int column) { return column == _lStateColumn ? ZelCtlStateText(cell(column)) : cell(column); };
  switch (role) {
    case Qt::DisplayRole: return shown(index.column());
    // Each non-empty cell adds a "Heading: shown text" line. For example, two filled cells give
    // "Name: A", a newline, then "State: " followed by the state text as shown.
    case Qt::ToolTipRole: {
      QString tip;
      for (int c = 0; c < _headings.size(); ++c) {
        if (!cell(c).isEmpty()) tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) + _headings[c] + ": " + shown(c);
      }
      return tip;
    }
    case Qt::DecorationRole:
      // The picture uses the raw state, while the display uses the translated text.
      return index.column() == _lLabelColumn ? QVariant(ZelCtlRowIcon(_kind, cell(_lStateColumn))) : QVariant();
    // The object id is exposed as a role, so callers above the proxy can read it from any column
    // of a row.
    case kRowIdRole: return QString::fromLocal8Bit(row.id);
    default: return QVariant();
  }
}

QVariant ZelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < _headings.size()) {
    return _headings[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

// The collator is built once and shared by every comparison. Numeric mode orders "Item 9" before
// "Item 10", and case is ignored.
bool ZelListSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  static const QCollator collator = [] {
    QCollator c;
    c.setNumericMode(true);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  // Both sides compare the display text, so the STATE column sorts by the text the user sees.
  const int order = collator.compare(left.data().toString(), right.data().toString());
  // Equal texts keep the list's own order.
  return order != 0 ? order < 0 : left.row() < right.row();
}
