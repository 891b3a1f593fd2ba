// The create-folder dialog of the directory dialogs.
#include "lmzip/app/dialogs/form_create_directory.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "lmzip/app/app_messages.h"

namespace lmzip::app {

// The same set is written again as a regular expression in TFormCreateDirectory's constructor;
// change both together. "/" is not in it, which keeps the new folder to a single level.
bool FolderNameEdit::Allowed(QChar c) {
  const char16_t u = c.unicode();
  return u == ' ' || u == '-' || u == '.' || u == '@' || u == '_' || u == '~' || (u >= '0' && u <= '9') ||
         (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

void FolderNameEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Only printable text is checked. Arrow keys have no text, and Backspace or Enter give control
  // characters, so they go on to QLineEdit.
  if (!text.isEmpty() && text.at(0).isPrint()) {
    for (QChar c : text) {
      if (!Allowed(c)) {
        QApplication::beep();
        // Marks the key as handled, so it is not passed on to the dialog.
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

TFormCreateDirectory::TFormCreateDirectory(const QString& folder, QWidget* parent)
    : QDialog(parent), parentFolder(folder) {
  setObjectName("FormCreateDirectory");
  setWindowTitle(folder);
  name = new FolderNameEdit(this);
  name->setObjectName("EditName");
  // Pasted text obeys the same rule as typed keys.
  name->setValidator(new QRegularExpressionValidator(QRegularExpression("[ \\-.0-9@A-Z_a-z~]*"), name));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Create new directory", this));
  layout->addWidget(name);
  layout->addWidget(buttons);
  setMinimumWidth(300);
}

QString TFormCreateDirectory::Run() {
  // OK with an empty name is treated like Cancel, without a message.
  if (exec() != QDialog::Accepted || name->text().isEmpty()) return {};
  QString path = parentFolder;
  // The root already ends in "/". With "/" and "a" the path becomes "/a", with "/home" and "a" it
  // becomes "/home/a".
  if (!path.endsWith('/')) path += '/';
  path += name->text();
  // mkdir makes one level only. It also fails when the folder already exists, so an existing name
  // ends in the error message and an empty result.
  if (!QDir().mkdir(path)) {
    QApplication::beep();
    AppMessages::Error(this, "Unable to create \n" + path);
    return {};
  }
  return path;
}

}  // namespace lmzip::app
