// frmAbout: the About box.
#ifndef FRMABOUT_HPP
#define FRMABOUT_HPP

#include <QDialog>

class frmAbout final : public QDialog {
  Q_OBJECT
 public:
  // Its one button (cmdOK) closes it.
  explicit frmAbout(QWidget* parent);
};

#endif
