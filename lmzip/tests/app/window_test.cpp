// The window at home on a desktop: the title naming the archive, geometry, column widths and sort
// kept across a restart, the last column stretching, the recent archives in the File menu, and
// every menu and command reachable by keyboard.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"

namespace lmzip::app::test {
namespace {

class WindowTest : public GuiTest {
 protected:
  QString MakeArchive(const QString& name) {
    return MakeZipWithPython(name,
                             "z.writestr('b.txt', b'bb' * 50)\nz.writestr('a.txt', b'a')\n"
                             "z.writestr('c.txt', b'c' * 7)\n");
  }
  static QMenu* Menu(TFormMainZip& window, const QString& title) {
    for (QAction* a : window.menuBar()->actions())
      if (a->menu() && a->text().remove('&') == title) return a->menu();
    return nullptr;
  }
  // The recent archives offered, as their paths.
  static QStringList Recent(TFormMainZip& window) {
    auto* menu = window.findChild<QMenu*>("MenuRecent");
    emit menu->aboutToShow();
    QStringList paths;
    for (QAction* a : menu->actions())
      if (a->data().isValid()) paths << a->data().toString();
    return paths;
  }
};

TEST_F(WindowTest, TitleNamesTheOpenArchiveUntilItIsClosed) {
  auto window = NewWindow();
  const QString caption = window->windowTitle();
  window->OpenArchiveFile(MakeArchive("docs.zip"));
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("docs.zip \u2014 Lumora ZIP"));
  window->findChild<QAction*>("ActionClose")->trigger();
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_FALSE(caption.contains(".zip"));
}

TEST_F(WindowTest, GeometryColumnWidthsAndSortSurviveARestart) {
  const QString archive = MakeArchive("docs.zip");
  {
    auto window = NewWindow();
    window->show();
    window->setGeometry(40, 50, 900, 500);
    window->OpenArchiveFile(archive);
    window->ListViewFiles()->setColumnWidth(ColFilename, 321);
    QHeaderView* header = window->ListViewFiles()->header();
    emit header->sectionClicked(ColSize);
    emit header->sectionClicked(ColSize);  // descending
    EXPECT_EQ(Column(*window, ColFilename), QStringList({"b.txt", "c.txt", "a.txt"}));
    window->close();
    settings->Save();
  }
  auto window = NewWindow();
  window->show();
  EXPECT_EQ(window->size(), QSize(900, 500));
  EXPECT_EQ(window->ListViewFiles()->columnWidth(ColFilename), 321);
  window->OpenArchiveFile(archive);
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"b.txt", "c.txt", "a.txt"}));
  QHeaderView* header = window->ListViewFiles()->header();
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), int(ColSize));
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
  // A header click goes on from the remembered sort: the second direction of the same column.
  emit header->sectionClicked(ColSize);
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"a.txt", "c.txt", "b.txt"}));
}

TEST_F(WindowTest, AnArchiveOpenedBeforeTheStartUpQuestionAnswersIt) {
  const QString archive = MakeArchive("docs.zip");
  auto window = NewWindow();
  window->show();  // the start-up question is due 100 ms later
  window->OpenArchiveFile(archive);
  // Any modal dialog that comes up is noted and closed, so that the test cannot hang on it.
  QStringList dialogs;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      dialogs << modal->metaObject()->className();
      modal->close();
    }
  });
  closer.start(10);
  QElapsedTimer waited;
  waited.start();
  WaitUntil([&] { return waited.elapsed() > 400; });
  EXPECT_EQ(dialogs, QStringList());
  EXPECT_TRUE(window->windowTitle().startsWith("docs.zip")) << window->windowTitle().toStdString();
}

