// The entries' context menu: a right-click selects the row under it unless it is already
// selected, the menu acts on the selection (Copy path, Delete), and its items are off where
// there is nothing selected.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"

namespace lmzip::app::test {
namespace {

using EntryMenuTest = GuiTest;

// Right-clicks the row shown at `row` (-1: below the last row).
void RightClick(TFormMainZip& window, int row) {
  QTreeView* list = window.ListViewFiles();
  const QPoint at =
      row < 0 ? QPoint(5, list->viewport()->height() - 2) : list->visualRect(list->model()->index(row, 0)).center();
  emit list->customContextMenuRequested(at);
}

QAction* Item(TFormMainZip& window, const char* name) {
  for (QAction* a : window.EntryMenu()->actions())
    if (a->objectName() == name) return a;
  return nullptr;
}

TEST_F(EntryMenuTest, ActsOnTheRowsSelectedOrRightClicked) {
  const QString archive = MakeZipWithPython("menu.zip", R"(
for name in ['docs/', 'docs/a.txt', 'docs/b.txt', 'c.txt']:
    z.writestr(name, b'' if name.endswith('/') else b'data')
)");
  // Opened from the command line (a window shown without an archive asks what to do first).
  auto window = NewWindow({archive});
  window->resize(800, 400);
  window->show();
  WaitUntil([&] { return RowCount(*window) == 4; });

  // A row outside the selection: the click selects it alone.
  SelectRow(*window, 3);
  RightClick(*window, 2);
  EXPECT_TRUE(window->EntryMenu()->isVisible());
  EXPECT_EQ(SelectedNames(*window), QStringList{"b.txt"});
  Item(*window, "ActionCopyPath")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "docs/b.txt");
  window->EntryMenu()->hide();

  // A row inside the selection keeps the whole selection.
  SelectRow(*window, 0);
  RightClick(*window, 0);
  EXPECT_EQ(SelectedNames(*window), QStringList({"b.txt", "docs"}));
  Item(*window, "ActionCopyPath")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "docs/\ndocs/b.txt");
  window->EntryMenu()->hide();

  // Delete from the menu asks first, then deletes the selection.
  SelectRow(*window, 1);  // docs/a.txt as well
  RightClick(*window, 1);
  answers = {true};
  Item(*window, "ActionDelete")->trigger();
  WaitUntil([&] { return !window->Busy() && EntryNames(archive) == QStringList{"c.txt"}; });
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().kind, MessageKind::Question);
  window->EntryMenu()->hide();

  // Below the rows with nothing selected: nothing to act on.
  window->ListViewFiles()->clearSelection();
  RightClick(*window, -1);
  for (const char* name : {"ActionOpenEntry", "ActionCopyPath", "ActionDelete"})
    EXPECT_FALSE(Item(*window, name)->isEnabled()) << name;
  window->EntryMenu()->hide();
}

}  // namespace
}  // namespace lmzip::app::test
