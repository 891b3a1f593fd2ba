// The extract dialog over real widgets: where it starts, the path field and the folder list kept
// on the same folder, completion of folder names only, the selection preset, a folder created and
// named in place, a typed folder made on OK; and the per-file question about existing files
// (Replace, Skip, Rename, Apply to all, Cancel) answered through the real dialog during a real run.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/commands/free_name.h"
#include "lmzip/app/dialogs/form_extract.h"

namespace lmzip::app::test {
namespace {

// The folder shown as current in the dialog's list.
QString ListFolder(QWidget* dialog) {
  auto* list = dialog->findChild<QTreeView*>("FolderList");
  return static_cast<QFileSystemModel*>(list->model())->filePath(list->currentIndex());
}

class ExtractDialogTest : public GuiTest {
 protected:
  // An archive of three small files in archives/, opened in a new window.
  std::unique_ptr<TFormMainZip> OpenThreeFiles() {
    QDir().mkpath(Path("archives"));
    const QString archive = MakeZipWithPython(
        "archives/three.zip", "z.writestr('a.txt', 'new a')\nz.writestr('b.txt', 'new b')\nz.writestr('c.txt', 'new c')");
    auto window = NewWindow();
    window->OpenArchiveFile(archive);
    EXPECT_EQ(RowCount(*window), 3);
    return window;
  }
  // Existing files in out/ with old contents.
  void WriteOldFiles() {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) Write(QString("out/") + name, "old");
  }
  // Extracts every entry into out/ with the overwrite options given; `answer` is called with each
  // question about an existing file once it is shown (it must close it) and the questions are
  // counted.
  void Extract(TFormMainZip& window, bool replace, bool ask, const std::function<void(QWidget*, int)>& answer) {
    questions = 0;
    QTimer answering;
    answering.setInterval(10);
    QObject::connect(&answering, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != "FormOverwrite" || !modal->isVisible() || modal->property("answered").toBool())
        return;
      modal->setProperty("answered", true);
      answer(modal, questions++);
    });
    answering.start();
    WhenModal([=, this](QWidget* dialog) {
      dialog->findChild<QRadioButton*>("RadioAll")->setChecked(true);
      dialog->findChild<QCheckBox*>("CheckOverwrite")->setChecked(replace);
      dialog->findChild<QCheckBox*>("CheckAskOverwrite")->setChecked(ask);
      static_cast<TFormExtract*>(dialog)->SetFolder(Path("out"));
      Click(dialog, "ButtonOK");
    });
    // Through the action, as the user starts it: a cancelled run ends there.
    window.findChild<QAction*>("ActionExtract")->trigger();
  }
  void ExtractAsking(TFormMainZip& window, const std::function<void(QWidget*, int)>& answer) {
    Extract(window, false, true, answer);
  }
  int questions = 0;
};

TEST_F(ExtractDialogTest, StartsInTheArchivesFolderThenTheLastOneAndPresetsTheSelection) {
  auto window = OpenThreeFiles();
  QDir().mkpath(Path("out"));
  // No entry selected: all files, "selected" cannot be chosen; the archive's folder; no drive box.
  WhenModal([this](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("EditFolder")->text(), Path("archives"));
    EXPECT_EQ(ListFolder(dialog), Path("archives"));
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("RadioAll")->isChecked());
    EXPECT_FALSE(dialog->findChild<QRadioButton*>("RadioSelected")->isEnabled());
    EXPECT_EQ(dialog->findChild<QComboBox*>(), nullptr);
    // Typing a folder moves the list there.
    auto* edit = dialog->findChild<QLineEdit*>("EditFolder");
    edit->clear();
    QTest::keyClicks(edit, Path("out"));
    EXPECT_EQ(ListFolder(dialog), Path("out"));
    Click(dialog, "ButtonOK");
  });
  window->Extract();
  EXPECT_EQ(ReadAll(Path("out/b.txt")), "new b");
  EXPECT_EQ(settings->LastExtractFolder, Path("out"));

  // One entry selected: only it is preset; the dialog starts in the folder used last. A folder
  // typed that does not exist is made.
  SelectRow(*window, 2);
  WhenModal([this](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QLineEdit*>("EditFolder")->text(), Path("out"));
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("RadioSelected")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("RadioSelected")->isEnabled());
    dialog->findChild<QLineEdit*>("EditFolder")->setText(Path("made/below"));
    Click(dialog, "ButtonOK");
  });
  window->Extract();
  EXPECT_EQ(QDir(Path("made/below")).entryList(QDir::Files), QStringList{"c.txt"});
  EXPECT_EQ(settings->LastExtractFolder, Path("made/below"));

  // A file typed as the folder is refused with its name; the dialog stays open.
  Write("plain", "x");
  WhenModal([this](QWidget* dialog) {
    dialog->findChild<QLineEdit*>("EditFolder")->setText(Path("plain"));
    messages.clear();
    Click(dialog, "ButtonOK");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.contains(Path("plain"))) << messages.back().text.toStdString();
    Click(dialog, "ButtonCancel");
  });
  window->Extract();
}

