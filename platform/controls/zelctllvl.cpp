/*
 * Implements a list control as one ZelListModel behind a ZelListSortModel, feeding two views that
 * share a single selection model. A tree view serves the report view, and a list view serves the
 * icon, small icon and list views. The column order, widths, visibility and sort live in _layout:
 * ApplyLayout pushes it into the report header, CaptureLayout reads it back, and QSettings stores
 * its two texts. While _bApplying is set, the header's move and sort signals are ignored, so
 * changes made by the code are not taken as the user's. Rows arrive only through
 * ContextMenuListRefresh, which keeps the current row by its id.
 */
#include "zelctllvl.hpp"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "zelctllmd.hpp"
#include "zelctlmsg.hpp"

namespace {

// Texts of the control, by number in the client's catalog.
constexpr qint32 kTextOpen = 57910;
// These are message numbers passed to ZelCtlMessage for the menu items and the find bar.
constexpr qint32 kTextRefresh = 57911;
constexpr qint32 kTextFind = 57912;
constexpr qint32 kTextSortBy = 57913;
constexpr qint32 kTextColumns = 57914;
constexpr qint32 kTextView = 57915;
constexpr qint32 kTextFindLabel = 57916;
constexpr qint32 kTextFindNext = 57917;
constexpr qint32 kTextNotFound = 57918;
constexpr qint32 kTextUnsorted = 57919;
// The view names are the toolbar's tooltips, by View value.
constexpr qint32 kViewTexts[] = {57875, 57878, 57876, 57877};

// Each list's settings live in a group named "Columns " plus the list's name, which holds the two
// keys below.
constexpr const char* kSettingsPrefix = "Columns ";
constexpr const char* kOrderKey = "ColumnOrder";
constexpr const char* kDescriptorKey = "ColumnDescriptors";

// The store and the group of a ReadUserSettings/WriteUserSettings text.
struct UserSettingsKey {
  QString program;
  QString group;
};
// The text before the first separator names the settings store (program), and the rest names the
// list. For example, "Client\Inbox" gives program "Client" and group "Columns Inbox". A text with
// no separator uses the application's name as the program and the whole text as the list's name.
UserSettingsKey SplitKey(const QString& text) {
  const qsizetype at = text.indexOf(QLatin1Char(kZelUserSettingsSeparator));
  UserSettingsKey key;
  key.program = at < 0 ? QCoreApplication::applicationName() : text.left(at);
  key.group = QLatin1String(kSettingsPrefix) + (at < 0 ? text : text.mid(at + 1));
  return key;
}

}  // namespace

