/*
 * Owns a help window, created on demand for the current help file, and shows it at the index for
 * command 11 or at the contents for any other command.
 */
#include "clsCommonDialog.hpp"

#include <QWidget>

#include "clsHelpWindow.hpp"

namespace {
constexpr int kHelpFinder = 11;
}

clsCommonDialog::clsCommonDialog(QWidget* owner) : QObject(owner), _pOwner(owner) {}

clsCommonDialog::~clsCommonDialog() { delete _pHelpWindow; }

void clsCommonDialog::ShowHelp() {
  // A new window is built when none exists or the help file has changed; the QPointer also reads
  // null once the window has been destroyed elsewhere.
  if (!_pHelpWindow || _pHelpWindow->CollectionFile() != _szHelpFile) {
    delete _pHelpWindow;
    _pHelpWindow = new clsHelpWindow(_szHelpFile);
  }
  _pHelpWindow->ShowPage(_iHelpCommand == kHelpFinder ? clsHelpWindow::Page::Index : clsHelpWindow::Page::Contents);
}
