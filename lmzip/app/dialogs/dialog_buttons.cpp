// Buttons of the archiver's dialogs.
#include "lmzip/app/dialogs/dialog_buttons.h"

#include <QDialog>

namespace lmzip::app {

QPushButton* NewButton(QWidget* parent, const QString& text, const char* name) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

OkCancelButtons NewOkCancel(QDialog* dialog, const QString& okText, const QString& cancelText, bool okAccepts) {
  auto* ok = new QPushButton(okText, dialog);
  ok->setObjectName("ButtonOK");
  ok->setDefault(true);
  auto* cancel = NewButton(dialog, cancelText, "ButtonCancel");
  if (okAccepts) QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  return {ok, cancel};
}

}  // namespace lmzip::app
