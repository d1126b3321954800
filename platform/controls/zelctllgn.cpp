/*
 * Builds a modal logon dialog that shows the target database as a read-only label, above a user id
 * field and a masked password field. OK and Cancel map to accept and reject. The caller reads
 * UserId and Password after the dialog closes, and every visible text comes from the message
 * catalogue by number.
 */
#include "zelctllgn.hpp"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "zelctlmsg.hpp"

namespace {
// These are message numbers passed to ZelCtlMessage for the labels and the window title.
constexpr qint32 kMsgDatabase = 57822;
constexpr qint32 kMsgLogon = 57841;
constexpr qint32 kMsgUserId = 57854;
constexpr qint32 kMsgPassword = 57855;
}  // namespace

// The user id field starts with the id given. Focus goes to that field only when the id is empty,
// and otherwise straight to the password.
ZelLogonDialog::ZelLogonDialog(QWidget* parent, const QString& database, const QString& userId)
    : QDialog(parent), _pUserId(new QLineEdit(userId)), _pPassword(new QLineEdit) {
  setObjectName("logonDialog");
  setWindowTitle(ZelCtlMessage(kMsgLogon));
  _pUserId->setObjectName("userId");
  _pPassword->setObjectName("password");
  _pPassword->setEchoMode(QLineEdit::Password);
  _pUserId->setMinimumWidth(220);

  auto* form = new QFormLayout;
  auto* databaseLabel = new QLabel(database);
  databaseLabel->setObjectName("database");
  form->addRow(ZelCtlMessage(kMsgDatabase), databaseLabel);
  form->addRow(ZelCtlMessage(kMsgUserId), _pUserId);
  form->addRow(ZelCtlMessage(kMsgPassword), _pPassword);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setLayout(layout);
  (userId.isEmpty() ? _pUserId : _pPassword)->setFocus();
}

// The user id comes back trimmed of surrounding white space, while the password is returned
// exactly as typed.
QString ZelLogonDialog::UserId() const { return _pUserId->text().trimmed(); }
QString ZelLogonDialog::Password() const { return _pPassword->text(); }
