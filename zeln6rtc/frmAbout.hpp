// frmAbout: the About box.
#ifndef FRMABOUT_HPP
#define FRMABOUT_HPP

#include <QDialog>

class frmAbout final : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* parent);

 public slots:
  void cmdOK_Click();
};

#endif
