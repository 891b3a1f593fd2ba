// The find bar: Ctrl+F, the rows narrowed as one types (name or folder, any case) with their
// count, Escape showing every row again, the keys of the field not reaching the window's
// commands, and the commands on the selection acting on the rows found only.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"

namespace lmzip::app::test {
namespace {

class FindTest : public GuiTest {
 protected:
  QString MakeArchive() {
    return MakeZipWithPython("find.zip", R"(
for name in ['docs/Readme.TXT', 'docs/guide.md', 'src/main.cpp', 'src/readme.txt', 'notes.txt', 'logo.png']:
    z.writestr(name, name.encode())
)");
  }
  // A shown, active window with the archive listed (from the command line, as the desktop does).
  std::unique_ptr<TFormMainZip> ShownWindow() {
    auto window = NewWindow({MakeArchive()});
    window->show();
    WaitUntil([&] { return RowCount(*window) == 6; });
    // The loading window had the focus while the archive was read.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }
  static QStringList Paths(const TFormMainZip& window) {
    QStringList paths;
    const QStringList folders = Column(window, ColPath), names = Column(window, ColFilename);
    for (int i = 0; i < names.size(); ++i) paths << folders[i] + names[i];
    return paths;
  }
};

TEST_F(FindTest, TypingNarrowsTheRowsAndCountsThem) {
  auto window = ShownWindow();
  QLineEdit* field = window->FindEdit();
  EXPECT_FALSE(field->isVisible());
  QAction* find = window->findChild<QAction*>("ActionFind");
  EXPECT_EQ(find->shortcut(), QKeySequence("Ctrl+F"));
  QTest::keyClick(window->ListViewFiles(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(field->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), field);
  struct Case {
    const char* typed;
    QStringList paths;
    const char* count;
  };
  const Case cases[] = {
      {"readme", {"docs/Readme.TXT", "src/readme.txt"}, "2 of 6 entries"},  // any case
      {"SRC/", {"src/main.cpp", "src/readme.txt"}, "2 of 6 entries"},       // the folder
      {".txt", {"docs/Readme.TXT", "src/readme.txt", "notes.txt"}, "3 of 6 entries"},
      {"s/g", {"docs/guide.md"}, "1 of 6 entries"},  // across the folder and the name
      {"zzz", {}, "No entry matches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->clear();
    QTest::keyClicks(field, c.typed);
    EXPECT_EQ(Paths(*window), c.paths);
    EXPECT_EQ(window->FindCount()->text(), c.count);
  }
  // Escape shows every row again and hides the bar.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(RowCount(*window), 6);
  EXPECT_FALSE(field->isVisible());
  EXPECT_TRUE(window->FindCount()->text().isEmpty());
}

// Enter and Delete belong to the field while one types: neither extracts nor deletes entries.
TEST_F(FindTest, KeysInTheFieldDoNotRunTheWindowsCommands) {
  auto window = ShownWindow();
  const QString archive = window->findChild<QLabel*>("StatusName")->text();
  window->Find();
  QLineEdit* field = window->FindEdit();
  QTest::keyClicks(field, "notesx");
  QTest::keyClick(field, Qt::Key_Left);
  QTest::keyClick(field, Qt::Key_Delete);  // removes the 'x'
  EXPECT_EQ(field->text(), "notes");
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(EntryNames(archive).size(), 6);
  // Enter moved on to the rows found.
  EXPECT_EQ(QApplication::focusWidget(), window->ListViewFiles());
  EXPECT_EQ(Paths(*window), QStringList{"notes.txt"});
}

// Select all and delete act on the rows found; the find stays while the archive is listed again.
TEST_F(FindTest, CommandsOnTheSelectionActOnTheRowsFound) {
  auto window = ShownWindow();
  const QString archive = window->findChild<QLabel*>("StatusName")->text();
  window->Find();
  QTest::keyClicks(window->FindEdit(), "readme");
  window->findChild<QAction*>("ActionSelectAll")->trigger();
  answers = {true};
  window->findChild<QAction*>("ActionDelete")->trigger();
  WaitUntil([&] { return !window->Busy() && EntryNames(archive).size() == 4; });
  EXPECT_EQ(EntryNames(archive), QStringList({"docs/guide.md", "src/main.cpp", "notes.txt", "logo.png"}));
  WaitUntil([&] { return window->FindCount()->text() == "No entry matches"; });
  EXPECT_EQ(RowCount(*window), 0);
  window->EndFind();
  EXPECT_EQ(RowCount(*window), 4);
}

}  // namespace
}  // namespace lmzip::app::test
