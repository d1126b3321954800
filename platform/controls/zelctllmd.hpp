// zelctllmd: the rows of a list as a table model: one column per column of the list's
// kind, headings by message number, a picture per row tinted by its state.
#ifndef ZELCTLLMD_HPP
#define ZELCTLLMD_HPP

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <vector>

#include "zelwfs.hpp"

class ZelListModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kRowIdRole = Qt::UserRole + 1;

  ZelListModel(ZelWfsListKind kind, QObject* parent);
  void SetRows(std::vector<ZelWfsRow> rows);
  // The column that carries the row's picture (the first one shown).
  void SetLabelColumn(int column);
  const ZelWfsRow& Row(int row) const { return _rows[static_cast<size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  ZelWfsListKind _kind;
  QStringList _headings;
  int _lStateColumn = -1;
  int _lLabelColumn = 0;
  std::vector<ZelWfsRow> _rows;
};

// Sorting by a heading: texts in the user's collation, numbers inside them by value, so
// that priorities and dates order as a user reads them. Unsorted keeps the list's order.
class ZelListSortModel final : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};

#endif
