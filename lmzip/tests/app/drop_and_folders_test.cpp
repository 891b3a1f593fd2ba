// Dropping files on the window adds them and dropping an archive opens it; the create-folder
// dialog's name rule.
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include "gui_util.h"
#include "lmzip/app/dialogs/form_create_directory.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

using DropTest = GuiTest;

// Hands the paths straight to the window, so no drop event or mime data takes part in these tests.
void Drop(TFormMainZip* target, const QStringList& paths) { target->DropPaths(paths); }

TEST_F(DropTest, DroppingAnArchiveOpensItAndFilesAreAdded) {
  Write("first.txt", "one");
  Write("second.txt", "two");
  const QString archive = Path("dropped.zip");
  ASSERT_EQ(ZipWithEngine(archive, {Path("first.txt")}), 1);
  auto window = NewWindow();
  // This drop leaves the archive open, and the next one depends on that: a plain file is added to
  // whichever archive is open.
  Drop(window.get(), {archive});
  EXPECT_EQ(RowCount(*window), 1);
  settings->StoreRelativePath = false;
  settings->StoreFullPath = false;
  Drop(window.get(), {Path("second.txt")});
  // The names are compared unsorted, so the added entry must come after the one already there.
  EXPECT_EQ(EntryNames(archive), QStringList({"first.txt", "second.txt"}));
  EXPECT_EQ(RowCount(*window), 2);
}

// Relative paths count from the folder that holds what was dropped: a dropped folder keeps its
// own name, a file is stored by its name.
TEST_F(DropTest, DroppedItemsAreStoredRelativeToTheFolderHoldingThem) {
  Write("tree/a.txt", "a");
  Write("tree/sub/b.txt", "b");
  Write("tree/sub/deeper/c.txt", "c");
  Write("other/d.txt", "d");
  // `stored` must be listed in sorted order, because the names read back are sorted before the
  // comparison. The third case drops the folder first yet lists a.txt first.
  struct Case {
    QStringList dropped;  // below the test's folder
    QStringList stored;
  } cases[] = {
      {{"tree/sub"}, {"sub/b.txt", "sub/deeper/c.txt"}},
      {{"tree/sub/deeper/c.txt"}, {"c.txt"}},
      {{"tree/sub", "tree/a.txt"}, {"a.txt", "sub/b.txt", "sub/deeper/c.txt"}},
      // From two folders: from the folder holding both.
      {{"tree/a.txt", "other/d.txt"}, {"other/d.txt", "tree/a.txt"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped.join(", ").toStdString());
    // A new archive for each case, dropped0.zip, dropped1.zip and so on, keeps the entries of one
    // case out of the next.
    const QString archive = Path(QString("dropped%1.zip").arg(n++));
    auto window = NewWindow();
    settings->StoreRelativePath = true;
    settings->StoreSubfolders = true;
    // Only the name is set here; no such file has been written yet, so the drop has to create the
    // archive.
    window->LMZip().SetZipName(archive.toStdString());
    QStringList paths;
    for (const QString& d : c.dropped) paths << Path(d);
    Drop(window.get(), paths);
    QStringList names = EntryNames(archive);
    names.sort();
    EXPECT_EQ(names, c.stored);
  }
}

TEST_F(DropTest, DroppingFilesWithoutAnArchiveSaysHowToStart) {
  Write("first.txt", "one");
  auto window = NewWindow();
  Drop(window.get(), {Path("first.txt")});
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages.back().text.startsWith("No zip file is opened currently."));
}

TEST_F(DropTest, CreateFolderTakesOnlyTheAllowedCharacters) {
  FolderNameEdit edit;
  // The slash and the asterisk are swallowed as they are typed, while the digit, underscore,
  // tilde, at sign, dot, hyphen and space stay.
  QTest::keyClicks(&edit, "New/Fol*der_1~@.-x y");
  EXPECT_EQ(edit.text(), "NewFolder_1~@.-x y");

  TFormCreateDirectory dialog(home.path());
  // The handler is set up before Run(), which does not return until the dialog has been answered.
  WhenModal([](QWidget* d) {
    QTest::keyClicks(d->findChild<QLineEdit*>("EditName"), "made:here");
    QTest::keyClick(d->findChild<QLineEdit*>("EditName"), Qt::Key_Return);
  });
  EXPECT_EQ(dialog.Run(), Path("madehere"));
  EXPECT_TRUE(QFileInfo(Path("madehere")).isDir());

  // The same name again: the folder now exists, so Run() returns an empty path and an error names
  // the folder.
  TFormCreateDirectory again(home.path());
  WhenModal([](QWidget* d) {
    QTest::keyClicks(d->findChild<QLineEdit*>("EditName"), "madehere");
    QTest::keyClick(d->findChild<QLineEdit*>("EditName"), Qt::Key_Return);
  });
  EXPECT_TRUE(again.Run().isEmpty());
  EXPECT_EQ(messages.back().text, "Unable to create \n" + Path("madehere"));
}

}  // namespace
}  // namespace lmzip::app::test
