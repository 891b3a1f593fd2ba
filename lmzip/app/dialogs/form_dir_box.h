// TFormDirBox: chooses a folder (the add-folder command). OK returns it with a trailing "/".
#pragma once

#include <QDialog>

namespace lmzip::app {

class DirectoryPicker;

class TFormDirBox : public QDialog {
  Q_OBJECT

 public:
  explicit TFormDirBox(QWidget* parent = nullptr);
  // Starts in `folder` (the program's folder when empty or missing); empty when cancelled.
  QString Choose(const QString& caption, const QString& folder);
  DirectoryPicker* Picker() const { return picker; }

 private:
  DirectoryPicker* picker;
};

// The folder a directory dialog starts in: `folder` when it exists, else the program's folder.
QString StartFolder(const QString& folder);
// A folder with exactly one trailing "/".
QString WithTrailingSlash(const QString& folder);

}  // namespace lmzip::app
