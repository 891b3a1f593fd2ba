// TFormCreateDirectory: creates one folder level below the current folder. The name field takes
// only letters, digits, space, "-", ".", "@", "_" and "~"; any other key beeps and is dropped.
#pragma once

#include <QDialog>
#include <QLineEdit>

namespace lmzip::app {

// The name field: refuses (and beeps at) characters outside the allowed set.
class FolderNameEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
  static bool Allowed(QChar c);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

class TFormCreateDirectory : public QDialog {
  Q_OBJECT

 public:
  TFormCreateDirectory(const QString& parentFolder, QWidget* parent = nullptr);
  // Shows the dialog; returns the created folder, or empty when cancelled or failed (the failure
  // is reported to the user).
  QString Run();

 private:
  QString parentFolder;
  FolderNameEdit* name;
};

}  // namespace lmzip::app
