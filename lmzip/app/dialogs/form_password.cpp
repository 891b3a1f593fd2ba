// The password prompt of extraction.
#include "lmzip/app/dialogs/form_password.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "lmzip/app/dialogs/dialog_buttons.h"
#include "lmzip/app/dialogs/password_edit.h"

namespace lmzip::app {

TFormPassword::TFormPassword(QWidget* parent) : QDialog(parent) {
  setObjectName("FormPassword");
  setWindowTitle("Archive password");
  wrongPassword = new QLabel("The password is wrong for this entry.", this);
  wrongPassword->setObjectName("LabelWrongPassword");
  QFont bold = wrongPassword->font();
  bold.setBold(true);
  wrongPassword->setFont(bold);
  prompt = new QLabel(this);
  prompt->setObjectName("LabelPrompt");
  password = NewPasswordEdit(this, "EditPassword");
  auto* note = new QLabel("Cancel skips the encrypted entries of this run.", this);
  note->setObjectName("LabelCancelNote");
  const OkCancelButtons okCancel = NewOkCancel(this, "OK", "Cancel");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(15, 15, 15, 20);
  grid->addWidget(wrongPassword, 0, 0, 1, 3);
  grid->addWidget(prompt, 1, 0, 1, 3);
  grid->addWidget(password, 2, 0, 1, 3);
  grid->addWidget(note, 3, 0, 1, 3);
  grid->addWidget(okCancel.ok, 4, 1);
  grid->addWidget(okCancel.cancel, 4, 2);
  grid->setColumnStretch(0, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);  // the dialog fits itself to its contents
}

std::optional<std::string> TFormPassword::Ask(const QString& entryName, bool wrong) {
  wrongPassword->setVisible(wrong);
  prompt->setText("Please enter password for entry: " + entryName);
  password->clear();
  password->setFocus();
  if (exec() != QDialog::Accepted) return std::nullopt;
  return password->text().toStdString();
}

}  // namespace lmzip::app
