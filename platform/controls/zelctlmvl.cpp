/*
 * Shows a workflow monitor's graph in a zoomable, scrollable scene with a legend panel beside it.
 * SetMonitor rebuilds the scene: it sizes each activity, asks ZelLayoutGraph for node boxes and
 * edge paths, puts the connectors behind the activity items and keeps the items by activity index.
 * Refresh re-reads only the states and pushes them into the existing items by that index, so
 * nothing moves. Zoom is one scale factor clamped to 0.1..4, shared by the buttons, Ctrl+wheel,
 * fit and show. An event filter on the view and its viewport turns double clicks, Enter and right
 * clicks on activity items into signals and the activity menu.
 */
#include "zelctlmvl.hpp"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGraphicsPathItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <QWheelEvent>

#include "zelctlclr.hpp"
#include "zelctlgvz.hpp"
#include "zelctlmsc.hpp"
#include "zelctlmsg.hpp"

namespace {

// Message numbers read through ZelCtlMessage for the menu entry, the legend, the button tips and
// the refresh line.
constexpr qint32 kTextOpen = 57910;
constexpr qint32 kTextBlockActivity = 57927;
constexpr qint32 kTextZoomIn = 57928;
constexpr qint32 kTextZoomOut = 57929;
constexpr qint32 kTextFit = 57930;
constexpr qint32 kTextActualSize = 57931;
constexpr qint32 kTextRefreshEvery = 57932;
constexpr qint32 kTextNoRefresh = 57933;

// Each zoom step multiplies or divides the scale by 1.25; three steps in from 1.0 give about 1.95.
constexpr double kZoomStep = 1.25;
constexpr double kZoomMin = 0.1;
constexpr double kZoomMax = 4.0;
constexpr double kZoomReadable = 0.85;
// Space added on every side of the laid-out graph when the scene rect is set.
constexpr qreal kSceneMargin = 16;

// Draws an 18x14 legend swatch; a white fill gets a fixed grey outline, any other fill a darker
// shade of itself.
QLabel* Chip(const QColor& fill, bool block) {
  QPixmap pixmap(18, 14);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setPen(fill == QColor(Qt::white) ? QColor(0x80, 0x80, 0x80) : fill.darker(190));
  p.setBrush(fill);
  // The half-pixel offsets keep the one-pixel outline inside the pixmap: the rect spans 0.5..17.5,
  // its stroke 0..18.
  p.drawRect(QRectF(0.5, 0.5, 17, 13));
  // The inner box on block chips echoes the double box of block activities.
  if (block) p.drawRect(QRectF(3.5, 3.5, 11, 7));
  p.end();
  auto* label = new QLabel;
  label->setPixmap(pixmap);
  return label;
}

// The zoom buttons' pictures, drawn here so that they read alike on every desktop.
enum class ZoomPicture { In, Out, Actual, Fit };
QIcon ZoomIcon(ZoomPicture picture) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QPen pen(QColor(0x33, 0x44, 0x55), 1.8);
  p.setPen(pen);
  if (picture == ZoomPicture::Fit) {
    // Four corner brackets with 5-pixel arms pointing inward, around a small square.
    for (const QPointF& corner : {QPointF(3, 3), QPointF(17, 3), QPointF(3, 17), QPointF(17, 17)}) {
      const qreal dx = corner.x() < 10 ? 5 : -5;
      const qreal dy = corner.y() < 10 ? 5 : -5;
      p.drawLine(corner, corner + QPointF(dx, 0));
      p.drawLine(corner, corner + QPointF(0, dy));
    }
    p.drawRect(QRectF(7, 7, 6, 6));
  } else {
    // The other three pictures are a magnifier: a lens and a thick round-capped handle, then a
    // minus for In and Out, a vertical bar making a plus for In, and a dot for Actual.
    p.setBrush(QColor(0xe8, 0xf0, 0xfa));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.setPen(QPen(QColor(0x33, 0x44, 0x55), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    p.setPen(pen);
    if (picture != ZoomPicture::Actual) p.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (picture == ZoomPicture::In) p.drawLine(QPointF(8, 5), QPointF(8, 11));
    if (picture == ZoomPicture::Actual) p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
  }
  p.end();
  return QIcon(pixmap);
}

QToolButton* Button(const QString& tip, ZoomPicture picture) {
  auto* button = new QToolButton;
  button->setToolTip(tip);
  button->setAutoRaise(true);
  button->setIcon(ZoomIcon(picture));
  return button;
}

}  // namespace

ZelMonitorCtrlLocal::ZelMonitorCtrlLocal(QWidget* parent)
    : ZelMonitorCtrl(parent), _pScene(new QGraphicsScene(this)), _pView(new QGraphicsView) {
  setObjectName(QStringLiteral("MonitorCtrl"));
  _pView->setObjectName(QStringLiteral("graph"));
  _pView->setScene(_pScene);
  _pView->setRenderHint(QPainter::Antialiasing);
  _pView->setDragMode(QGraphicsView::ScrollHandDrag);
  // With this anchor, the scale set in SetZoom keeps the scene point under the mouse in place,
  // which is what Ctrl+wheel zooming relies on.
  _pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
  _pView->setBackgroundBrush(QColor(0xfa, 0xfa, 0xf7));
  // Both are filtered: mouse, wheel and context menu events arrive at the viewport, key presses at
  // the view, as eventFilter checks.
  _pView->viewport()->installEventFilter(this);
  _pView->installEventFilter(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(_pView, 1);
  row->addWidget(CreateLegend());
}

QWidget* ZelMonitorCtrlLocal::CreateLegend() {
  // A panel beside the graph: the zoom buttons, what each colour means, and how often
  // the states are read.
  auto* legend = new QWidget;
  legend->setObjectName(QStringLiteral("legend"));
  auto* column = new QVBoxLayout(legend);
  column->setContentsMargins(8, 6, 8, 6);
  column->setSpacing(4);
  auto* zoom = new QHBoxLayout;
  zoom->setSpacing(0);
  QToolButton* out = Button(ZelCtlMessage(kTextZoomOut), ZoomPicture::Out);
  QToolButton* in = Button(ZelCtlMessage(kTextZoomIn), ZoomPicture::In);
  QToolButton* actual = Button(ZelCtlMessage(kTextActualSize), ZoomPicture::Actual);
  QToolButton* fit = Button(ZelCtlMessage(kTextFit), ZoomPicture::Fit);
  for (QToolButton* b : {out, in, actual, fit}) zoom->addWidget(b);
  zoom->addStretch(1);
  column->addLayout(zoom);
  column->addSpacing(6);
  const auto entry = [column](QLabel* chip, const QString& text, const QString& name) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(chip);
    auto* label = new QLabel(text);
    label->setObjectName(name);
    row->addWidget(label, 1);
    column->addLayout(row);
  };
  // One legend row per state, each label named "legend_" plus the state name so it can be looked
  // up.
  for (const ZelCtlLegendState& s : ZelCtlLegendStates()) {
    entry(Chip(ZelCtlStateColour(QLatin1String(s.name)), false), ZelCtlStateText(QLatin1String(s.name)),
          QStringLiteral("legend_") + QLatin1String(s.name));
  }
  column->addSpacing(4);
  entry(Chip(QColor(Qt::white), true), ZelCtlMessage(kTextBlockActivity), QStringLiteral("legend_BLOCK"));
  column->addStretch(1);
  _pRate = new QLabel;
  _pRate->setObjectName(QStringLiteral("refreshRate"));
  _pRate->setWordWrap(true);
  column->addWidget(_pRate);
  // Must come after _pRate exists, since SetRefreshRate writes to it; starts with the no-refresh
  // text.
  SetRefreshRate(0);
  connect(out, &QToolButton::clicked, this, [this] { SetZoom(_dZoom / kZoomStep); });
  connect(in, &QToolButton::clicked, this, [this] { SetZoom(_dZoom * kZoomStep); });
  connect(actual, &QToolButton::clicked, this, [this] { SetZoom(1.0); });
  connect(fit, &QToolButton::clicked, this, [this] { ZoomToFit(); });
  // A fixed width of at least 140, so later refresh texts wrap inside the panel instead of
  // widening it.
  legend->setFixedWidth(std::max(legend->sizeHint().width(), 140));
  return legend;
}

void ZelMonitorCtrlLocal::SetRefreshRate(qint32 milliseconds) {
  _lRefreshRate = milliseconds;
  // Milliseconds shown as seconds to three significant digits: 2500 gives "2.5", 12345 gives
  // "12.3"; zero or less gives the no-refresh text.
  _pRate->setText(milliseconds > 0
                      ? ZelCtlFormat(ZelCtlMessage(kTextRefreshEvery), {QString::number(milliseconds / 1000.0, 'g', 3)})
                      : ZelCtlMessage(kTextNoRefresh));
}

void ZelMonitorCtrlLocal::SetMonitor(std::shared_ptr<ZelWfsMonitor> monitor) {
  _pMonitor = std::move(monitor);
  Build();
}

void ZelMonitorCtrlLocal::Build() {
  // clear deletes every scene item, so _items must be emptied with it or it would hold dangling
  // pointers.
  _pScene->clear();
  _items.clear();
  _lConnectors = 0;
  // With no monitor the scene stays empty; CloseView relies on this.
  if (!_pMonitor) return;
  const ZelWfsGraph& graph = _pMonitor->Graph();
  const QFont font = this->font();
  std::vector<QSizeF> sizes;
  for (const ZelWfsActivity& a : graph.activities) sizes.push_back(ZelActivityItem::SizeFor(a, font));
  ZelGraphLayout layout;
  QString error;
  if (!ZelLayoutGraph(graph, sizes, layout, &error)) {
    // On a failed layout the scene shows only the error text and _items stays empty, so Refresh
    // updates nothing.
    _pScene->addText(error);
    return;
  }
  const QPen line(QColor(0x50, 0x50, 0x50), 1.4);
  for (const ZelGraphLayout::Edge& edge : layout.edges) {
    // A Z value of -1 puts connectors under the activity items, which keep the default 0, so arrow
    // ends pass behind the boxes.
    _pScene->addPath(edge.path, line)->setZValue(-1);
    if (!edge.head.isEmpty()) _pScene->addPolygon(edge.head, line, QColor(0x50, 0x50, 0x50))->setZValue(-1);
    // Counts edges, whether or not they have an arrowhead.
    ++_lConnectors;
  }
  for (size_t i = 0; i < graph.activities.size(); ++i) {
    // Indexes layout.nodes by activity index, relying on one box per activity in the order the
    // sizes were given.
    auto* item = new ZelActivityItem(static_cast<int>(i), graph.activities[i], layout.nodes[i], font);
    _pScene->addItem(item);
    _items.push_back(item);
  }
  // Layout bounds of 400x300 give a scene rect of 432x332.
  _pScene->setSceneRect(layout.bounds.adjusted(-kSceneMargin, -kSceneMargin, kSceneMargin, kSceneMargin));
}

qint32 ZelMonitorCtrlLocal::Refresh() {
  // Without a monitor there is nothing to read: no progress signals, and success is returned.
  if (!_pMonitor) return ZelWfsRc::kOk;
  emit ProgressBegin();
  const qint32 rc = _pMonitor->Refresh();
  if (rc == ZelWfsRc::kOk) {
    const ZelWfsGraph& graph = _pMonitor->Graph();
    // Refresh reads states only: the activities keep their places.
    for (size_t i = 0; i < graph.activities.size() && i < _items.size(); ++i) _items[i]->SetActivity(graph.activities[i]);
  }
  emit ProgressEnd();
  // Error is emitted only after ProgressEnd, so the progress bracket always closes.
  if (rc != ZelWfsRc::kOk) emit Error(rc);
  return rc;
}

void ZelMonitorCtrlLocal::CloseView() {
  _pMonitor.reset();
  Build();
}

void ZelMonitorCtrlLocal::SetZoom(double factor) {
  // Out-of-range factors are pinned: 4.0 zoomed in once gives 5.0, kept at 4.0.
  _dZoom = std::clamp(factor, kZoomMin, kZoomMax);
  _pView->setTransform(QTransform::fromScale(_dZoom, _dZoom));
}

void ZelMonitorCtrlLocal::ZoomToFit() {
  const QRectF scene = _pScene->sceneRect();
  const QSize port = _pView->viewport()->size();
  // An empty scene or viewport leaves the zoom as it is.
  if (scene.isEmpty() || port.isEmpty()) return;
  // Fit never enlarges past actual size: an 800x600 viewport and a 1600x400 scene give min(0.5,
  // 1.5, 1.0) = 0.5.
  SetZoom(std::min({port.width() / scene.width(), port.height() / scene.height(), 1.0}));
  _pView->centerOn(scene.center());
}

void ZelMonitorCtrlLocal::ZoomToShow() {
  // A large graph is shown from its start at a size its names can be read at; the user
  // scrolls or zooms out for the rest.
  ZoomToFit();
  // A fit of 0.5 is raised to 0.85, and the view scrolls to the top centre of the scene.
  if (_dZoom < kZoomReadable) {
    SetZoom(kZoomReadable);
    _pView->ensureVisible(QRectF(_pScene->sceneRect().center().x(), _pScene->sceneRect().top(), 1, 1));
  }
}

ZelActivityItem* ZelMonitorCtrlLocal::ItemAt(const QPoint& viewPosition) const {
  for (QGraphicsItem* item : _pView->items(viewPosition)) {
    // The view lists items topmost first, so an activity is found even where a connector lies
    // under it.
    if (item->type() == ZelActivityItem::Type) return static_cast<ZelActivityItem*>(item);
  }
  return nullptr;
}

ZelActivityItem* ZelMonitorCtrlLocal::SelectedItem() const {
  for (QGraphicsItem* item : _pScene->selectedItems()) {
    if (item->type() == ZelActivityItem::Type) return static_cast<ZelActivityItem*>(item);
  }
  return nullptr;
}

void ZelMonitorCtrlLocal::ShowActivityMenu(ZelActivityItem* item, const QPoint& globalPosition) {
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("activityMenu"));
  // A copy, so the emitted activity is as it was when the menu opened even if the item changes or
  // goes while exec runs its event loop.
  const ZelWfsActivity activity = item->Activity();
  QAction* open = menu.addAction(ZelCtlMessage(kTextOpen));
  open->setEnabled(activity.kind == kZelWfsBlockActivity);
  // The client's extra actions are added to this menu only for this showing; the QPointer is null
  // once that menu is gone.
  if (_pActivityMenu && !_pActivityMenu->actions().isEmpty()) {
    menu.addSeparator();
    menu.addActions(_pActivityMenu->actions());
  }
  // exec returns the chosen action, or null when the menu is dismissed.
  if (menu.exec(globalPosition) == open) emit OpenActivity(activity);
}