TEST_F(ExtractDialogTest, CompletesFolderNamesOnly) {
  QDir().mkpath(Path("pick/subfolder"));
  Write("pick/subfile.txt", "x");
  TLMZSettings options;
  TFormExtract dialog(options);
  auto* edit = dialog.findChild<QLineEdit*>("EditFolder");
  dialog.show();
  edit->setFocus();
  edit->clear();
  QTest::keyClicks(edit, Path("pick/sub"));
  QCompleter* completer = edit->completer();
  ASSERT_NE(completer, nullptr);
  // The folders load in the background: the completions come once "pick" has been read.
  WaitUntil([&] { return completer->completionCount() > 0; });
  QStringList offered;
  for (int i = 0; completer->setCurrentRow(i); ++i) offered << completer->currentCompletion();
  EXPECT_EQ(offered, QStringList{Path("pick/subfolder")});
  dialog.reject();
}

TEST_F(ExtractDialogTest, CreateFolderNamesTheNewFolderInPlace) {
  QDir().mkpath(Path("target"));
  TLMZSettings options;
  TFormExtract dialog(options);
  dialog.show();
  dialog.SetFolder(Path("target"));
  auto* list = dialog.findChild<QTreeView*>("FolderList");
  Click(&dialog, "ButtonCreateFolder");
  EXPECT_TRUE(QFileInfo(Path("target/New Folder")).isDir());
  // The new folder's name is open for editing in the list; the name typed renames the folder,
  // which becomes the one chosen.
  auto* editor = list->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->text(), "New Folder");
  editor->selectAll();
  QTest::keyClicks(editor, "photos");
  QTest::keyClick(editor, Qt::Key_Return);
  WaitUntil([&] { return dialog.Folder() == Path("target/photos"); });
  EXPECT_TRUE(QFileInfo(Path("target/photos")).isDir());
  EXPECT_FALSE(QFileInfo::exists(Path("target/New Folder")));
  EXPECT_EQ(dialog.Folder(), Path("target/photos"));
  // A second one below "target" takes a free name.
  dialog.SetFolder(Path("target"));
  EXPECT_EQ(dialog.CreateFolder(), Path("target/New Folder"));
  dialog.SetFolder(Path("target"));
  EXPECT_EQ(dialog.CreateFolder(), Path("target/New Folder (2)"));
  dialog.reject();
}

TEST(FreeNameTest, NumbersBeforeTheExtension) {
  const struct {
    const char* name;
    const char* second;
  } cases[] = {
      {"a.txt", "a (2).txt"}, {"docs.tar.gz", "docs (2).tar.gz"}, {".bashrc", ".bashrc (2)"},
      {"folder", "folder (2)"}, {"v1.2.notes", "v1.2 (2).notes"},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberedName(c.name, 2), c.second) << c.name;
}

