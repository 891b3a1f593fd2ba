// The folder selection dialog.
#include "lmzip/app/dialogs/form_dir_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "lmzip/app/dialogs/dialog_buttons.h"
#include "lmzip/app/dialogs/directory_picker.h"

namespace lmzip::app {

QString StartFolder(const QString& folder) {
  // isDir() is false for a missing path and for a file, so a remembered folder that has since been
  // removed also falls back.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QCoreApplication::applicationDirPath();
}

// "/" stays "/" and "/home/a" becomes "/home/a/". An empty string would become "/", so callers
// handle the cancelled case before calling this.
QString WithTrailingSlash(const QString& folder) { return folder.endsWith('/') ? folder : folder + '/'; }

TFormDirBox::TFormDirBox(QWidget* parent) : QDialog(parent) {
  setObjectName("FormDirBox");
  picker = new DirectoryPicker("Double-click a directory to expand it", "Drive:", this);
  QPushButton* create = NewButton(this, "Create &Dir", "ButtonCreateDir");
  // Goes straight to the picker, so this dialog stays open and shows the new folder.
  connect(create, &QPushButton::clicked, picker, &DirectoryPicker::CreateFolder);
  const OkCancelButtons okCancel = NewOkCancel(this);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(okCancel.ok);
  buttons->addWidget(okCancel.cancel);
  buttons->addStretch();
  buttons->addWidget(create);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(picker, 1);
  layout->addLayout(buttons);
  resize(420, 320);
}

QString TFormDirBox::Choose(const QString& caption, const QString& folder) {
  setWindowTitle(caption);
  // Done on every call, so a reused dialog starts in the given folder and not where it was left.
  picker->SetDirectory(StartFolder(folder));
  if (exec() != QDialog::Accepted) return {};
  return WithTrailingSlash(picker->Directory());
}

}  // namespace lmzip::app
