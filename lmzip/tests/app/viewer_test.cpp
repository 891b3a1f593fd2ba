// Viewing an entry (F6) with the program the desktop associates with it, under this test's own
// XDG home: the program's desktop entry is started with the extracted file, in a terminal when it
// asks for one; when it cannot start, the window says why.
#include <QFile>
#include <QStandardPaths>
#include <QTreeView>

#include "gui_util.h"

namespace lmzip::app::test {
namespace {

class ViewerTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // Stand-ins for a viewer and a terminal: each writes its arguments, one a line, to a file.
    for (const char* name : {"fake-viewer", "x-terminal-emulator"}) {
      Write(QString("bin/") + name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Path(name).toUtf8() + ".args\"\n");
      QFile(Path(QString("bin/") + name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    path = qgetenv("PATH");
    qputenv("PATH", Path("bin").toUtf8() + ":" + path);
  }
  void TearDown() override {
    qputenv("PATH", path);
    GuiTest::TearDown();
  }

  // Views `entry` (holding `data`) with `textViewer` as the desktop's program for text/plain.
  void View(const QString& entry, const QByteArray& data, const QString& textViewer) {
    Write("config/mimeapps.list", "[Default Applications]\ntext/plain=" + textViewer.toUtf8() + "\n");
    Write("files/" + entry, data);
    const QString archive = Path("view.zip");
    QFile::remove(archive);
    ASSERT_EQ(ZipWithEngine(archive, {"*.*"}, Path("files")), 1);
    window = NewWindow();
    window->OpenArchiveFile(archive);
    SelectRow(*window, 0);
    window->findChild<QAction*>("ActionView")->trigger();
  }

  // The arguments a stand-in was started with, once it has written them.
  QStringList ArgumentsOf(const char* name) {
    const QString file = Path(QString(name) + ".args");
    WaitUntil([&] { return QFileInfo(file).size() > 0; });
    QFile args(file);
    if (!args.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(args.readAll()).trimmed().split('\n');
  }

  QByteArray path;
  std::unique_ptr<TFormMainZip> window;
};

// The program starts with the file in its arguments; one that runs in a terminal starts in one.
TEST_F(ViewerTest, StartsTheAssociatedProgramWithTheFile) {
  struct Case {
    const char* desktop;    // the entry's lines after [Desktop Entry]
    const char* started;    // the stand-in that was started
    QStringList arguments;  // its arguments before the file
  };
  const Case cases[] = {
      {"Type=Application\nName=Show\nExec=fake-viewer --view %f\n", "fake-viewer", {"--view"}},
      {"Type=Application\nName=Term\nExec=fake-viewer %f\nTerminal=true\n",
       "x-terminal-emulator",
       {"-e", "fake-viewer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    messages.clear();
    Write("data/applications/viewer.desktop", QByteArray("[Desktop Entry]\n") + c.desktop);
    View("notes.txt", "some text to read\n", "viewer.desktop");
    QStringList args = ArgumentsOf(c.started);
    ASSERT_EQ(args.size(), c.arguments.size() + 1);
    EXPECT_TRUE(args.takeLast().endsWith("/notes.txt"));
    EXPECT_EQ(args, c.arguments);
    EXPECT_TRUE(messages.empty());
    QFile::remove(Path(QString(c.started) + ".args"));
  }
}

// A double-click on a file entry opens it as View does; one on a folder opens nothing.
TEST_F(ViewerTest, DoubleClickOpensAFileEntry) {
  Write("data/applications/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Show\nExec=fake-viewer %f\n");
  Write("config/mimeapps.list", "[Default Applications]\ntext/plain=viewer.desktop\n");
  const QString archive =
      MakeZipWithPython("click.zip", "z.writestr('docs/', b'')\nz.writestr('docs/notes.txt', b'text')\n");
  window = NewWindow();
  window->OpenArchiveFile(archive);
  QTreeView* list = window->ListViewFiles();
  emit list->doubleClicked(list->model()->index(0, 0));
  EXPECT_FALSE(QFileInfo::exists(Path("fake-viewer.args")));
  emit list->doubleClicked(list->model()->index(1, 0));
  const QStringList args = ArgumentsOf("fake-viewer");
  ASSERT_EQ(args.size(), 1);
  EXPECT_TRUE(args[0].endsWith("/notes.txt"));
  EXPECT_TRUE(messages.empty());
}

// A program that needs a terminal where there is none (vim, the usual text program of a desktop
// without a terminal emulator) says why, for the file's own program and for the text program
// offered when the file has none. (xdg-mime itself passes over entries whose program is missing.)
TEST_F(ViewerTest, SaysWhyNoProgramOpenedTheEntry) {
  QFile::remove(Path("bin/x-terminal-emulator"));
  if (!QStandardPaths::findExecutable("x-terminal-emulator").isEmpty()) GTEST_SKIP() << "a terminal is installed";
  Write("data/applications/term.desktop",
        "[Desktop Entry]\nType=Application\nName=Term\nExec=fake-viewer %f\nTerminal=true\n");
  struct Case {
    const char* entry;
    QByteArray data;
    const char* error;
  };
  const Case cases[] = {
      {"notes.txt", "some text\n",
       "Can not open notes.txt: its program fake-viewer runs in a terminal, and no terminal program "
       "(x-terminal-emulator) is installed."},
      // No program for this type: the text program is offered (Yes), and it cannot start either.
      {"data.xyz", QByteArray("\x00\x01\x02\x03 binary", 11),
       "Can not open data.xyz as text: its program fake-viewer runs in a terminal, and no terminal program "
       "(x-terminal-emulator) is installed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    messages.clear();
    QDir(Path("files")).removeRecursively();
    View(c.entry, c.data, "term.desktop");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().kind, MessageKind::Error);
    EXPECT_EQ(messages.back().text, c.error);
  }
}

}  // namespace
}  // namespace lmzip::app::test
