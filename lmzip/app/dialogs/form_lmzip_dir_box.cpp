// The extract dialog.
#include "lmzip/app/dialogs/form_lmzip_dir_box.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lmzip/app/dialogs/dialog_buttons.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/app/dialogs/form_dir_box.h"
#include "lmzip/app/lmz_settings.h"

namespace lmzip::app {

// Sets up the controls without values; showEvent fills them. The settings are kept by reference
// and must outlive the dialog. The chosen folder is held by the picker alone, and both hideEvent
// and Ask read it from there.
TFormLMZipDirBox::TFormLMZipDirBox(TLMZSettings& s, QWidget* parent) : QDialog(parent), settings(s) {
  setObjectName("FormLMZipDirBox");
  setWindowTitle("  Extract files to...");
  picker = new DirectoryPicker("Double-click on a &folder to expand it", "&Drive:", this);

  // Being children of one group box makes the two radio buttons exclusive, so storing the state of
  // allFiles is enough to describe both.
  auto* which = new QGroupBox("Extract which files?", this);
  selectedFiles = new QRadioButton("  Extract only &selected files", which);
  selectedFiles->setObjectName("RadioSelected");
  allFiles = new QRadioButton("  Extract &all files", which);
  allFiles->setObjectName("RadioAll");
  auto* whichLayout = new QVBoxLayout(which);
  whichLayout->addWidget(selectedFiles);
  whichLayout->addWidget(allFiles);

  auto* options = new QGroupBox("Options", this);
  overwrite = new QCheckBox("  &Overwrite existing files", options);
  overwrite->setObjectName("CheckOverwrite");
  fullPath = new QCheckBox("  &Use full path of files", options);
  fullPath->setObjectName("CheckFullPath");
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(overwrite);
  optionsLayout->addWidget(fullPath);

  QPushButton* create = NewButton(this, "C&reate Folder..", "ButtonCreateFolder");
  // The picker runs the create-folder dialog and moves to the new folder, so nothing has to be
  // updated here.
  connect(create, &QPushButton::clicked, picker, &DirectoryPicker::CreateFolder);
  const OkCancelButtons okCancel = NewOkCancel(this);

  auto* right = new QVBoxLayout;
  right->addWidget(which);
  right->addWidget(options);
  right->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(create);
  buttons->addStretch();
  buttons->addWidget(okCancel.ok);
  buttons->addWidget(okCancel.cancel);
  right->addLayout(buttons);
  auto* columns = new QHBoxLayout;
  columns->addWidget(picker, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel("Please select a location to which you want to extract the files:", this);
  layout->addWidget(text);
  layout->addLayout(columns, 1);
  resize(620, 360);
}

// Reads the settings on every showing. Here the stored ExtractAllFiles decides which radio button
// is checked, and both stay enabled.
void TFormLMZipDirBox::showEvent(QShowEvent* event) {
  (settings.ExtractAllFiles ? allFiles : selectedFiles)->setChecked(true);
  overwrite->setChecked(settings.OverwriteExistingFiles);
  fullPath->setChecked(settings.UseFullPathOfFiles);
  // StartFolder replaces an empty or no longer existing folder with the program's own.
  picker->SetDirectory(StartFolder(settings.LastExtractFolder));
  QDialog::showEvent(event);
}

// Runs however the dialog was closed, so Cancel keeps the changed options and the folder browsed
// to as well.
void TFormLMZipDirBox::hideEvent(QHideEvent* event) {
  settings.ExtractAllFiles = allFiles->isChecked();
  settings.OverwriteExistingFiles = overwrite->isChecked();
  settings.UseFullPathOfFiles = fullPath->isChecked();
  // Stored without the trailing "/" that Ask adds to its result.
  settings.LastExtractFolder = picker->Directory();
  QDialog::hideEvent(event);
}

// The dialog is hidden before exec() returns, so hideEvent has already updated the settings when
// the caller gets the folder. An empty result means cancelled; a chosen folder has at least the
// "/".
QString TFormLMZipDirBox::Ask() {
  if (exec() != QDialog::Accepted) return {};
  return WithTrailingSlash(picker->Directory());
}

}  // namespace lmzip::app