// One run, one question per existing file: Replace, Skip and Rename (to the name suggested).
TEST_F(ExtractDialogTest, AsksAboutEachExistingFile) {
  auto window = OpenThreeFiles();
  WriteOldFiles();
  QStringList asked;
  ExtractAsking(*window, [&](QWidget* question, int n) {
    asked << question->findChild<QLabel*>("LabelQuestion")->text();
    const char* buttons[] = {"ButtonReplace", "ButtonSkip", "ButtonRename"};
    if (n == 2) {
      EXPECT_EQ(question->findChild<QLineEdit*>("EditNewName")->text(), "c (2).txt");
    }
    Click(question, buttons[n]);
  });
  EXPECT_EQ(questions, 3);
  ASSERT_EQ(asked.size(), 3);
  EXPECT_TRUE(asked[1].contains("\"b.txt\"")) << asked[1].toStdString();
  EXPECT_EQ(ReadAll(Path("out/a.txt")), "new a");
  EXPECT_EQ(ReadAll(Path("out/b.txt")), "old");
  EXPECT_EQ(ReadAll(Path("out/c.txt")), "old");
  EXPECT_EQ(ReadAll(Path("out/c (2).txt")), "new c");
  EXPECT_TRUE(LastMessage().contains("exists and was kept, as answered: 1\n    b.txt")) << LastMessage().toStdString();
}

// "Apply to all" answers the rest of the run; a name typed for a rename is taken.
TEST_F(ExtractDialogTest, ApplyToAllAnswersTheRestOfTheRun) {
  struct Case {
    const char* button;
    QByteArray a, b, c;       // out/x.txt afterwards
    const char* renamedC;     // where c went when renamed
  } cases[] = {
      {"ButtonReplace", "new a", "new b", "new c", nullptr},
      {"ButtonSkip", "old", "old", "old", nullptr},
      {"ButtonRename", "old", "old", "old", "c (2).txt"},
  };
  auto window = OpenThreeFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    QDir(Path("out")).removeRecursively();
    WriteOldFiles();
    if (c.renamedC) Write("out/b (2).txt", "taken");
    ExtractAsking(*window, [&](QWidget* question, int) {
      question->findChild<QCheckBox*>("CheckApplyToAll")->setChecked(true);
      Click(question, c.button);
    });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(ReadAll(Path("out/a.txt")), c.a);
    EXPECT_EQ(ReadAll(Path("out/b.txt")), c.b);
    EXPECT_EQ(ReadAll(Path("out/c.txt")), c.c);
    if (c.renamedC) {
      EXPECT_EQ(ReadAll(Path("out/a (2).txt")), "new a");
      EXPECT_EQ(ReadAll(Path("out/b (2).txt")), "taken");  // never written over
      EXPECT_EQ(ReadAll(Path("out/b (3).txt")), "new b");
      EXPECT_EQ(ReadAll(Path("out/") + c.renamedC), "new c");
    }
  }
  // A typed name.
  QDir(Path("out")).removeRecursively();
  Write("out/a.txt", "old");
  ExtractAsking(*window, [&](QWidget* question, int) {
    auto* name = question->findChild<QLineEdit*>("EditNewName");
    name->setText("typed.txt");
    Click(question, "ButtonRename");
  });
  EXPECT_EQ(ReadAll(Path("out/typed.txt")), "new a");
  EXPECT_EQ(ReadAll(Path("out/b.txt")), "new b");
}

// Cancel in the question ends the run there: later entries are not extracted.
TEST_F(ExtractDialogTest, CancelInTheQuestionStopsTheRun) {
  auto window = OpenThreeFiles();
  Write("out/b.txt", "old");
  messages.clear();
  ExtractAsking(*window, [&](QWidget* question, int) { Click(question, "ButtonCancel"); });
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(LastMessage(), "Cancelled. The archive was left as it was.");
  EXPECT_EQ(ReadAll(Path("out/a.txt")), "new a");
  EXPECT_EQ(ReadAll(Path("out/b.txt")), "old");
  EXPECT_FALSE(QFile::exists(Path("out/c.txt")));
}

// With "Replace existing files without asking", or with asking off, no question comes.
TEST_F(ExtractDialogTest, TheOverwriteSettingAnswersWithoutAsking) {
  auto window = OpenThreeFiles();
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace);
    QDir(Path("out")).removeRecursively();
    WriteOldFiles();
    // Replacing wins over asking; without it, asking off keeps the files.
    Extract(*window, replace, /*ask=*/replace, [](QWidget* question, int) { Click(question, "ButtonCancel"); });
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(ReadAll(Path("out/a.txt")), replace ? "new a" : "old");
    EXPECT_EQ(ReadAll(Path("out/c.txt")), replace ? "new c" : "old");
  }
}

}  // namespace
}  // namespace lmzip::app::test
