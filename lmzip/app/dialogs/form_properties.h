// The archive's properties: its file, size and SHA-256, the entries (files and folders), their
// sizes and ratio, the methods and encryption they use and the programs that made them, and the
// archive comment, which may be edited: "Save" accepts the dialog with the new comment, Close
// leaves the archive as it was.
#pragma once

#include <QDialog>

#include "lmzip/app/commands/archive_commands.h"

class QFormLayout;
class QPlainTextEdit;

namespace lmzip::app {

class TFormProperties : public QDialog {
  Q_OBJECT

 public:
  explicit TFormProperties(QWidget* parent = nullptr);

  void Show(const QString& archive, const ArchiveCommands::Properties& properties, const QString& sha256);
  QString Comment() const;
  bool CommentChanged() const { return Comment() != original; }

 private:
  QFormLayout* form;
  QPlainTextEdit* comment;
  QString original;
};

}  // namespace lmzip::app
