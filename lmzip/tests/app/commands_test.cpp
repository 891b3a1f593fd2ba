// The archive commands through the real dialogs: add files and folders in each path mode and
// level, extract all and selected with and without overwrite, delete, the password dialogs.
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/app/dialogs/form_lmzip_password.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored names and methods of an archive's entries.
struct Stored {
  QString name;
  int method;
};
std::vector<Stored> StoredEntries(const QString& archive) {
  engine::TLMUnZip zip;
  zip.SetZipName(archive.toStdString());
  zip.ReadZip();
  std::vector<Stored> entries;
  for (int i = 0; i < zip.Count(); ++i)
    entries.push_back({QString::fromStdString(zip.Entry(i).FullName()), zip.Entry(i).CompressionMethod});
  return entries;
}

class CommandsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    const QByteArray text = QByteArray("the quick brown fox jumps over the lazy dog\n").repeated(200);
    Write("tree/a.txt", text);
    Write("tree/sub/b.txt", text);
    Write("tree/sub/deeper/c.txt", text);
  }

  // Creates the archive `name` with the three tree files (paths relative to tree/).
  QString MakeTreeArchive(const QString& name, const QString& password = {}) {
    const QString archive = Path(name);
    EXPECT_EQ(ZipWithEngine(archive, {"*.*"}, Path("tree"), password), 3);
    return archive;
  }

  // In the add dialog: choose the path mode, the sub-folder box and the level item, then press
  // `button`.
  void ChooseAddOptions(const char* radio, bool subFolders, int levelItem, const char* button) {
    WhenModal([=](QWidget* dialog) {
      dialog->findChild<QRadioButton*>(radio)->setChecked(true);
      dialog->findChild<QCheckBox*>("CheckSubFolders")->setChecked(subFolders);
      dialog->findChild<QComboBox*>("ComboLevel")->setCurrentIndex(levelItem);
      Click(dialog, button);
    });
  }

  // In the extract dialog: all or selected, overwrite, full paths, target folder; then OK.
  void ChooseExtractOptions(bool all, bool overwrite, bool fullPath, const QString& folder) {
    WhenModal([=](QWidget* dialog) {
      dialog->findChild<QRadioButton*>(all ? "RadioAll" : "RadioSelected")->setChecked(true);
      dialog->findChild<QCheckBox*>("CheckOverwrite")->setChecked(overwrite);
      dialog->findChild<QCheckBox*>("CheckFullPath")->setChecked(fullPath);
      dialog->findChild<DirectoryPicker*>()->SetDirectory(folder);
      EXPECT_EQ(dialog->findChild<DirectoryPicker*>()->Directory(), folder);
      Click(dialog, "ButtonOK");
    });
  }

  QString LastMessage() const { return messages.empty() ? QString() : messages.back().text; }
};

TEST_F(CommandsTest, AddsFilesInEachPathModeAndLevel) {
  struct Case {
    const char* radio;
    int levelItem;
    bool keepsDirectory;
    int method;
  } cases[] = {
      {"RadioRelative", 0, true, 8},  // no root folder: the full folder without its leading "/"
      {"RadioAbsolute", 1, true, 8},
      {"RadioNoPath", 2, false, 8},
      {"RadioNoPath", 3, false, 0},   // "No compression (fast)" stores
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio + std::string(" item ") + std::to_string(c.levelItem));
    const QString archive = Path(QString("new%1.zip").arg(n++));
    auto window = NewWindow();
    chosenFiles = {{archive}, {Path("tree/a.txt"), Path("tree/sub/b.txt")}};
    ChooseAddOptions(c.radio, true, c.levelItem, "ButtonAddFiles");
    window->findChild<QAction*>("ActionNew")->trigger();
    const std::vector<Stored> entries = StoredEntries(archive);
    ASSERT_EQ(entries.size(), 2u);
    const QString dir = c.keepsDirectory ? Path("tree/").mid(1) : QString();
    EXPECT_EQ(entries[0].name, dir + "a.txt");
    EXPECT_EQ(entries[1].name, (c.keepsDirectory ? dir + "sub/" : QString()) + "b.txt");
    EXPECT_EQ(entries[0].method, c.method);
    EXPECT_EQ(window->ListViewFiles()->topLevelItemCount(), 2);
    EXPECT_EQ(settings->LastAddFolder, Path("tree"));
  }
}

