// TFormPassword: the prompt for another password when an entry's password check fails during
// extraction or test. It says when the password given was wrong, and that Cancel skips the
// encrypted entries of the run. OK returns the typed text; Cancel returns nothing.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;

namespace lmzip::app {

class TFormPassword : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPassword(QWidget* parent = nullptr);
  // Shows the prompt for `entryName`; `wrong`: a password was given and did not fit. Returns the
  // typed text, or nothing when cancelled.
  std::optional<std::string> Ask(const QString& entryName, bool wrong);

 private:
  QLabel* wrongPassword;
  QLabel* prompt;
  QLineEdit* password;
};

}  // namespace lmzip::app
