// The folder view: the rows of one folder (folders first, those only implied by paths too), the
// ways in and out (double-click, Enter, the tree, the path bar, Backspace, Alt+Up), the find bar
// searching below the current folder, a folder row standing for its contents, and the flat list
// chosen in the View menu and remembered. Also the window a user meets first: a usable size and a
// Path column that is not cut off.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/model/archive_model.h"

namespace lmzip::app::test {
namespace {

class FolderViewTest : public GuiTest {
 protected:
  // "docs/" has its own entry; "docs/sub/" and "src/" are only implied by the paths below them.
  QString MakeArchive() {
    return MakeZipWithPython("tree.zip", R"(
for name in ['top.txt', 'docs/', 'docs/a.txt', 'docs/sub/b.txt', 'src/x.cpp']:
    z.writestr(name, b'' if name.endswith('/') else name.encode())
)");
  }
  std::unique_ptr<TFormMainZip> ShownWindow() {
    folderView = true;
    auto window = NewWindow({MakeArchive()});
    window->show();
    WaitUntil([&] { return RowCount(*window) > 0; });
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }
  static QModelIndex RowNamed(const TFormMainZip& window, const QString& name) {
    const QStringList names = Column(window, ColFilename);
    const int row = int(names.indexOf(name));
    EXPECT_GE(row, 0) << name.toStdString() << " not in " << names.join(", ").toStdString();
    return window.ListViewFiles()->model()->index(row, 0);
  }
  static QStringList PathButtons(const TFormMainZip& window) {
    QStringList texts;
    for (auto* button : window.PathBar()->findChildren<QToolButton*>("PathButton")) texts << button->text();
    return texts;
  }
};

TEST_F(FolderViewTest, FoldersAreEnteredAndLeftByMouseKeysTreeAndPathBar) {
  auto window = ShownWindow();
  QTreeView* list = window->ListViewFiles();
  // The top: folders first (the implied "src" too), by name.
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"docs", "src", "top.txt"}));
  EXPECT_EQ(PathButtons(*window), QStringList{"tree.zip"});
  EXPECT_FALSE(window->findChild<QAction*>("ActionUp")->isEnabled());

  emit list->doubleClicked(RowNamed(*window, "docs"));
  EXPECT_EQ(window->CurrentFolder(), "docs/");
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"sub", "a.txt"}));
  EXPECT_EQ(PathButtons(*window), QStringList({"tree.zip", "docs"}));
  EXPECT_EQ(window->FolderTree()->currentIndex().data().toString(), "docs");

  // Enter on a folder row enters it (and does not start the Extract command it means elsewhere).
  list->setFocus();
  list->setCurrentIndex(RowNamed(*window, "sub"));
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(window->CurrentFolder(), "docs/sub/");
  EXPECT_EQ(Column(*window, ColFilename), QStringList{"b.txt"});
  EXPECT_TRUE(messages.empty());

  // Backspace goes up, the folder left being the current row; Alt+Up to the top.
  QTest::keyClick(list, Qt::Key_Backspace);
  EXPECT_EQ(window->CurrentFolder(), "docs/");
  EXPECT_EQ(list->currentIndex().data().toString(), "sub");
  QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(window->CurrentFolder(), "");

  // The tree holds every folder; choosing one shows it.
  QTreeView* tree = window->FolderTree();
  const QModelIndex top = tree->model()->index(0, 0);
  ASSERT_EQ(tree->model()->rowCount(top), 2);
  const QModelIndex src = tree->model()->index(1, 0, top);
  EXPECT_EQ(src.data().toString(), "src");
  tree->setCurrentIndex(src);
  EXPECT_EQ(Column(*window, ColFilename), QStringList{"x.cpp"});
  EXPECT_EQ(PathButtons(*window), QStringList({"tree.zip", "src"}));

  // A button of the path bar goes to its folder.
  window->PathBar()->findChildren<QToolButton*>("PathButton").front()->click();
  EXPECT_EQ(window->CurrentFolder(), "");
  EXPECT_EQ(tree->currentIndex(), top);
}

