// The properties dialog.
#include "lmzip/app/dialogs/form_properties.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "lmzip/app/archive_listing.h"

namespace lmzip::app {

TFormProperties::TFormProperties(QWidget* parent) : QDialog(parent) {
  setObjectName("FormProperties");
  setWindowTitle("Properties");
  auto* layout = new QVBoxLayout(this);
  form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  layout->addLayout(form);
  auto* commentLabel = new QLabel("&Comment:", this);
  comment = new QPlainTextEdit(this);
  comment->setObjectName("EditComment");
  comment->setTabChangesFocus(true);
  commentLabel->setBuddy(comment);
  layout->addWidget(commentLabel);
  layout->addWidget(comment, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton("&Save comment", QDialogButtonBox::AcceptRole);
  save->setObjectName("ButtonSave");
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("ButtonClose");
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(comment, &QPlainTextEdit::textChanged, this, [this, save] { save->setEnabled(CommentChanged()); });
  layout->addWidget(buttons);
  resize(520, 480);
}

void TFormProperties::Show(const QString& archive, const ArchiveCommands::Properties& p, const QString& sha256) {
  setWindowTitle("Properties of " + QFileInfo(archive).fileName());
  auto row = [this](const QString& label, const QString& value, const char* name) {
    auto* text = new QLabel(value, this);
    text->setObjectName(name);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    form->addRow(label, text);
  };
  const QLocale locale;
  auto bytes = [&](qint64 n) { return locale.formattedDataSize(n) + " (" + locale.toString(n) + " bytes)"; };
  row("File:", QFileInfo(archive).absoluteFilePath(), "ValueFile");
  row("Archive size:", bytes(p.archiveSize), "ValueArchiveSize");
  row("Entries:", QString("%1 (%2 files, %3 folders)").arg(p.entries).arg(p.files).arg(p.folders), "ValueEntries");
  row("Size:", bytes(p.size), "ValueSize");
  row("Packed:", bytes(p.packed), "ValuePacked");
  const QString ratio = RatioText(p.size, p.packed).trimmed();
  row("Saved:", ratio.isEmpty() ? QString("nothing") : ratio, "ValueRatio");
  row("Methods:", p.methods.join(", "), "ValueMethods");
  row("Encryption:", p.encryption.join(", "), "ValueEncryption");
  row("Made by:", p.creators.join(", "), "ValueCreators");
  row("SHA-256:", sha256, "ValueSha256");
  original = p.comment;
  comment->setPlainText(p.comment);
}

QString TFormProperties::Comment() const { return comment->toPlainText(); }

}  // namespace lmzip::app
