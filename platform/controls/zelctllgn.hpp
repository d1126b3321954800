// zelctllgn: the logon dialogue of the execution-service control.
#ifndef ZELCTLLGN_HPP
#define ZELCTLLGN_HPP

#include <QDialog>

class QLabel;
class QLineEdit;

class ZelLogonDialog final : public QDialog {
  Q_OBJECT
 public:
  // database: the name of the system the person logs on to.
  ZelLogonDialog(QWidget* parent, const QString& database, const QString& userId);

  QString UserId() const;
  QString Password() const;

 private:
  QLineEdit* _pUserId;
  QLineEdit* _pPassword;
};

#endif
