/*
 * Makes an MDI sub-window whose widget is a frame panel holding a hidden 1x1 `dummy` line edit.
 * HostControl reparents a control into that frame, sizes it to the frame and raises it above the
 * dummy, and resizeEvent keeps it at the frame's size afterwards. RemoveSystemMenuClose strips the
 * close entry from the system menu, and traces when there is no menu.
 */
#include "clsChildWindow.hpp"

#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>

#include "clsIcons.hpp"
#include "modGeneral.hpp"
#include "zelctl.hpp"

namespace {
constexpr quint32 kTraceComponent = 2097152;
constexpr quint32 kTraceCategory = 64;
}

clsChildWindow::clsChildWindow(const QString& name, const QString& frameName)
    : _pFrame(new QWidget), _pDummy(new QLineEdit(_pFrame)) {
  setObjectName(name);
  _pFrame->setObjectName(frameName);
  _pDummy->setObjectName(QStringLiteral("dummy"));
  // Kept at one pixel in the corner so it can hold the focus while the hosted control covers it.
  _pDummy->setGeometry(0, 0, 1, 1);
  setWidget(_pFrame);
  setWindowIcon(clsIcon(clsPicture::Program));
  modGeneral::fu_applyHebrewLayout(this);
}

void clsChildWindow::HostControl(QWidget* control) {
  _pControl = control;
  control->setParent(_pFrame);
  control->setGeometry(_pFrame->rect());
  // Lowering the dummy and raising the control puts the control on top of it.
  _pDummy->lower();
  control->raise();
}

void clsChildWindow::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  // _pControl stays null until HostControl is called, so a resize before then only resizes the
  // frame.
  if (_pControl) _pControl->setGeometry(_pFrame->rect());
}

void clsChildWindow::RemoveSystemMenuClose() {
  QMenu* menu = systemMenu();
  // Without a system menu there is nothing to remove; the trace is written only when a tracer is
  // set.
  if (!menu) {
    if (modGeneral::State().bvbci) {
      modGeneral::State().bvbci->Trace(kTraceComponent, kTraceCategory, objectName(),
                                       QStringLiteral("GetSystemMenu GetLastError 0"));
    }
    return;
  }
  const QList<QAction*> actions = menu->actions();
  for (qsizetype i = 0; i < actions.size(); ++i) {
    // The close entry is the one bound to the platform's close shortcut.
    if (actions[i]->shortcut() != QKeySequence::keyBindings(QKeySequence::Close).value(0)) continue;
    // The separator goes only if it sits directly above the close entry.
    if (i > 0 && actions[i - 1]->isSeparator()) menu->removeAction(actions[i - 1]);
    menu->removeAction(actions[i]);
    // Only the first matching entry is removed.
    break;
  }
}