TEST_F(CommandsTest, AddsAFolderWithAndWithoutSubFolders) {
  struct Case {
    bool subFolders;
    QStringList names;
  } cases[] = {
      {true, {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
      {false, {"a.txt"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const QString archive = Path(QString("folder%1.zip").arg(n++));
    auto window = NewWindow();
    chosenFiles = {{archive}};
    ChooseAddOptions("RadioRelative", c.subFolders, 1, "ButtonAddFolder");
    WhenModal([this](QWidget* dialog) {
      dialog->findChild<DirectoryPicker*>()->SetDirectory(Path("tree"));
      Click(dialog, "ButtonOK");
    });
    window->findChild<QAction*>("ActionNew")->trigger();
    QStringList names = EntryNames(archive);
    names.sort();
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(settings->LastAddFolder, Path("tree/"));
  }
}

TEST_F(CommandsTest, AddFolderRefusesASelfExtractor) {
  const QString archive = MakeTreeArchive("packed.zip");
  QFile::rename(archive, Path("packed.EXE"));
  auto window = NewWindow();
  window->OpenArchiveFile(Path("packed.EXE"));
  window->AddFolder();
  EXPECT_EQ(LastMessage(), "Can not add files directly to a self-extracting (.exe) archive");
}

TEST_F(CommandsTest, NewArchiveNamesGetZipAppendedOnlyWithoutZip) {
  struct Case {
    const char* chosen;
    const char* created;
  } cases[] = {{"plain", "plain.zip"}, {"keep.zip.bak", "keep.zip.bak"}, {"Upper.ZIP", "Upper.ZIP"}};
  for (const Case& c : cases) {
    auto window = NewWindow();
    chosenFiles = {{Path(c.chosen)}};
    WhenModal([](QWidget* dialog) { Click(dialog, "ButtonClose"); });
    window->NewArchive();
    EXPECT_EQ(window->LMZip().ZipName(), Path(c.created).toStdString());
  }
}

TEST_F(CommandsTest, ExtractReportsWhatWasWritten) {
  const QString archive = MakeTreeArchive("tree.zip");
  struct Case {
    bool all, overwrite, fullPath, existing;
    const char* report;
    QStringList files;  // below out/
  } cases[] = {
      {true, false, true, false, "All 3 files have been extracted", {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
      {true, false, true, true, "2 out of 3 file have been extracted.", {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
      {true, true, true, true, "All 3 files have been extracted", {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
      {true, true, false, false, "All 3 files have been extracted", {"a.txt", "b.txt", "c.txt"}},
      {false, true, true, false, "All 1 files have been extracted", {"sub/b.txt"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const QString out = Path(QString("out%1").arg(n++));
    QDir().mkpath(out);
    if (c.existing) Write(out.mid(home.path().size() + 1) + "/a.txt", "old");
    auto window = NewWindow();
    window->OpenArchiveFile(archive);
    window->ListViewFiles()->topLevelItem(1)->setSelected(true);
    messages.clear();
    ChooseExtractOptions(c.all, c.overwrite, c.fullPath, out);
    window->findChild<QAction*>("ActionExtract")->trigger();
    EXPECT_EQ(LastMessage(), c.report);
    for (const QString& f : c.files) EXPECT_TRUE(QFile::exists(out + "/" + f)) << f.toStdString();
    QFile a(out + "/a.txt");
    if (c.existing) {
      ASSERT_TRUE(a.open(QIODevice::ReadOnly));
      EXPECT_EQ(a.readAll() == "old", !c.overwrite);
    }
    EXPECT_EQ(settings->LastExtractFolder, out);
  }
}

TEST_F(CommandsTest, ExtractSelectedAfterExtractAllTakesOnlyTheSelection) {
  const QString archive = MakeTreeArchive("tree.zip");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  QDir().mkpath(Path("first"));
  ChooseExtractOptions(true, true, true, Path("first"));
  window->Extract();
  window->ListViewFiles()->topLevelItem(2)->setSelected(true);
  QDir().mkpath(Path("second"));
  ChooseExtractOptions(false, true, true, Path("second"));
  window->Extract();
  EXPECT_EQ(LastMessage(), "All 1 files have been extracted");
  EXPECT_FALSE(QFile::exists(Path("second/a.txt")));
  EXPECT_TRUE(QFile::exists(Path("second/sub/deeper/c.txt")));
}

TEST_F(CommandsTest, WrongPasswordSkipsTheEntryAndTheNextAsksAgain) {
  const QString archive = MakeTreeArchive("secret.zip", "right-one");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  QDir().mkpath(Path("out"));
  ChooseExtractOptions(true, true, true, Path("out"));
  QStringList prompts;
  // First entry: Cancel (skipped). Second: a wrong password, then Cancel. Third: the right one.
  auto answer = [&prompts](const QString& text, bool ok) {
    return [&prompts, text, ok](QWidget* dialog) {
      prompts << dialog->findChild<QLabel*>()->text();
      dialog->findChild<QLineEdit*>("EditPassword")->setText(text);
      Click(dialog, ok ? "ButtonOK" : "ButtonCancel");
    };
  };
  WhenModal([&](QWidget* d) {
    answer("", false)(d);
    WhenModal([&](QWidget* d2) {
      answer("wrong-one", true)(d2);
      WhenModal([&](QWidget* d3) {
        answer("", false)(d3);
        WhenModal(answer("right-one", true));
      });
    });
  });
  window->Extract();
  EXPECT_EQ(LastMessage(), "1 out of 3 file have been extracted.");
  ASSERT_GE(prompts.size(), 4);
  EXPECT_EQ(prompts[0], "Please enter password for entry: a.txt");
  EXPECT_FALSE(QFile::exists(Path("out/a.txt")));
  EXPECT_TRUE(QFile::exists(Path("out/sub/deeper/c.txt"))) << prompts.join(" | ").toStdString();
}

TEST_F(CommandsTest, DeleteAsksFirstAndRemovesTheSelectedEntries) {
  const QString archive = MakeTreeArchive("tree.zip");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->DeleteSelected();
  EXPECT_EQ(LastMessage(), "no files selected to delete");

  window->ListViewFiles()->topLevelItem(0)->setSelected(true);
  answers = {false};
  window->findChild<QAction*>("ActionDelete")->trigger();
  EXPECT_EQ(LastMessage(), "Are you sure you want to delete the selected files?");
  EXPECT_EQ(EntryNames(archive).size(), 3);

  answers = {true};
  window->findChild<QAction*>("ActionDelete")->trigger();
  EXPECT_EQ(EntryNames(archive), QStringList({"sub/b.txt", "sub/deeper/c.txt"}));
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"b.txt", "c.txt"}));
}

TEST_F(CommandsTest, ViewAsksBeforeExecutablesAndRefusesSeveralRows) {
  Write("tree/setup.EXE", "MZ");
  const QString archive = Path("tools.zip");
  ASSERT_EQ(ZipWithEngine(archive, {Path("tree/setup.EXE"), Path("tree/a.txt")}), 2);
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->ViewSelected();
  EXPECT_EQ(LastMessage(), "Select an entry first");
  window->SelectAll();
  window->ViewSelected();
  EXPECT_EQ(LastMessage(), "You can only view one entry at a time");
  window->ListViewFiles()->clearSelection();
  window->ListViewFiles()->topLevelItem(0)->setSelected(true);
  answers = {false};
  window->ViewSelected();
  EXPECT_TRUE(LastMessage().startsWith("Are you sure you want to execute \n"));
  EXPECT_TRUE(LastMessage().endsWith("setup.EXE ?"));
}

TEST_F(CommandsTest, SelfExtractorNeedsAZipAndTheStub) {
  const QString archive = MakeTreeArchive("tree.zip");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->SetStubPath(Path("nowhere/lmzip.bin"));
  window->findChild<QAction*>("ActionSfx")->trigger();
  EXPECT_EQ(LastMessage(), "Lumora zip component: \n" + Path("nowhere/lmzip.bin") + " not found.");
  EXPECT_FALSE(QFile::exists(Path("tree.EXE")));
  EXPECT_EQ(EntryNames(archive).size(), 3);
  QFile::copy(archive, Path("tree.exe"));
  window->OpenArchiveFile(Path("tree.exe"));
  window->findChild<QAction*>("ActionSfx")->trigger();
  EXPECT_EQ(LastMessage(), "File is already an executable");
}

// The real stub: the executable is written beside the archive under the name the message gives,
// runs, and lists the archive's entries; the archive stays as it was and stays open.
TEST_F(CommandsTest, SelfExtractorIsMadeWithTheStub) {
  const QString archive = MakeTreeArchive("tree.zip");
  const QByteArray before = ReadAll(archive);
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->SetStubPath(QStringLiteral(LMZIP_BIN_DIR "/lmzip.bin"));
  window->findChild<QAction*>("ActionSfx")->trigger();
  EXPECT_EQ(LastMessage(), "Self extracting archive created at: " + Path("tree.EXE"));
  ASSERT_TRUE(QFileInfo(Path("tree.EXE")).isExecutable());
  EXPECT_EQ(ReadAll(archive), before);
  EXPECT_EQ(QString::fromStdString(window->LMZip().ZipName()), archive);
  QProcess run;
  run.start(Path("tree.EXE"), {"--list"});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QString listing = QString::fromUtf8(run.readAllStandardOutput());
  for (const QString& name : EntryNames(archive)) EXPECT_TRUE(listing.contains(name)) << name.toStdString();
}

TEST_F(CommandsTest, ActionsNeedAnOpenArchive) {
  auto window = NewWindow();
  window->show();
  // The start-up dialog comes up from the timer: ignore it.
  bool ignored = false;
  WhenModal([&](QWidget* dialog) {
    Click(dialog, "ButtonIgnore");
    ignored = true;
  });
  WaitUntil([&] { return ignored; });
  EXPECT_FALSE(window->findChild<QAction*>("ActionAdd")->isEnabled());
  window->AddFiles();
  EXPECT_EQ(LastMessage(), "No zip file is opened currently. \nFirst open a zip archive with menu/file/open\n"
                           "or create a new zip archive with menu/file/new");
}

// ---- The set-password dialog ------------------------------------------------------------------

TEST_F(CommandsTest, SetPasswordDialogRules) {
  struct Case {
    const char* first;
    const char* second;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"abcde", "abcde", nullptr},        // exactly five
      {" abcde ", " abcde ", nullptr},    // kept with its spaces
      {"abcd", "abcd", "Minimum password length is 5"},
      {"  abcd  ", "  abcd  ", "Minimum password length is 5"},
      {"abcdef", "abcdeg", "Error: password(1) is not equal to Password(2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    messages.clear();
    TFormLMZipPassword dialog;
    QString password = "start";
    bool aes = false;
    WhenModal([&](QWidget* d) {
      EXPECT_EQ(d->findChild<QLineEdit*>("EditPassword1")->text(), "start");
      d->findChild<QLineEdit*>("EditPassword1")->setText(c.first);
      d->findChild<QLineEdit*>("EditPassword2")->setText(c.second);
      Click(d, "ButtonOK");
      if (d->isVisible()) Click(d, "ButtonCancel");  // refused: still open
    });
    const bool accepted = dialog.Edit(password, aes);
    EXPECT_EQ(accepted, c.error == nullptr);
    EXPECT_EQ(password, c.error ? QString("start") : QString(c.first));
    if (c.error) EXPECT_EQ(LastMessage(), c.error);
    else EXPECT_TRUE(messages.empty());
  }
}

// The password dialog's choice decides the encryption of the entries added next, and is
// remembered in the settings.
TEST_F(CommandsTest, PasswordFromTheAddDialogEncryptsNewEntries) {
  for (const bool aes : {false, true}) {
    SCOPED_TRACE(aes ? "AES-256" : "traditional");
    const QString archive = Path(aes ? "locked-aes.zip" : "locked.zip");
    auto window = NewWindow();
    chosenFiles = {{archive}, {Path("tree/a.txt")}};
    QString label;
    WhenModal([&](QWidget* add) {
      WhenModal([&, add](QWidget* password) {
        password->findChild<QLineEdit*>("EditPassword1")->setText("hidden1");
        password->findChild<QLineEdit*>("EditPassword2")->setText("hidden1");
        password->findChild<QCheckBox*>("CheckBoxAes")->setChecked(aes);
        Click(password, "ButtonOK");
        // Back in the add dialog once the password dialog has returned.
        QTimer::singleShot(20, add, [&, add] {
          label = add->findChild<QLabel*>("LabelPassword")->text();
          Click(add, "ButtonAddFiles");
        });
      });
      Click(add, "ButtonPassword");
    });
    window->NewArchive();
    EXPECT_EQ(label, "Password is\nACTIVE");
    EXPECT_EQ(settings->UseAes, aes);
    engine::TLMUnZip zip;
    zip.SetZipName(archive.toStdString());
    zip.ReadZip();
    ASSERT_EQ(zip.Count(), 1);
    EXPECT_TRUE(zip.Entry(0).Encrypted());
    EXPECT_EQ(zip.Entry(0).IsAes(), aes);
    zip.Password = "hidden1";
    std::string problem;
    EXPECT_TRUE(zip.TestEntry(0, problem)) << problem;
  }
}

}  // namespace
}  // namespace lmzip::app::test