// The views and the label are created without a parent and are adopted by the layout below.
// _layout starts as the kind's initial layout, and the ApplyLayout call at the end pushes it into
// the header.
ZelListCtrlLocal::ZelListCtrlLocal(ZelWfsListKind kind, QWidget* parent)
    : ZelListCtrl(parent),
      _kind(kind),
      _pModel(new ZelListModel(kind, this)),
      _pSorted(new ZelListSortModel(this)),
      _pReport(new QTreeView),
      _pIcons(new QListView),
      _pProblem(new QLabel),
      _layout(ZelColumnLayout::Initial(kind)) {
  setObjectName(QStringLiteral("ListCtrl"));
  _pSorted->setSourceModel(_pModel);
  _pSorted->setSortCaseSensitivity(Qt::CaseInsensitive);

  _pReport->setObjectName(QStringLiteral("report"));
  _pReport->setModel(_pSorted);
  _pReport->setRootIsDecorated(false);
  _pReport->setUniformRowHeights(true);
  _pReport->setAlternatingRowColors(true);
  _pReport->setSelectionBehavior(QAbstractItemView::SelectRows);
  _pReport->setSortingEnabled(true);
  _pReport->header()->setSectionsMovable(true);
  _pReport->header()->setStretchLastSection(false);
  // The sort indicator stays hidden until SortBy shows it for an actual sort.
  _pReport->header()->setSortIndicatorShown(false);
  _pReport->header()->setContextMenuPolicy(Qt::CustomContextMenu);
  // Column -1 starts the view unsorted, so rows keep the order the service returned.
  _pReport->sortByColumn(-1, Qt::AscendingOrder);

  _pIcons->setObjectName(QStringLiteral("icons"));
  _pIcons->setModel(_pSorted);
  // Sharing the report's selection model keeps the current row across view switches. That is why
  // every row query below reads _pReport's selection model, whichever view is showing.
  _pIcons->setSelectionModel(_pReport->selectionModel());
  _pIcons->setUniformItemSizes(true);
  _pIcons->setLayoutMode(QListView::Batched);
  _pIcons->setResizeMode(QListView::Adjust);
  _pIcons->setMovement(QListView::Static);
  _pIcons->setWordWrap(true);
  _pIcons->hide();

  _pProblem->setObjectName(QStringLiteral("problem"));
  _pProblem->setWordWrap(true);
  _pProblem->setMargin(6);
  _pProblem->setStyleSheet(QStringLiteral("QLabel { background: #fdecea; color: #8a1f11; }"));
  _pProblem->hide();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(_pProblem);
  column->addWidget(_pReport, 1);
  column->addWidget(_pIcons, 1);
  CreateFindBar();
  column->addWidget(_pFindBar);

  // Both views allow one selected row and no editing. Activation opens the row, and right-clicks
  // go to the context menu.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(_pReport), static_cast<QAbstractItemView*>(_pIcons)}) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(view, &QAbstractItemView::activated, this, &ZelListCtrlLocal::OnActivated);
    connect(view, &QWidget::customContextMenuRequested, this, &ZelListCtrlLocal::OnContextMenu);
  }
  connect(_pReport->header(), &QWidget::customContextMenuRequested, this, &ZelListCtrlLocal::OnHeaderMenu);
  connect(_pReport->header(), &QHeaderView::sortIndicatorChanged, this, &ZelListCtrlLocal::OnSortIndicatorChanged);
  // A user's drag can change which column is shown first, and the first shown column carries the
  // picture. During ApplyLayout this is skipped, because ApplyLayout calls UpdateLabelColumn
  // itself once all sections are placed.
  connect(_pReport->header(), &QHeaderView::sectionMoved, this, [this] {
    if (!_bApplying) UpdateLabelColumn();
  });

  // With WidgetWithChildrenShortcut, these keys fire only while focus is inside this control, so
  // several list controls in one window do not compete for them.
  auto* find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(find, &QShortcut::activated, this, [this] {
    _pFindBar->show();
    _pFindText->setFocus();
    _pFindText->selectAll();
  });
  auto* next = new QShortcut(QKeySequence::FindNext, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { FindNext(); });
  auto* refresh = new QShortcut(QKeySequence::Refresh, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
  connect(refresh, &QShortcut::activated, this, [this] { ContextMenuListRefresh(); });

  // The layout is applied last, once the header has the model's columns. This also sets the
  // initial label column.
  ApplyLayout();
}

