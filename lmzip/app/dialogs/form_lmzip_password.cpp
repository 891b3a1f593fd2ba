// The set-password dialog of the add dialog.
#include "lmzip/app/dialogs/form_lmzip_password.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/dialogs/dialog_buttons.h"
#include "lmzip/app/dialogs/password_edit.h"

namespace lmzip::app {

TFormLMZipPassword::TFormLMZipPassword(QWidget* parent) : QDialog(parent) {
  setObjectName("FormLMZipPassword");
  setWindowTitle("Enter zip password");
  password1 = NewPasswordEdit(this, "EditPassword1", kMaximumLength);
  password2 = NewPasswordEdit(this, "EditPassword2", kMaximumLength);
  auto* form = new QFormLayout;
  auto* label1 = new QLabel("Password (&1)", this);
  label1->setBuddy(password1);
  auto* label2 = new QLabel("Password (&2)", this);
  label2->setBuddy(password2);
  form->addRow(label1, password1);
  form->addRow(label2, password2);
  aes = new QCheckBox("Use &AES-256 encryption (older zip programs cannot open it)", this);
  aes->setObjectName("CheckBoxAes");
  auto* note =
      new QLabel("After setting the password, newly added files will be protected with the new password.", this);
  note->setWordWrap(true);
  const OkCancelButtons okCancel = NewOkCancel(this, "&OK", "&Cancel", false);
  connect(okCancel.ok, &QPushButton::clicked, this, &TFormLMZipPassword::TryAccept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okCancel.ok);
  buttons->addWidget(okCancel.cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Please enter your password twice", this));
  layout->addLayout(form);
  layout->addWidget(aes);
  layout->addWidget(note);
  layout->addLayout(buttons);
  setMinimumWidth(340);
}

void TFormLMZipPassword::TryAccept() {
  if (password1->text() != password2->text()) {
    AppMessages::Error(this, "Error: password(1) is not equal to Password(2)");
    return;
  }
  if (password1->text().trimmed().size() < kMinimumLength) {
    AppMessages::Error(this, "Minimum password length is 5");
    return;
  }
  accept();
}

bool TFormLMZipPassword::Edit(QString& current, bool& useAes) {
  password1->setText(current);
  password2->setText(current);
  aes->setChecked(useAes);
  password1->setFocus();
  if (exec() != QDialog::Accepted) return false;
  current = password1->text();
  useAes = aes->isChecked();
  return true;
}

}  // namespace lmzip::app
