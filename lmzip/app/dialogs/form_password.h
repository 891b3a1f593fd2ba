// TFormPassword: the prompt for another password when an entry's password check fails during
// extraction or test. OK returns the typed text; Cancel keeps the old password, which makes the
// engine skip the entry.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace lmzip::app {

class TFormPassword : public QDialog {
  Q_OBJECT

 public:
  explicit TFormPassword(QWidget* parent = nullptr);
  // Shows the prompt for `entryName`; returns `current` when cancelled.
  std::string Ask(const QString& entryName, const std::string& current);

 private:
  QLabel* prompt;
  QLineEdit* password;
};

}  // namespace lmzip::app
