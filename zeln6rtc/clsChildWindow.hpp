// clsChildWindow: what the server window and the list windows share: a frame panel that
// hosts the control and fills the window, the hidden `dummy` box that takes the focus
// behind it, the system-menu positions and the "HEB" layout.
#ifndef CLSCHILDWINDOW_HPP
#define CLSCHILDWINDOW_HPP

#include <QMdiSubWindow>

class QLineEdit;
class QMenu;

class clsChildWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  // name: the window's class name, as the settings store knows it; frameName: its panel.
  clsChildWindow(const QString& name, const QString& frameName);

  // Puts the hosted control into the frame panel; the panel fills the window.
  void HostControl(QWidget* control);
  QLineEdit* dummy() const { return _pDummy; }
  QWidget* frame() const { return _pFrame; }
  // Removes the system menu's "Close" and the separator above it. The title bar keeps its
  // close button (Qt draws it with the system menu); closeEvent decides what it does.
  void RemoveSystemMenuClose();
  // The window's own menus, which the main window's menu bar shows while it is current.
  const QList<QMenu*>& Menus() const { return _menus; }
  void SetMenus(const QList<QMenu*>& menus) { _menus = menus; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* _pFrame;
  QLineEdit* _pDummy;
  QWidget* _pControl = nullptr;
  QList<QMenu*> _menus;
};

#endif