bool ZelMonitorCtrlLocal::SelectedActivity(ZelWfsActivity& activity) const {
  ZelActivityItem* item = SelectedItem();
  // activity is left untouched when nothing is selected.
  if (item) activity = item->Activity();
  return item != nullptr;
}

bool ZelMonitorCtrlLocal::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      if (watched == _pView->viewport()) {
        ZelActivityItem* item = ItemAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        // Double clicks on plain activities or empty space fall through to the view's usual
        // handling.
        if (item && item->Activity().kind == kZelWfsBlockActivity) {
          const ZelWfsActivity activity = item->Activity();
          emit BlockActivityDoubleClick(activity);
          return true;
        }
      }
      break;
    case QEvent::Wheel:
      if (watched == _pView->viewport() && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta != 0) SetZoom(delta > 0 ? _dZoom * kZoomStep : _dZoom / kZoomStep);
        // Returning true even for a zero delta keeps a Ctrl+wheel from also scrolling; without
        // Ctrl the wheel scrolls as usual.
        return true;
      }
      break;
    case QEvent::KeyPress:
      if (watched == _pView) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        ZelActivityItem* item = SelectedItem();
        // Only Return or Enter with a selected activity is taken; every other key goes on to the
        // view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && item) {
          const ZelWfsActivity activity = item->Activity();
          emit DoActivityEnter(activity);
          return true;
        }
      }
      break;
    case QEvent::ContextMenu:
      if (watched == _pView->viewport()) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        if (ZelActivityItem* item = ItemAt(menuEvent->pos())) {
          // Selects just the clicked item, so SelectedActivity reports it while the menu is open.
          _pScene->clearSelection();
          item->setSelected(true);
          ShowActivityMenu(item, menuEvent->globalPos());
          return true;
        }
      }
      break;
    default: break;
  }
  return ZelMonitorCtrl::eventFilter(watched, event);
}