TEST_F(WindowTest, LastColumnTakesTheRoomTheOthersLeave) {
  // Opened from the command line, as the desktop does (a shown window without one asks first).
  auto window = NewWindow({MakeArchive("docs.zip")});
  window->show();
  WaitUntil([&] { return RowCount(*window) == 3; });
  QTreeView* list = window->ListViewFiles();
  for (int width : {1200, 1500}) {
    window->resize(width, 400);
    QApplication::processEvents();
    int used = 0;
    for (int c = 0; c < ColumnCount; ++c) used += list->columnWidth(c);
    EXPECT_EQ(used, list->viewport()->width()) << width;
  }
}

TEST_F(WindowTest, RecentArchivesNewestFirstOpenAndSurviveARestart) {
  const QString first = MakeArchive("first.zip");
  const QString second = MakeArchive("second & more.zip");
  const QString gone = MakeArchive("gone.zip");
  {
    auto window = NewWindow();
    EXPECT_TRUE(Recent(*window).isEmpty());
    for (const QString& archive : {gone, first, second, first}) window->OpenArchiveFile(archive);
    EXPECT_EQ(Recent(*window), QStringList({first, second, gone}));
    window->close();
    settings->Save();
  }
  ASSERT_TRUE(QFile::remove(gone));
  auto window = NewWindow();
  // A moved or deleted archive is not offered; a name's '&' shows as itself.
  EXPECT_EQ(Recent(*window), QStringList({first, second}));
  auto* menu = window->findChild<QMenu*>("MenuRecent");
  QAction* entry = nullptr;
  for (QAction* a : menu->actions())
    if (a->data().toString() == second) entry = a;
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "&2 second && more.zip");
  entry->trigger();
  EXPECT_EQ(window->windowTitle(), QString::fromUtf8("second & more.zip \u2014 Lumora ZIP"));
  EXPECT_EQ(Recent(*window).front(), second);
  window->findChild<QAction*>("ActionClearRecent")->trigger();
  EXPECT_TRUE(Recent(*window).isEmpty());
}

// Alt+letter opens every menu and a letter then picks each item: each title and item has its own
// mnemonic; the usual keys close the archive and quit.
TEST_F(WindowTest, EveryMenuAndItemHasItsOwnMnemonic) {
  auto window = NewWindow();
  auto mnemonic = [](const QString& text) {
    const int at = text.indexOf(QRegularExpression("&[^&]"));
    return at < 0 ? QChar() : text[at + 1].toLower();
  };
  QList<QChar> titles;
  for (QAction* top : window->menuBar()->actions()) {
    SCOPED_TRACE(top->text().toStdString());
    const QChar key = mnemonic(top->text());
    ASSERT_FALSE(key.isNull());
    EXPECT_FALSE(titles.contains(key));
    titles << key;
    QList<QChar> items;
    for (QAction* item : top->menu()->actions()) {
      if (item->isSeparator()) continue;
      SCOPED_TRACE(item->text().toStdString());
      const QChar itemKey = mnemonic(item->text());
      ASSERT_FALSE(itemKey.isNull());
      EXPECT_FALSE(items.contains(itemKey));
      items << itemKey;
    }
  }
  EXPECT_NE(Menu(*window, "File"), nullptr);
  EXPECT_EQ(window->findChild<QAction*>("ActionClose")->shortcut(), QKeySequence("Ctrl+W"));
  EXPECT_EQ(window->findChild<QAction*>("ActionExit")->shortcut(), QKeySequence("Ctrl+Q"));
}

// Folder entries (stored with their path and no name) show the folder's own name, not a blank.
TEST_F(WindowTest, FolderRowsShowTheirNames) {
  auto window = NewWindow();
  window->OpenArchiveFile(MakeZipWithPython("folders.zip", R"(
for name in ['docs/', 'docs/sub/', 'docs/sub/a.txt', 'x/']:
    z.writestr(name, b'' if name.endswith('/') else b'a')
)"));
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"docs", "sub", "a.txt", "x"}));
  EXPECT_EQ(Column(*window, ColPath), QStringList({"docs/", "docs/sub/", "docs/sub/", "x/"}));
}

}  // namespace
}  // namespace lmzip::app::test
