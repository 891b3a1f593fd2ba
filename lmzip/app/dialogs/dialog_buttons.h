// The push buttons of the archiver's dialogs: named (tests find them by name), and an OK/Cancel
// pair where OK is the default button and Cancel rejects the dialog.
#pragma once

#include <QPushButton>

class QDialog;

namespace lmzip::app {

// A button that Enter does not press (it is never the default).
QPushButton* NewButton(QWidget* parent, const QString& text, const char* name);

struct OkCancelButtons {
  QPushButton* ok;
  QPushButton* cancel;
};
// "ButtonOK" (default; accepts the dialog unless `okAccepts` is false, for dialogs that check
// first) and "ButtonCancel" (rejects).
OkCancelButtons NewOkCancel(QDialog* dialog, const QString& okText = "&OK", const QString& cancelText = "&Cancel",
                            bool okAccepts = true);

}  // namespace lmzip::app
