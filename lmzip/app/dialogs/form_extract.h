// TFormExtract: the extract dialog. A path field (completing folder names as one types) beside the
// folder list, both on the same folder; "Create folder" adds a folder below the chosen one in the
// list and lets the user name it there. The options (all or selected files, replace existing files
// or ask about each, full paths) and the folder come from the settings when it appears and go back
// to them when it disappears, whichever button closed it. "Extract only selected files" is chosen
// when entries are selected, "all files" when none is.
#pragma once

#include <QDialog>

class QCheckBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace lmzip::app {

class TLMZSettings;

class TFormExtract : public QDialog {
  Q_OBJECT

 public:
  TFormExtract(TLMZSettings& settings, QWidget* parent = nullptr);
  // Runs the dialog for an archive in `archiveFolder` (where it starts unless the last folder
  // extracted to still exists). Returns the target folder with a trailing "/", or empty when not
  // OK. A folder typed that does not exist yet is made.
  QString Ask(bool entriesSelected, const QString& archiveFolder);
  // The folder in the path field, without a trailing "/" (except the root).
  QString Folder() const;
  void SetFolder(const QString& folder);
  // Adds "New Folder" (or "New Folder (2)", ...) below the chosen folder and starts editing its
  // name in the list; returns its path, empty when it could not be made.
  QString CreateFolder();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The path field names an existing folder: show it in the list.
  void FollowPathField();
  void AcceptIfFolderUsable();

  TLMZSettings& settings;
  bool entriesSelected = false;
  QString archiveFolder;
  QFileSystemModel* folders;
  QFileSystemModel* completions;
  QLineEdit* path;
  QTreeView* list;
  QRadioButton* selectedFiles;
  QRadioButton* allFiles;
  QCheckBox* overwrite;
  QCheckBox* askOverwrite;
  QCheckBox* fullPath;
};

}  // namespace lmzip::app
