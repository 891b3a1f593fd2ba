// DirectoryPicker: the folder list and the drive list shared by the two directory dialogs. The
// "drives" are the mounted file systems; choosing one moves the folder list to its root. The
// create-folder dialog adds one level below the current folder and moves there.
#pragma once

#include <QWidget>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QTreeView;

namespace lmzip::app {

class DirectoryPicker : public QWidget {
  Q_OBJECT

 public:
  DirectoryPicker(const QString& listCaption, const QString& driveCaption, QWidget* parent = nullptr);
  void SetDirectory(const QString& path);
  // The chosen folder, without a trailing "/" (except the root).
  QString Directory() const;
  // Runs the create-folder dialog below the current folder.
  void CreateFolder();

 private:
  QTreeView* tree;
  QFileSystemModel* model;
  QComboBox* drives;
  QLabel* current;  // the chosen folder's full path
};

}  // namespace lmzip::app
