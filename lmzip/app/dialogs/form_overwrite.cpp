// The question about an existing file.
#include "lmzip/app/dialogs/form_overwrite.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace lmzip::app {

namespace {

QString SizeAndDate(qint64 size, const QDateTime& time) {
  const QLocale locale;
  return locale.formattedDataSize(size) + ", " + locale.toString(time, QLocale::ShortFormat);
}

}  // namespace

TFormOverwrite::TFormOverwrite(const ExistingFile& file, QWidget* parent) : QDialog(parent) {
  setObjectName("FormOverwrite");
  setWindowTitle("File already exists");
  const QFileInfo existing(file.path);

  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  auto* text = new QLabel(QString("A file named \"%1\" already exists in\n%2").arg(existing.fileName(),
                                                                                    existing.absolutePath()),
                          this);
  text->setObjectName("LabelQuestion");
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* heading = new QHBoxLayout;
  heading->addWidget(icon, 0, Qt::AlignTop);
  heading->addWidget(text, 1);

  auto* details = new QFormLayout;
  details->addRow("Existing file:", new QLabel(SizeAndDate(existing.size(), existing.lastModified()), this));
  details->addRow("From the archive:",
                  new QLabel(SizeAndDate(static_cast<qint64>(file.entrySize), file.entryTime), this));
  newName = new QLineEdit(file.suggestedName, this);
  newName->setObjectName("EditNewName");
  newName->setEnabled(file.canRename);
  details->addRow("&New name:", newName);

  applyToAll = new QCheckBox("&Apply to all", this);
  applyToAll->setObjectName("CheckApplyToAll");
  applyToAll->setToolTip("Give the same answer for the other existing files of this extraction");

  auto* buttons = new QDialogButtonBox(this);
  auto add = [&](const QString& label, const char* name, QDialogButtonBox::ButtonRole role,
                 OverwriteAnswer::Kind kind) {
    QPushButton* button = buttons->addButton(label, role);
    button->setObjectName(name);
    connect(button, &QPushButton::clicked, this, [this, kind] { Answer(kind); });
    return button;
  };
  add("&Replace", "ButtonReplace", QDialogButtonBox::AcceptRole, OverwriteAnswer::Replace);
  // Enter keeps the file: nothing is lost by a key pressed too soon.
  add("&Skip", "ButtonSkip", QDialogButtonBox::AcceptRole, OverwriteAnswer::Skip)->setDefault(true);
  rename = add("Re&name", "ButtonRename", QDialogButtonBox::AcceptRole, OverwriteAnswer::Rename);
  rename->setEnabled(file.canRename);
  add("&Cancel", "ButtonCancel", QDialogButtonBox::RejectRole, OverwriteAnswer::Cancel);
  // A name that is empty or holds a folder part cannot be taken.
  connect(newName, &QLineEdit::textChanged, this, [this, canRename = file.canRename](const QString& name) {
    rename->setEnabled(canRename && !name.trimmed().isEmpty() && !name.contains('/') && name != "." && name != "..");
  });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(heading);
  layout->addLayout(details);
  layout->addWidget(applyToAll);
  layout->addWidget(buttons);
}

void TFormOverwrite::Answer(OverwriteAnswer::Kind kind) {
  answer.kind = kind;
  answer.newName = kind == OverwriteAnswer::Rename ? newName->text().trimmed() : QString();
  answer.forAll = applyToAll->isChecked();
  if (kind == OverwriteAnswer::Rename && answer.forAll) answer.newName.clear();  // each its own free name
  done(kind == OverwriteAnswer::Cancel ? Rejected : Accepted);
}

OverwriteAnswer TFormOverwrite::Ask() {
  answer = OverwriteAnswer{OverwriteAnswer::Cancel, {}, false};  // closing the window cancels
  exec();
  return answer;
}

}  // namespace lmzip::app
