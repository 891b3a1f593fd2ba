// TFormLMZipPassword: sets the password that protects files added from now on. Both fields start
// with the current password, the check box with the current encryption; OK refuses two different texts and a text that,
// trimmed, has fewer than five characters, and otherwise accepts the first field's text as typed (untrimmed).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace lmzip::app {

class TFormLMZipPassword : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinimumLength = 5;
  static constexpr int kMaximumLength = 25;

  explicit TFormLMZipPassword(QWidget* parent = nullptr);
  // Runs the dialog starting from `current` and the encryption choice `aes`; true (and both
  // changed) on OK.
  bool Edit(QString& current, bool& aes);

 private:
  void TryAccept();

  QLineEdit* password1;
  QLineEdit* password2;
  QCheckBox* aes;
};

}  // namespace lmzip::app
