// TFormAdd: the add dialog. It shows the add options from the settings when it appears and writes
// them back when it disappears (also when it was closed with "&Close"), and leads to adding files
// or a folder. The password buttons set or clear the settings' current password. The method choice
// says who can open what it writes.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace lmzip::app {

class TLMZSettings;

class TFormAdd : public QDialog {
  Q_OBJECT

 public:
  enum Choice { Close, AddFiles, AddFolder };

  TFormAdd(TLMZSettings& settings, QWidget* parent = nullptr);
  Choice Ask();

  // Compression choices: item index <-> level number.
  static int LevelOfItem(int item);
  static int ItemOfLevel(int level);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void RefreshPasswordLabel();
  void RefreshMethodReaders();

  TLMZSettings& settings;
  Choice choice = Close;
  QRadioButton* relativePath;
  QRadioButton* absolutePath;
  QRadioButton* noPath;
  QCheckBox* subFolders;
  QComboBox* level;
  QComboBox* method;      // the writer's methods but stored (that is the level "No compression")
  QLabel* methodReaders;  // who opens the chosen method
  QLabel* passwordState;
};

}  // namespace lmzip::app
