// The add dialog.
#include "lmzip/app/dialogs/form_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "lmzip/app/dialogs/dialog_buttons.h"
#include "lmzip/app/dialogs/form_lmzip_password.h"
#include "lmzip/app/lmz_settings.h"

namespace lmzip::app {

namespace {
// The combo box items and the deflate level each one selects.
struct LevelChoice {
  const char* text;
  int level;
};
const LevelChoice kLevels[] = {{"Maximum (slow)", 9}, {"Normal", 4}, {"Minimum", 2}, {"No compression (fast)", 0}};
}  // namespace

int TFormAdd::LevelOfItem(int item) { return kLevels[item < 0 || item > 3 ? 0 : item].level; }

int TFormAdd::ItemOfLevel(int level) {
  if (level <= 0) return 3;
  if (level <= 2) return 2;
  if (level <= 5) return 1;
  return 0;
}

TFormAdd::TFormAdd(TLMZSettings& s, QWidget* parent) : QDialog(parent), settings(s) {
  setObjectName("FormAdd");
  setWindowTitle("  Add files or folders to zip archive");

  auto* options = new QGroupBox("Options", this);
  relativePath = new QRadioButton("  Store &relative path of files", options);
  relativePath->setObjectName("RadioRelative");
  absolutePath = new QRadioButton("  Store a&bsolute path of files", options);
  absolutePath->setObjectName("RadioAbsolute");
  noPath = new QRadioButton("  Do &not store any path information", options);
  noPath->setObjectName("RadioNoPath");
  subFolders = new QCheckBox("  Store files from all s&ub folders", options);
  subFolders->setObjectName("CheckSubFolders");
  auto* recurseNote = new QLabel("(recurse directories)", options);
  recurseNote->setIndent(30);
  level = new QComboBox(options);
  level->setObjectName("ComboLevel");
  for (const LevelChoice& c : kLevels) level->addItem(c.text);
  auto* levelLabel = new QLabel("Co&mpression level", options);
  levelLabel->setBuddy(level);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QWidget* w : std::initializer_list<QWidget*>{relativePath, absolutePath, noPath, subFolders, recurseNote})
    optionsLayout->addWidget(w);
  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(levelLabel);
  levelRow->addWidget(level, 1);
  optionsLayout->addLayout(levelRow);

  auto button = [this](const char* text, const char* name) { return NewButton(this, text, name); };
  QPushButton* addFiles = button("&Add file(s)", "ButtonAddFiles");
  QPushButton* addFolder = button("Add fo&lder", "ButtonAddFolder");
  QPushButton* setPassword = button("&Password...", "ButtonPassword");
  QPushButton* clearPassword = button("Clear passw.", "ButtonClearPassword");
  QPushButton* close = button("&Close", "ButtonClose");
  passwordState = new QLabel(this);
  passwordState->setObjectName("LabelPassword");
  QFont bold = passwordState->font();
  bold.setBold(true);
  passwordState->setFont(bold);
  passwordState->setAlignment(Qt::AlignCenter);
  passwordState->setMinimumHeight(2 * passwordState->fontMetrics().height() + 4);

  connect(addFiles, &QPushButton::clicked, this, [this] { choice = AddFiles; accept(); });
  connect(addFolder, &QPushButton::clicked, this, [this] { choice = AddFolder; accept(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(setPassword, &QPushButton::clicked, this, [this] {
    TFormLMZipPassword dialog(this);
    dialog.Edit(settings.Password, settings.UseAes);
    RefreshPasswordLabel();
  });
  connect(clearPassword, &QPushButton::clicked, this, [this] {
    settings.Password.clear();
    RefreshPasswordLabel();
  });

  auto* buttons = new QVBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{addFiles, addFolder, setPassword, clearPassword, passwordState})
    buttons->addWidget(w);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(options, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // shrinks to fit its controls
}

void TFormAdd::RefreshPasswordLabel() {
  passwordState->setText(settings.Password.trimmed().isEmpty() ? QString() : QString("Password is\nACTIVE"));
}

void TFormAdd::showEvent(QShowEvent* event) {
  if (settings.StoreRelativePath) relativePath->setChecked(true);
  else if (settings.StoreFullPath) absolutePath->setChecked(true);
  else noPath->setChecked(true);
  subFolders->setChecked(settings.StoreSubfolders);
  level->setCurrentIndex(ItemOfLevel(settings.CompressionLevel));
  RefreshPasswordLabel();
  QDialog::showEvent(event);
}

void TFormAdd::hideEvent(QHideEvent* event) {
  settings.StoreRelativePath = relativePath->isChecked();
  settings.StoreFullPath = absolutePath->isChecked();
  settings.StoreSubfolders = subFolders->isChecked();
  settings.CompressionLevel = LevelOfItem(level->currentIndex());
  QDialog::hideEvent(event);
}

TFormAdd::Choice TFormAdd::Ask() {
  choice = Close;
  exec();
  return choice;
}

}  // namespace lmzip::app
