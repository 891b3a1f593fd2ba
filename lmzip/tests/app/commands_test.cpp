// The archive commands through the real dialogs: add files and folders in each path mode and
// level, extract all and selected with and without overwrite, delete, the password dialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTimer>
#include <QTreeView>
#include <memory>
#include <optional>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/app/dialogs/form_extract.h"
#include "lmzip/app/dialogs/form_lmzip_password.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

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

  // In the extract dialog: all or selected, overwrite (else keep existing files without asking),
  // full paths, target folder; then OK.
  void ChooseExtractOptions(bool all, bool overwrite, bool fullPath, const QString& folder) {
    WhenModal([=](QWidget* dialog) {
      dialog->findChild<QRadioButton*>(all ? "RadioAll" : "RadioSelected")->setChecked(true);
      dialog->findChild<QCheckBox*>("CheckOverwrite")->setChecked(overwrite);
      dialog->findChild<QCheckBox*>("CheckAskOverwrite")->setChecked(false);
      dialog->findChild<QCheckBox*>("CheckFullPath")->setChecked(fullPath);
      static_cast<TFormExtract*>(dialog)->SetFolder(folder);
      EXPECT_EQ(static_cast<TFormExtract*>(dialog)->Folder(), folder);
      Click(dialog, "ButtonOK");
    });
  }

};

TEST_F(CommandsTest, AddsFilesInEachPathModeAndLevel) {
  const QString absolute = Path("tree/").mid(1);  // the full folder without its leading "/"
  struct Case {
    const char* radio;
    int levelItem;
    QString first, second;
    int method;
  } cases[] = {
      // Relative to the folder holding both files.
      {"RadioRelative", 0, "a.txt", "sub/b.txt", 8},
      {"RadioAbsolute", 1, absolute + "a.txt", absolute + "sub/b.txt", 8},
      {"RadioNoPath", 2, "a.txt", "b.txt", 8},
      {"RadioNoPath", 3, "a.txt", "b.txt", 0},  // "No compression (fast)" stores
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
    EXPECT_EQ(entries[0].name, c.first);
    EXPECT_EQ(entries[1].name, c.second);
    EXPECT_EQ(entries[0].method, c.method);
    EXPECT_EQ(RowCount(*window), 2);
    EXPECT_EQ(settings->LastAddFolder, Path("tree"));
  }
}

// The method choice says who opens each method, is remembered, and is what new entries get; the
// level "No compression" stores whatever the method.
TEST_F(CommandsTest, AddsWithTheChosenMethod) {
  struct Case {
    const char* title;
    int levelItem;
    int method;
    const char* readers;  // part of the note under the choice
  } cases[] = {
      {"Zstandard", 0, 93, "Zstandard: 7-Zip 24 and newer; not Windows' own archiver or Info-ZIP"},
      {"bzip2", 1, 12, "Info-ZIP unzip 6"},
      {"LZMA", 2, 14, "Python"},
      {"xz", 1, 95, "xz: 7-Zip;"},
      {"Deflate", 1, 8, "every zip tool"},
      {"xz", 3, 0, "xz: 7-Zip;"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title + std::string(" item ") + std::to_string(c.levelItem));
    const QString archive = Path(QString("method%1.zip").arg(n++));
    auto window = NewWindow();
    chosenFiles = {{archive}, {Path("tree/a.txt"), Path("tree/sub/b.txt")}};
    QString note;
    WhenModal([&](QWidget* dialog) {
      auto* combo = dialog->findChild<QComboBox*>("ComboMethod");
      combo->setCurrentIndex(combo->findText(c.title));
      dialog->findChild<QComboBox*>("ComboLevel")->setCurrentIndex(c.levelItem);
      note = dialog->findChild<QLabel*>("LabelMethodReaders")->text();
      Click(dialog, "ButtonAddFiles");
    });
    window->findChild<QAction*>("ActionNew")->trigger();
    EXPECT_TRUE(note.contains(c.readers)) << note.toStdString();
    const std::vector<Stored> entries = StoredEntries(archive);
    ASSERT_EQ(entries.size(), 2u);
    for (const Stored& e : entries) EXPECT_EQ(e.method, c.method) << e.name.toStdString();
    EXPECT_EQ(settings->CompressionMethod, c.method == 0 ? 95 : c.method);
  }
  // Shown again as chosen, and kept across a restart.
  settings->Save();
  TLMZSettings restarted;
  restarted.Load();
  EXPECT_EQ(restarted.CompressionMethod, 95);
  auto window = NewWindow();
  QString shown;
  WhenModal([&](QWidget* dialog) {
    shown = dialog->findChild<QComboBox*>("ComboMethod")->currentText();
    Click(dialog, "ButtonClose");
  });
  window->AddCommand();
  EXPECT_EQ(shown, "xz");
}

