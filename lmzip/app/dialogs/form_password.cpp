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
  prompt = new QLabel(this);
  password = NewPasswordEdit(this, "EditPassword");
  const OkCancelButtons okCancel = NewOkCancel(this, "OK", "Cancel");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(15, 15, 15, 20);
  grid->addWidget(prompt, 0, 0, 1, 3);
  grid->addWidget(password, 1, 0, 1, 3);
  grid->addWidget(okCancel.ok, 2, 1);
  grid->addWidget(okCancel.cancel, 2, 2);
  grid->setColumnStretch(0, 1);
  grid->setSizeConstraint(QLayout::SetFixedSize);  // the dialog fits itself to its contents
}

std::string TFormPassword::Ask(const QString& entryName, const std::string& current) {
  prompt->setText("Please enter password for entry: " + entryName);
  password->clear();
  password->setFocus();
  if (exec() != QDialog::Accepted) return current;
  return password->text().toStdString();
}

}  // namespace lmzip::app
