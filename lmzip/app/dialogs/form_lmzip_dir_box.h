// TFormLMZipDirBox: the extract dialog. It takes its choices (all or selected files, overwrite,
// full paths, the folder) from the settings when it appears and writes them back when it
// disappears, whichever button closed it.
#pragma once

#include <QDialog>

class QCheckBox;
class QRadioButton;

namespace lmzip::app {

class DirectoryPicker;
class TLMZSettings;

class TFormLMZipDirBox : public QDialog {
  Q_OBJECT

 public:
  TFormLMZipDirBox(TLMZSettings& settings, QWidget* parent = nullptr);
  // Runs the dialog; the target folder with a trailing "/", or empty when not OK.
  QString Ask();
  DirectoryPicker* Picker() const { return picker; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  TLMZSettings& settings;
  DirectoryPicker* picker;
  QRadioButton* selectedFiles;
  QRadioButton* allFiles;
  QCheckBox* overwrite;
  QCheckBox* fullPath;
};

}  // namespace lmzip::app