// Typing in the bar restarts the search from the top row, while Enter and the Next button continue
// after the current row.
void ZelListCtrlLocal::CreateFindBar() {
  _pFindBar = new QWidget;
  _pFindBar->setObjectName(QStringLiteral("findBar"));
  auto* row = new QHBoxLayout(_pFindBar);
  row->setContentsMargins(4, 2, 4, 2);
  row->addWidget(new QLabel(ZelCtlMessage(kTextFindLabel)));
  _pFindText = new QLineEdit;
  _pFindText->setObjectName(QStringLiteral("findText"));
  _pFindText->setClearButtonEnabled(true);
  row->addWidget(_pFindText, 1);
  auto* next = new QToolButton;
  next->setText(ZelCtlMessage(kTextFindNext));
  row->addWidget(next);
  auto* close = new QToolButton;
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setAutoRaise(true);
  row->addWidget(close);
  connect(_pFindText, &QLineEdit::textEdited, this, [this](const QString& text) { FindFirst(text); });
  connect(_pFindText, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  connect(next, &QToolButton::clicked, this, [this] { FindNext(); });
  // Closing the bar hands focus back to whichever view is showing.
  connect(close, &QToolButton::clicked, this, [this] {
    _pFindBar->hide();
    CurrentView()->setFocus();
  });
  _pFindBar->hide();
}

// A null list is accepted and simply clears the connection. A list of another kind is refused and
// leaves the previous connection untouched. No rows are read here.
bool ZelListCtrlLocal::ConnectGUI(std::shared_ptr<ZelWfsList> list, ZelOrvaneCtrl* api, ZelWfsExecutionService* service) {
  if (list && list->Kind() != _kind) return false;
  _pList = std::move(list);
  _pApi = api;
  _pService = service;
  return true;
}

// Rows are emptied, but the column layout is kept for the next connection.
void ZelListCtrlLocal::Disconnect() {
  _pList.reset();
  _pApi = nullptr;
  _pService = nullptr;
  _pModel->SetRows({});
}

// Without a list, the kNotLoggedOn code is returned and the rows are left as they are. The current
// row's id is taken before the reset, because the reset drops the selection. After a successful
// read, the row with the same id is selected again.
qint32 ZelListCtrlLocal::ContextMenuListRefresh() {
  if (!_pList) return ZelWfsRc::kNotLoggedOn;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString current = CurrentRowId();
  std::vector<ZelWfsRow> rows;
  std::string error;
  const qint32 rc = _pList->Rows(rows, &error);
  // The model takes whatever Rows filled in, even when the read failed.
  _pModel->SetRows(std::move(rows));
  QApplication::restoreOverrideCursor();
  if (rc != ZelWfsRc::kOk) {
    const QString name = QString::fromLocal8Bit(_pList->Name());
    const QString detail = QString::fromLocal8Bit(error);
    // The problem label shows the list's name, followed by either the service's error text or,
    // when that is empty, the numeric return code.
    _pProblem->setText(name + QStringLiteral(": ") + (detail.isEmpty() ? QString::number(rc) : detail));
    _pProblem->show();
    emit ReturnCode(rc, name, detail);
    return rc;
  }
  _pProblem->hide();
  // Every row is checked, so if ids repeat, the last matching row ends up selected. With no
  // previous current row, nothing is selected.
  for (int row = 0; !current.isEmpty() && row < RowCount(); ++row) {
    if (RowId(row) == current) SelectRow(row);
  }
  return rc;
}

// ---- views

QAbstractItemView* ZelListCtrlLocal::CurrentView() const {
  // Every view value other than the report view is shown by the list view, configured in SetView.
  return _lView == kReportView ? static_cast<QAbstractItemView*>(_pReport) : _pIcons;
}

// Values outside 0 to 3 are ignored. The view's settings are applied again even for the same
// value, but ViewChanged fires only on a real change.
void ZelListCtrlLocal::SetView(int view) {
  if (view < kIconView || view > kListView) return;
  const bool changed = view != _lView;
  _lView = view;
  _pReport->setVisible(view == kReportView);
  _pIcons->setVisible(view != kReportView);
  switch (view) {
    case kIconView:
      _pIcons->setViewMode(QListView::IconMode);
      _pIcons->setIconSize(QSize(32, 32));
      _pIcons->setGridSize(QSize(120, 72));
      _pIcons->setSpacing(4);
      break;
    // The small icon view flows left to right and wraps into rows, while the list view flows top
    // to bottom and wraps into columns.
    case kSmallIconView:  // small icons in rows; a list runs down in columns
    case kListView:
      _pIcons->setViewMode(QListView::ListMode);
      _pIcons->setFlow(view == kSmallIconView ? QListView::LeftToRight : QListView::TopToBottom);
      _pIcons->setWrapping(true);
      _pIcons->setIconSize(QSize(16, 16));
      _pIcons->setGridSize(QSize(170, 22));
      _pIcons->setSpacing(0);
      break;
    default: break;
  }
  // The current row is scrolled into view in the newly shown view.
  if (_pReport->currentIndex().isValid()) CurrentView()->scrollTo(_pReport->currentIndex());
  if (changed) emit ViewChanged(view);
}

// ---- columns

void ZelListCtrlLocal::ApplyLayout() {
  // Each visual slot in turn receives the logical column the order names, moved from wherever it
  // stands. Earlier slots are already final, so later moves never disturb them. For example, with
  // order [2,0,1], slot 0 pulls column 2 from position 2, and the rest already match. Widths are
  // set only for shown columns.
  _bApplying = true;
  QHeaderView* header = _pReport->header();
  for (int visual = 0; visual < static_cast<int>(_layout.order.size()); ++visual) {
    const int logical = _layout.order[static_cast<size_t>(visual)];
    const int from = header->visualIndex(logical);
    if (from != visual) header->moveSection(from, visual);
  }
  for (size_t i = 0; i < _layout.columns.size(); ++i) {
    const ZelColumnLayout::Column& c = _layout.columns[i];
    const int logical = static_cast<int>(i);
    header->setSectionHidden(logical, !c.visible());
    if (c.visible()) header->resizeSection(logical, c.width);
  }
  // SortColumn gives the one sorted column, or a negative value when the list is unsorted.
  const int sorted = _layout.SortColumn();
  if (sorted >= 0) {
    SortBy(sorted, _layout.columns[static_cast<size_t>(sorted)].sort);
  } else {
    SortBy(-1, ZelColumnLayout::kUnsorted);
  }
  // The guard is cleared before UpdateLabelColumn, which reads the final visual order.
  _bApplying = false;
  UpdateLabelColumn();
}

// Order and widths are read back from the header, which the user may have changed since the last
// ApplyLayout. A hidden column is recorded with width 0. The sort is not read here, because SortBy
// keeps _layout's sort values current.
void ZelListCtrlLocal::CaptureLayout() {
  QHeaderView* header = _pReport->header();
  _layout.order.clear();
  for (int visual = 0; visual < header->count(); ++visual) _layout.order.push_back(header->logicalIndex(visual));
  for (size_t i = 0; i < _layout.columns.size(); ++i) {
    const int logical = static_cast<int>(i);
    ZelColumnLayout::Column& c = _layout.columns[i];
    c.width = header->isSectionHidden(logical) ? 0 : header->sectionSize(logical);
  }
}

// The first shown column in visual order carries the picture and is the column the list view
// displays. If every column is hidden, column 0 is used.
void ZelListCtrlLocal::UpdateLabelColumn() {
  QHeaderView* header = _pReport->header();
  int label = 0;
  for (int visual = 0; visual < header->count(); ++visual) {
    if (!header->isSectionHidden(header->logicalIndex(visual))) {
      label = header->logicalIndex(visual);
      break;
    }
  }
  _pModel->SetLabelColumn(label);
  _pIcons->setModelColumn(label);
}

// Every column's sort is cleared first, so at most one column is sorted. The guard is saved and
// restored rather than cleared, because ApplyLayout calls this with it already set. Setting the
// indicator emits sortIndicatorChanged, and the guard keeps OnSortIndicatorChanged from
// re-entering.
void ZelListCtrlLocal::SortBy(int column, int sort) {
  for (ZelColumnLayout::Column& c : _layout.columns) c.sort = ZelColumnLayout::kUnsorted;
  QHeaderView* header = _pReport->header();
  if (column < 0 || sort == ZelColumnLayout::kUnsorted) {
    header->setSortIndicatorShown(false);
    // A sort on column -1 returns the proxy to the source model's order.
    _pSorted->sort(-1);
    return;
  }
  _layout.columns[static_cast<size_t>(column)].sort = sort;
  const Qt::SortOrder order = sort == ZelColumnLayout::kDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
  const bool applying = _bApplying;
  _bApplying = true;
  header->setSortIndicatorShown(true);
  header->setSortIndicator(column, order);
  _bApplying = applying;
  _pSorted->sort(column, order);
}

// Only a header click by the user reaches SortBy from here. Changes made by the code arrive while
// the guard is set.
void ZelListCtrlLocal::OnSortIndicatorChanged(int column, Qt::SortOrder order) {
  if (_bApplying) return;
  SortBy(column, order == Qt::DescendingOrder ? ZelColumnLayout::kDescending : ZelColumnLayout::kAscending);
}

// Although these methods are const, they capture the layout first, so the text matches what the
// user currently sees, including drags and resizes since the last apply.
QString ZelListCtrlLocal::ColumnOrder() const {
  auto* self = const_cast<ZelListCtrlLocal*>(this);
  self->CaptureLayout();
  return _layout.OrderText();
}

QString ZelListCtrlLocal::ColumnDescriptors() const {
  auto* self = const_cast<ZelListCtrlLocal*>(this);
  self->CaptureLayout();
  return _layout.DescriptorText();
}

// The layout is reset to the kind's initial one first, so a key missing from the store leaves the
// initial values in place.
void ZelListCtrlLocal::ReadUserSettings(const QString& text) {
  const UserSettingsKey key = SplitKey(text);
  QSettings store(QSettings::UserScope, QCoreApplication::organizationName(), key.program);
  store.beginGroup(key.group);
  _layout = ZelColumnLayout::Initial(_kind);
  // Either text may be missing or spoilt on its own; each falls back to the initial one.
  _layout.ReadOrder(store.value(QLatin1String(kOrderKey)).toString());
  _layout.ReadDescriptors(store.value(QLatin1String(kDescriptorKey)).toString());
  ApplyLayout();
}

// The header's current state is captured before both texts are written under the same group that
// ReadUserSettings reads.
void ZelListCtrlLocal::WriteUserSettings(const QString& text) {
  CaptureLayout();
  const UserSettingsKey key = SplitKey(text);
  QSettings store(QSettings::UserScope, QCoreApplication::organizationName(), key.program);
  store.beginGroup(key.group);
  store.setValue(QLatin1String(kOrderKey), _layout.OrderText());
  store.setValue(QLatin1String(kDescriptorKey), _layout.DescriptorText());
}

// ---- rows, find

int ZelListCtrlLocal::RowCount() const { return _pSorted->rowCount(); }

// Rows are counted in display order through the proxy. Column 0 is enough, because the id role is
// the same in every column of a row.
QString ZelListCtrlLocal::RowId(int row) const {
  return _pSorted->index(row, 0).data(ZelListModel::kRowIdRole).toString();
}

QString ZelListCtrlLocal::CurrentRowId() const {
  const QModelIndex current = _pReport->selectionModel()->currentIndex();
  return current.isValid() ? current.data(ZelListModel::kRowIdRole).toString() : QString();
}

// The row is selected in the list view's column, so it shows as highlighted in both views, and the
// Rows flag extends the selection across the whole row.
void ZelListCtrlLocal::SelectRow(int row) {
  const QModelIndex index = _pSorted->index(row, _pIcons->modelColumn());
  _pReport->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  CurrentView()->scrollTo(index);
}

// Only shown columns are searched, and they are searched by displayed text, so a state matches as
// the user reads it.
bool ZelListCtrlLocal::RowMatches(int row, const QString& text) const {
  QHeaderView* header = _pReport->header();
  for (int column = 0; column < _pSorted->columnCount(); ++column) {
    if (header->isSectionHidden(column)) continue;
    if (_pSorted->index(row, column).data().toString().contains(text, Qt::CaseInsensitive)) return true;
  }
  return false;
}

// The search wraps modulo the row count. For example, with 5 rows and start 4, it checks rows 4,
// 0, 1, 2 and 3. An empty text or an empty list searches nothing and returns false. The red miss
// style appears only when there is text that matched nothing.
bool ZelListCtrlLocal::FindFrom(int start) {
  const QString text = _pFindText->text();
  const int count = RowCount();
  bool found = false;
  for (int step = 0; !text.isEmpty() && step < count && !found; ++step) {
    const int row = (start + step) % count;
    if (RowMatches(row, text)) {
      SelectRow(row);
      found = true;
    }
  }
  const bool miss = !text.isEmpty() && !found;
  _pFindText->setStyleSheet(miss ? QStringLiteral("QLineEdit { background: #fdecea; }") : QString());
  _pFindText->setToolTip(miss ? ZelCtlMessage(kTextNotFound) : QString());
  return found;
}

// The text is set only when it differs, so a call from textEdited leaves the cursor alone. Because
// setText does not emit textEdited, there is no loop.
bool ZelListCtrlLocal::FindFirst(const QString& text) {
  _pFindBar->show();
  if (_pFindText->text() != text) _pFindText->setText(text);
  return FindFrom(0);
}

// The current row is a proxy row taken from the shared selection model. The search continues after
// it, or starts from the top when no row is current.
bool ZelListCtrlLocal::FindNext() {
  const QModelIndex current = _pReport->selectionModel()->currentIndex();
  return FindFrom(current.isValid() ? current.row() + 1 : 0);
}

// ---- events

void ZelListCtrlLocal::OnActivated(const QModelIndex& index) {
  if (index.isValid()) emit OpenItem(index.data(ZelListModel::kRowIdRole).toString());
}

// The menu is built afresh each time it opens. An invalid index, from a click on empty space,
// disables Open. The shortcuts shown on the actions are the same keys the constructor's QShortcuts
// handle.
QMenu* ZelListCtrlLocal::CreateContextMenu(const QModelIndex& at) {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("contextMenu"));
  QAction* open = menu->addAction(ZelCtlMessage(kTextOpen), this, [this, at] { OnActivated(at); });
  open->setEnabled(at.isValid());
  menu->setDefaultAction(open);
  menu->addAction(ZelCtlMessage(kTextRefresh), this, [this] { ContextMenuListRefresh(); })->setShortcut(QKeySequence::Refresh);
  menu->addAction(ZelCtlMessage(kTextFind), this, [this] {
    _pFindBar->show();
    _pFindText->setFocus();
  })->setShortcut(QKeySequence::Find);
  menu->addSeparator();

  QMenu* sort = menu->addMenu(ZelCtlMessage(kTextSortBy));
  auto* sortGroup = new QActionGroup(sort);
  const int sorted = _layout.SortColumn();
  // A column of -1 makes SortBy unsort the list whatever the second value is.
  QAction* unsorted = sort->addAction(ZelCtlMessage(kTextUnsorted), this, [this] { SortBy(-1, 0); });
  unsorted->setCheckable(true);
  unsorted->setChecked(sorted < 0);
  sortGroup->addAction(unsorted);
  sort->addSeparator();
  // There is one entry per model column, hidden columns included. The sorted column is captured
  // when the menu is built.
  for (int column = 0; column < _pModel->columnCount(); ++column) {
    QAction* item = sort->addAction(_pModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), this,
                                    [this, column, sorted] {
                                      // A second choice of the sorted column turns its order round.
                                      const int direction = column == sorted && _layout.columns[static_cast<size_t>(column)].sort ==
                                                                                    ZelColumnLayout::kAscending
                                                                ? ZelColumnLayout::kDescending
                                                                : ZelColumnLayout::kAscending;
                                      // Picking the column already sorted ascending gives
                                      // descending; any other pick, including a descending one,
                                      // gives ascending.
                                      SortBy(column, direction);
                                    });
    item->setCheckable(true);
    item->setChecked(column == sorted);
    sortGroup->addAction(item);
  }

  QMenu* view = menu->addMenu(ZelCtlMessage(kTextView));
  auto* viewGroup = new QActionGroup(view);
  // The menu lists icon, small icon, list and report in that order, while kViewTexts is indexed by
  // the view's value.
  for (int v : {kIconView, kSmallIconView, kListView, kReportView}) {
    QAction* item = view->addAction(ZelCtlMessage(kViewTexts[v]), this, [this, v] { SetView(v); });
    item->setCheckable(true);
    item->setChecked(v == _lView);
    viewGroup->addAction(item);
  }
  return menu;
}

