// Masked edit fields of the password dialogs.
#include "lmzip/app/dialogs/password_edit.h"

namespace lmzip::app {

QLineEdit* NewPasswordEdit(QWidget* parent, const char* objectName, int maxLength) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(objectName);
  edit->setEchoMode(QLineEdit::Password);
  edit->setMaxLength(maxLength);
  edit->setStyleSheet("lineedit-password-character: 42");  // "*"
  return edit;
}

}  // namespace lmzip::app
