// clsCommonDialog: the main window's DialogBox, as far as the client uses it: help.
// Command 15 shows the help collection's contents, command 11 its index and search.
#ifndef CLSCOMMONDIALOG_HPP
#define CLSCOMMONDIALOG_HPP

#include <QObject>
#include <QPointer>

class QWidget;
#include "clsHelpWindow.hpp"

class clsCommonDialog final : public QObject {
  Q_OBJECT
 public:
  explicit clsCommonDialog(QWidget* owner);
  ~clsCommonDialog() override;

  void SetHelpFile(const QString& file) { _szHelpFile = file; }
  void SetHelpCommand(int command) { _iHelpCommand = command; }
  void ShowHelp();
  clsHelpWindow* HelpWindow() const { return _pHelpWindow; }

 private:
  QWidget* _pOwner;
  QString _szHelpFile;
  int _iHelpCommand = 0;
  QPointer<clsHelpWindow> _pHelpWindow;
};

#endif