TEST_F(FolderViewTest, FindSearchesBelowTheCurrentFolderAndShowsPaths) {
  auto window = ShownWindow();
  window->EnterFolder("docs/");
  window->Find();
  QTest::keyClicks(window->FindEdit(), "b.t");
  EXPECT_EQ(Column(*window, ColFilename), QStringList{"b.txt"});
  EXPECT_EQ(Column(*window, ColPath), QStringList{"docs/sub/"});
  EXPECT_EQ(window->FindCount()->text(), "1 of 5 entries");
  // Backspace in the field edits the text; it goes up a folder only from the list.
  QTest::keyClick(window->FindEdit(), Qt::Key_Backspace);
  EXPECT_EQ(window->FindEdit()->text(), "b.");
  EXPECT_EQ(window->CurrentFolder(), "docs/");
  // At the top the whole archive is searched; ".txt" is in three names and no folder's path.
  window->EnterFolder("");
  window->FindEdit()->setText(".TXT");
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"a.txt", "b.txt", "top.txt"}));
  EXPECT_EQ(window->FindCount()->text(), "3 of 5 entries");
  window->EndFind();
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"docs", "src", "top.txt"}));
}

TEST_F(FolderViewTest, AFolderRowStandsForItsContents) {
  auto window = ShownWindow();
  const QString archive = window->Commands().ArchiveName();
  window->ListViewFiles()->selectionModel()->select(RowNamed(*window, "docs"),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  answers = {true};
  window->DeleteSelected();
  WaitUntil([&] { return !window->Busy(); });
  EXPECT_EQ(EntryNames(archive), QStringList({"top.txt", "src/x.cpp"}));
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"src", "top.txt"}));
}

TEST_F(FolderViewTest, TheFlatListIsChosenInTheViewMenuAndRemembered) {
  auto window = ShownWindow();
  QAction* flat = window->findChild<QAction*>("ActionFlatView");
  ASSERT_NE(flat, nullptr);
  EXPECT_FALSE(flat->isChecked());
  window->EnterFolder("docs/");
  flat->trigger();
  EXPECT_TRUE(window->FlatView());
  EXPECT_FALSE(window->FolderTree()->isVisible());
  // Every entry, no implied folder; the folder entry shows its name.
  EXPECT_EQ(RowCount(*window), 5);
  EXPECT_TRUE(Column(*window, ColFilename).contains("docs"));
  EXPECT_FALSE(Column(*window, ColFilename).contains("src"));
  EXPECT_FALSE(Column(*window, ColFilename).contains("sub"));
  window->close();
  settings->Save();
  TLMZSettings reloaded;
  reloaded.Load();
  EXPECT_TRUE(reloaded.FlatView);
  // Back to the folder view, in the folder it showed.
  flat->trigger();
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"sub", "a.txt"}));
  EXPECT_TRUE(window->FolderTree()->isVisibleTo(window.get()));
}

TEST_F(FolderViewTest, TheFirstWindowShowsEveryColumnWhole) {
  auto window = ShownWindow();
  QTreeView* list = window->ListViewFiles();
  // Not the small window of old: room for the tree and the eight columns.
  EXPECT_GE(window->width(), std::min(960, window->screen()->availableGeometry().width()));
  // On the smallest usual desktop window the columns fit beside the tree.
  window->resize(1024, 700);
  window->EnterFolder("docs/sub/");
  QApplication::processEvents();
  // The last column (Path) stretches to the edge and holds its text; nothing scrolls sideways.
  int used = 0;
  for (int c = 0; c < ColumnCount; ++c) used += list->columnWidth(c);
  EXPECT_EQ(used, list->viewport()->width());
  EXPECT_GE(list->columnWidth(ColPath), list->fontMetrics().horizontalAdvance("docs/sub/"));
  EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace lmzip::app::test
