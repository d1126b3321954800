// zelctlmvl: the local monitor control: the graph of a monitor object laid out by
// Graphviz and drawn in a scene that zooms and scrolls, with a legend of the states.
#ifndef ZELCTLMVL_HPP
#define ZELCTLMVL_HPP

#include <QMenu>
#include <QPointer>
#include <vector>

#include "zelctllst.hpp"

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class ZelActivityItem;

class ZelMonitorCtrlLocal final : public ZelMonitorCtrl {
  Q_OBJECT
 public:
  explicit ZelMonitorCtrlLocal(QWidget* parent);

  void ConnectApi(ZelOrvaneCtrl* api) override { _pApi = api; }
  void SetMonitor(std::shared_ptr<ZelWfsMonitor> monitor) override;
  std::shared_ptr<ZelWfsMonitor> Monitor() const override { return _pMonitor; }
  qint32 Refresh() override;
  void CloseView() override;
  void SetRefreshRate(qint32 milliseconds) override;
  qint32 RefreshRate() const override { return _lRefreshRate; }
  void SetActivityMenu(QMenu* menu) override { _pActivityMenu = menu; }
  bool SelectedActivity(ZelWfsActivity& activity) const override;
  void SetZoom(double factor) override;
  double Zoom() const override { return _dZoom; }
  void ZoomToFit() override;
  void ZoomToShow() override;

  // The items of the scene, by activity index (for tests and the form's look-ups).
  const std::vector<ZelActivityItem*>& ActivityItems() const { return _items; }
  int ConnectorCount() const { return _lConnectors; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateLegend();
  void Build();
  ZelActivityItem* ItemAt(const QPoint& viewPosition) const;
  ZelActivityItem* SelectedItem() const;
  void ShowActivityMenu(ZelActivityItem* item, const QPoint& globalPosition);

  QPointer<ZelOrvaneCtrl> _pApi;
  QPointer<QMenu> _pActivityMenu;
  std::shared_ptr<ZelWfsMonitor> _pMonitor;
  QGraphicsScene* _pScene;
  QGraphicsView* _pView;
  QLabel* _pRate = nullptr;
  std::vector<ZelActivityItem*> _items;
  int _lConnectors = 0;
  qint32 _lRefreshRate = 0;
  double _dZoom = 1.0;
};

#endif
