// TFormOverwrite: the question about one existing file during an extraction: Replace, Skip, Rename
// (to the name in the field, a free "name (2).ext" at first) or Cancel the extraction, with
// "Apply to all" for the rest of the run. It shows the existing file's size and date beside the
// entry's.
#pragma once

#include <QDialog>

#include "lmzip/app/jobs/existing_file_questions.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace lmzip::app {

class TFormOverwrite : public QDialog {
  Q_OBJECT

 public:
  explicit TFormOverwrite(const ExistingFile& file, QWidget* parent = nullptr);
  OverwriteAnswer Ask();

 private:
  void Answer(OverwriteAnswer::Kind kind);

  OverwriteAnswer answer;
  QLineEdit* newName;
  QCheckBox* applyToAll;
  QPushButton* rename;
};

}  // namespace lmzip::app