TEST_F(CommandsTest, AddsAFolderWithAndWithoutSubFolders) {
  struct Case {
    bool subFolders;
    QStringList names;
  } cases[] = {
      // The folder keeps its own name.
      {true, {"tree/a.txt", "tree/sub/b.txt", "tree/sub/deeper/c.txt"}},
      {false, {"tree/a.txt"}},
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
      {true,
       false,
       true,
       true,
       "2 out of 3 file have been extracted.\n\n"
       "Not extracted, a file of that name exists (\"Overwrite existing files\" is off): 1\n    a.txt",
       {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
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
    SelectRow(*window, 1);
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
  SelectRow(*window, 2);
  QDir().mkpath(Path("second"));
  ChooseExtractOptions(false, true, true, Path("second"));
  window->Extract();
  EXPECT_EQ(LastMessage(), "All 1 files have been extracted");
  EXPECT_FALSE(QFile::exists(Path("second/a.txt")));
  EXPECT_TRUE(QFile::exists(Path("second/sub/deeper/c.txt")));
}

// Folders are not counted as files, and entries not extracted are named with the reason.
TEST_F(CommandsTest, ReportCountsFilesAndNamesTheSkippedOnes) {
  const QString archive = MakeZipWithPython("folders.zip",
                                            "z.writestr('d/', '')\nz.writestr('d/e/', '')\n"
                                            "for i in range(14): z.writestr('d/e/f%02d.txt' % i, 'x')");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  ASSERT_EQ(RowCount(*window), 16);
  QDir().mkpath(Path("out"));
  QString skipped = "Not extracted, a file of that name exists (\"Overwrite existing files\" is off): 14";
  for (int i = 0; i < 12; ++i) skipped += QString("\n    d/e/f%1.txt").arg(i, 2, 10, QChar('0'));
  skipped += "\n    ... and 2 more";
  struct Case {
    const char* what;
    QString report;
  } cases[] = {
      {"first", "All 14 files have been extracted"},
      {"again, without overwriting", "No files have been extracted\n\n" + skipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    ChooseExtractOptions(true, false, true, Path("out"));
    window->Extract();
    EXPECT_EQ(LastMessage(), c.report);
  }
}

// ---- Passwords of extraction --------------------------------------------------------------------

// Answers the password prompts in turn: the text to type, or Cancel for an empty optional (and
// for any prompt beyond the answers). Records what each prompt said: its entry line, and whether
// it said the password was wrong.
struct PromptScript {
  std::vector<std::optional<QString>> answers;
  QStringList prompts;
  std::vector<bool> saidWrong;
  // The watch for a further prompt outlives the script: it then leaves dialogs alone.
  std::shared_ptr<bool> live = std::make_shared<bool>(true);

  ~PromptScript() { *live = false; }
  void Arm() {
    WhenModal([this, live = live](QWidget* dialog) {
      if (!*live) return;
      const QLabel* prompt = dialog->findChild<QLabel*>("LabelPrompt");
      const QLabel* wrong = dialog->findChild<QLabel*>("LabelWrongPassword");
      prompts << (prompt ? prompt->text() : "(no LabelPrompt)");
      saidWrong.push_back(wrong && wrong->isVisible());
      const std::optional<QString> answer = answers.empty() ? std::nullopt : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      Arm();  // the next prompt, if one comes
      if (!answer) {
        Click(dialog, "ButtonCancel");
        return;
      }
      dialog->findChild<QLineEdit*>("EditPassword")->setText(*answer);
      Click(dialog, "ButtonOK");
    });
  }
};

TEST_F(CommandsTest, WrongPasswordIsSaidAndCancelSkipsTheRestOfTheRun) {
  const QString archive = MakeTreeArchive("secret.zip", "right-one");
  struct Case {
    const char* what;
    std::vector<std::optional<QString>> answers;
    std::vector<bool> saidWrong;
    QString report;
  } cases[] = {
      // The right password after a wrong one opens every entry: no prompt per entry.
      {"wrong, then right", {"wrong-one", "right-one"}, {false, true}, "All 3 files have been extracted"},
      // Cancel after a wrong password: no further prompt for the other two entries.
      {"wrong, then Cancel",
       {"wrong-one", std::nullopt},
       {false, true},
       "No files have been extracted\n\nNot extracted, no password, or a wrong one: 3\n    a.txt\n    sub/b.txt\n"
       "    sub/deeper/c.txt"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString out = Path(QString("out%1").arg(n++));
    QDir().mkpath(out);
    auto window = NewWindow();
    window->OpenArchiveFile(archive);
    ChooseExtractOptions(true, true, true, out);
    PromptScript script{c.answers, {}, {}};
    script.Arm();  // acts after the extract dialog, which is closed by then
    messages.clear();
    window->Extract();
    EXPECT_EQ(script.saidWrong, c.saidWrong);
    EXPECT_EQ(script.prompts, QStringList(c.saidWrong.size(), "Please enter password for entry: a.txt"));
    EXPECT_EQ(LastMessage(), c.report);
  }
}

// A password belongs to its archive: opening or creating another one, or closing it, forgets the
// password typed for extraction and the one set for new entries.
TEST_F(CommandsTest, AnotherArchiveStartsWithoutAPassword) {
  const QString first = MakeTreeArchive("first.zip", "right-one");
  const QString second = MakeTreeArchive("second.zip", "right-one");
  auto window = NewWindow();
  window->OpenArchiveFile(first);
  QDir().mkpath(Path("out1"));
  ChooseExtractOptions(true, true, true, Path("out1"));
  {
    PromptScript typed{{"right-one"}, {}, {}};
    typed.Arm();
    window->Extract();
    ASSERT_EQ(typed.prompts.size(), 1);
    ASSERT_EQ(window->LMZip().Password, "right-one");
  }

  // Opening the second archive: its extraction asks again, and says nothing of a wrong password.
  settings->Password = "for-new-entries";
  window->OpenArchiveFile(second);
  EXPECT_TRUE(window->LMZip().Password.empty());
  EXPECT_TRUE(settings->Password.isEmpty());
  QDir().mkpath(Path("out2"));
  ChooseExtractOptions(true, true, true, Path("out2"));
  {
    PromptScript asked{{std::nullopt}, {}, {}};
    asked.Arm();
    window->Extract();
    EXPECT_EQ(asked.saidWrong, std::vector<bool>{false});
  }

  // A new archive made after a password was typed and one was set: its entries are not encrypted.
  window->LMZip().Password = "right-one";
  settings->Password = "for-new-entries";
  const QString created = Path("created.zip");
  chosenFiles = {{created}, {Path("tree/a.txt")}};
  ChooseAddOptions("RadioRelative", true, 1, "ButtonAddFiles");
  window->NewArchive();
  engine::TLMUnZip zip;
  zip.SetZipName(created.toStdString());
  zip.ReadZip();
  ASSERT_EQ(zip.Count(), 1);
  EXPECT_FALSE(zip.Entry(0).Encrypted());
}

TEST_F(CommandsTest, DeleteAsksFirstAndRemovesTheSelectedEntries) {
  const QString archive = MakeTreeArchive("tree.zip");
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->DeleteSelected();
  EXPECT_EQ(LastMessage(), "no files selected to delete");

  SelectRow(*window, 0);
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
  SelectRow(*window, 0);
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
  EXPECT_EQ(LastMessage(),
            "No zip file is opened currently. \nFirst open a zip archive with menu/file/open\n"
            "or create a new zip archive with menu/file/new");
}

// ---- The set-password dialog ------------------------------------------------------------------

TEST_F(CommandsTest, SetPasswordDialogRules) {
  struct Case {
    const char* first;
    const char* second;
    const char* error;  // nullptr: accepted
  } cases[] = {
      {"abcde", "abcde", nullptr},      // exactly five
      {" abcde ", " abcde ", nullptr},  // kept with its spaces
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
    if (c.error)
      EXPECT_EQ(LastMessage(), c.error);
    else
      EXPECT_TRUE(messages.empty());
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
