// The add dialog.
#include "lmzip/app/dialogs/form_add.h"

#include <algorithm>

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
#include "lmzip/engine/codec/write_methods.h"

namespace lmzip::app {

namespace {
// The combo box items and the deflate level each one selects.
struct LevelChoice {
  const char* text;
  int level;
};
// The order matters: LevelOfItem uses the item index to look up this table, and ItemOfLevel
// returns indexes into it as plain numbers. Adding or moving a row means changing both functions.
const LevelChoice kLevels[] = {{"Maximum (slow)", 9}, {"Normal", 4}, {"Minimum", 2}, {"No compression (fast)", 0}};
}  // namespace

// An index outside 0 to 3, such as the -1 of a combo box with no current item, counts as item 0
// and gives level 9.
int TFormAdd::LevelOfItem(int item) { return kLevels[item < 0 || item > 3 ? 0 : item].level; }

// Takes any number and picks the nearest range: 0 and below give item 3, 1 and 2 item 2, 3 to 5
// item 1, the rest item 0. The way back is not exact: a stored level 5 shows as "Normal", which
// LevelOfItem turns into 4.
int TFormAdd::ItemOfLevel(int level) {
  if (level <= 0) return 3;
  if (level <= 2) return 2;
  if (level <= 5) return 1;
  return 0;
}

// Only builds the controls; their values come from the settings in showEvent. The settings are
// held by reference, so they must outlive the dialog.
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
  method = new QComboBox(options);
  method->setObjectName("ComboMethod");
  for (const engine::WriteMethod& m : engine::writeMethods()) {
    // Each item carries its method id as data. showEvent finds the item by that id and hideEvent
    // reads it back, so the order of the writer's list does not matter here.
    if (m.id != 0) method->addItem(m.title, int(m.id));
  }
  auto* methodLabel = new QLabel("Compression m&ethod", options);
  methodLabel->setBuddy(method);
  methodReaders = new QLabel(options);
  methodReaders->setObjectName("LabelMethodReaders");
  methodReaders->setWordWrap(true);
  methodReaders->setIndent(4);
  // Connected only after the combo box is filled and methodReaders exists: adding the first item
  // changes the current index and would otherwise call the slot before its label is there.
  connect(method, &QComboBox::currentIndexChanged, this, &TFormAdd::RefreshMethodReaders);
  auto* optionsLayout = new QVBoxLayout(options);
  for (QWidget* w : std::initializer_list<QWidget*>{relativePath, absolutePath, noPath, subFolders, recurseNote})
    optionsLayout->addWidget(w);
  auto* levelRow = new QHBoxLayout;
  levelRow->addWidget(levelLabel);
  levelRow->addWidget(level, 1);
  optionsLayout->addLayout(levelRow);
  auto* methodRow = new QHBoxLayout;
  methodRow->addWidget(methodLabel);
  methodRow->addWidget(method, 1);
  optionsLayout->addLayout(methodRow);
  optionsLayout->addWidget(methodReaders);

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
  // Reserves room for the two lines of "Password is / ACTIVE", measured in the bold font set just
  // above. The dialog is tied to its contents' size, so it would otherwise change height as the
  // text comes and goes.
  passwordState->setMinimumHeight(2 * passwordState->fontMetrics().height() + 4);

  connect(addFiles, &QPushButton::clicked, this, [this] {
    // Set before accept(), because Ask returns this member and ignores the result of exec().
    choice = AddFiles;
    accept();
  });
  connect(addFolder, &QPushButton::clicked, this, [this] {
    choice = AddFolder;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(setPassword, &QPushButton::clicked, this, [this] {
    TFormLMZipPassword dialog(this);
    // Works on the settings' password straight away, apart from the other options, which wait for
    // hideEvent. The label is refreshed however the password dialog ended.
    dialog.Edit(settings.Password, settings.UseAes);
    RefreshPasswordLabel();
  });
  connect(clearPassword, &QPushButton::clicked, this, [this] {
    // Takes effect at once; closing the add dialog afterwards does not bring the password back.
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

void TFormAdd::RefreshMethodReaders() {
  // Without a current item the data is invalid and toInt() gives 0. An id the writer does not know
  // gives null, and the label is then emptied.
  const auto* m = engine::findWriteMethod(static_cast<uint16_t>(method->currentData().toInt()));
  methodReaders->setText(m ? QString("%1: %2").arg(m->title, m->openedBy) : QString());
}

void TFormAdd::RefreshPasswordLabel() {
  // A password made only of blanks shows as none.
  passwordState->setText(settings.Password.trimmed().isEmpty() ? QString() : QString("Password is\nACTIVE"));
}

// Loads the settings each time the dialog appears, so changes made elsewhere in between are picked
// up. If both path settings are on, the relative one wins; if neither is, "no path" is chosen.
void TFormAdd::showEvent(QShowEvent* event) {
  if (settings.StoreRelativePath)
    relativePath->setChecked(true);
  else if (settings.StoreFullPath)
    absolutePath->setChecked(true);
  else
    noPath->setChecked(true);
  subFolders->setChecked(settings.StoreSubfolders);
  level->setCurrentIndex(ItemOfLevel(settings.CompressionLevel));
  // findData gives -1 for a method that is not listed, for instance id 0, which the constructor
  // leaves out. max() turns that into the first item, and hideEvent then stores that item's
  // method.
  method->setCurrentIndex(std::max(0, method->findData(settings.CompressionMethod)));
  // Called directly because setCurrentIndex signals only a change: if the right item is already
  // current, the slot does not run.
  RefreshMethodReaders();
  RefreshPasswordLabel();
  QDialog::showEvent(event);
}

// The three radio buttons are stored as two flags; "no path" is both of them false. The buttons
// share one group box, so at most one is checked and the two flags are never both set from here.
void TFormAdd::hideEvent(QHideEvent* event) {
  settings.StoreRelativePath = relativePath->isChecked();
  settings.StoreFullPath = absolutePath->isChecked();
  settings.StoreSubfolders = subFolders->isChecked();
  settings.CompressionLevel = LevelOfItem(level->currentIndex());
  settings.CompressionMethod = method->currentData().toInt();
  QDialog::hideEvent(event);
}

TFormAdd::Choice TFormAdd::Ask() {
  // Reset on every run: the Close button and Escape only reject the dialog, so a reused dialog
  // would otherwise return the choice of its previous run.
  choice = Close;
  exec();
  return choice;
}

}  // namespace lmzip::app