// A right-click on a row selects that row first, so Open and the current row refer to it.
// WA_DeleteOnClose frees the menu once it closes.
void ZelListCtrlLocal::OnContextMenu(const QPoint& position) {
  QAbstractItemView* view = CurrentView();
  const QModelIndex at = view->indexAt(position);
  if (at.isValid()) SelectRow(at.row());
  QMenu* menu = CreateContextMenu(at);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(view->viewport()->mapToGlobal(position));
}

void ZelListCtrlLocal::OnHeaderMenu(const QPoint& position) {
  // The header's menu shows and hides columns; fixed columns and the last shown one stay.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("columnsMenu"));
  menu->setTitle(ZelCtlMessage(kTextColumns));
  QHeaderView* header = _pReport->header();
  // This counts the columns currently shown. Each item's enabled state is fixed when the menu
  // opens.
  const int shown = header->count() - header->hiddenSectionCount();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    QAction* item = menu->addAction(_pModel->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString());
    item->setCheckable(true);
    item->setChecked(!header->isSectionHidden(logical));
    const bool fixed = _layout.columns[static_cast<size_t>(logical)].fixed;
    // A hidden column can always be shown again. A shown column can be hidden only when it is not
    // fixed and at least one other column is shown; for example, with two columns shown, the
    // non-fixed one stays hideable.
    item->setEnabled(header->isSectionHidden(logical) || (!fixed && shown > 1));
    // The connection captures the header and the logical column, and afterwards the label column
    // is recomputed, because hiding the first column moves the picture.
    connect(item, &QAction::toggled, this, [this, header, logical](bool on) {
      header->setSectionHidden(logical, !on);
      // A column shown again takes its initial width: hiding it kept none.
      if (on) header->resizeSection(logical, ZelColumnLayout::Initial(_kind).columns[static_cast<size_t>(logical)].width);
      UpdateLabelColumn();
    });
  }
  menu->popup(header->mapToGlobal(position));
}
