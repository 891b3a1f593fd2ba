// The entries' menu beyond the basics: Open on folders, Open with (the desktop's programs for the
// type, started with the extracted file as one argument, never through a shell), putting a saved
// file back, Extract here's placement, and the properties dialog with its comment edit. Under the
// test's own XDG home, with stand-in programs that write their arguments to a file.
#include <QAction>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/commands/extract_here.h"
#include "lmzip/app/viewer.h"

namespace lmzip::app::test {
namespace {

class OpenWithTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Write("bin/fake-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + Path("editor.args").toUtf8() + "\"\n");
    QFile(Path("bin/fake-editor")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path = qgetenv("PATH");
    qputenv("PATH", Path("bin").toUtf8() + ":" + path);
  }
  void TearDown() override {
    qputenv("PATH", path);
    GuiTest::TearDown();
  }
  void Desktop(const QString& id, const QByteArray& lines) {
    Write("data/applications/" + id, "[Desktop Entry]\nType=Application\n" + lines);
  }
  // An entry's bytes as Python's zipfile reads them.
  QByteArray Read(const QString& archive, const QString& name) {
    QProcess python;
    python.start("python3",
                 {"-c", "import sys,zipfile;sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))",
                  archive, name});
    python.waitForFinished(30000);
    return python.readAllStandardOutput();
  }
  QStringList EditorArguments() {
    WaitUntil([&] { return QFileInfo(Path("editor.args")).size() > 0; });
    QFile args(Path("editor.args"));
    if (!args.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(args.readAll()).trimmed().split('\n');
  }
  void RightClick(TFormMainZip& window, int row) {
    QTreeView* list = window.ListViewFiles();
    emit list->customContextMenuRequested(list->visualRect(list->model()->index(row, 0)).center());
  }

  QByteArray path;
};

TEST_F(OpenWithTest, OffersTheDesktopsProgramsAndStartsOneWithTheFileAlone) {
  Desktop("show.desktop", "Name=Show\nMimeType=text/plain;\nExec=fake-editor --show %f\n");
  // A program for a type text/plain is not: not offered. Hidden ones neither.
  Desktop("images.desktop", "Name=Images\nMimeType=image/png;\nExec=fake-editor %f\n");
  Desktop("hidden.desktop", "Name=Hidden\nMimeType=text/plain;\nNoDisplay=true\nExec=fake-editor %f\n");
  // text/x-csrc is a kind of text/plain: its programs and text/plain's are offered.
  Desktop("alpha.desktop", "Name=Alpha Editor\nMimeType=text/x-csrc;text/plain;\nExec=fake-editor --edit %U --x\n");
  Write("config/mimeapps.list", "[Default Applications]\ntext/plain=show.desktop\n");
  // The default first; the machine's own programs (XDG_DATA_DIRS) may follow.
  QStringList names;
  for (const DesktopApplication& program : ApplicationsFor("text/plain")) names << program.name;
  ASSERT_GE(names.size(), 2);
  EXPECT_EQ(names.front(), "Show");
  EXPECT_TRUE(names.contains("Alpha Editor"));
  EXPECT_FALSE(names.contains("Images"));
  EXPECT_FALSE(names.contains("Hidden"));

  // A name a shell would act on reaches the program as one argument, as it is.
  const QString entry = "docs/it's $(touch pwned) `x`.txt";
  const QString archive = MakeZipWithPython("open.zip", "z.writestr(\"\"\"" + entry + "\"\"\", b'original text')");
  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  SelectRow(*window, 0);
  RightClick(*window, 0);
  QMenu* openWith = window->EntryMenu()->findChild<QMenu*>("MenuOpenWith");
  ASSERT_NE(openWith, nullptr);
  ASSERT_TRUE(openWith->menuAction()->isEnabled());
  emit openWith->aboutToShow();
  QStringList offered;
  for (QAction* a : openWith->actions()) offered << a->text();
  EXPECT_EQ(offered, names);
  ASSERT_TRUE(offered.contains("Alpha Editor"));
  openWith->actions()[offered.indexOf("Alpha Editor")]->trigger();
  QStringList args = EditorArguments();
  ASSERT_EQ(args.size(), 3);
  EXPECT_EQ(args[0], "--edit");
  EXPECT_EQ(args[2], "--x");
  EXPECT_TRUE(args[1].endsWith("/" + entry)) << args[1].toStdString();
  QFile opened(args[1]);
  ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
  EXPECT_EQ(opened.readAll(), "original text");
  opened.close();
  EXPECT_FALSE(QFileInfo::exists(Path("pwned")));
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/pwned"));
  // Only its owner reaches the files opened.
  EXPECT_EQ(QFileInfo(ViewFolder()).permissions() & 0x0077, QFileDevice::Permissions());

  // The program saves the file: the window offers to put it back, and does.
  window->EntryMenu()->hide();
  messages.clear();
  {
    QFile save(args[1]);
    ASSERT_TRUE(save.open(QIODevice::WriteOnly | QIODevice::Truncate));
    save.write("edited in the program");
  }
  WaitUntil([&] { return !messages.empty() && !window->Busy() && Read(archive, entry) == "edited in the program"; });
  EXPECT_EQ(messages.front().kind, MessageKind::Question);
  EXPECT_TRUE(messages.front().text.contains("back into open.zip")) << messages.front().text.toStdString();
  EXPECT_EQ(EntryNames(archive), QStringList{entry});
}

// An encrypted entry is not put back in clear: without a password for new entries it is refused.
TEST_F(OpenWithTest, AnEncryptedEntryIsNotPutBackInClear) {
  Write("in/secret.txt", "secret text");
  const QString archive = Path("enc.zip");
  ASSERT_EQ(ZipWithEngine(archive, {"*.*"}, Path("in"), "pw-12345"), 1);
  Write("edited/secret.txt", "changed text");
  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  settings->Password.clear();
  EXPECT_THROW(window->Commands().PutBack(Path("edited/secret.txt"), "secret.txt"), std::runtime_error);
  QProcess unzip;
  unzip.start("unzip", {"-p", "-P", "pw-12345", archive, "secret.txt"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  EXPECT_EQ(unzip.readAllStandardOutput(), "secret text");
  // With the password set it goes back encrypted.
  settings->Password = "pw-12345";
  window->Commands().PutBack(Path("edited/secret.txt"), "secret.txt");
  unzip.start("unzip", {"-p", "-P", "pw-12345", archive, "secret.txt"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  EXPECT_EQ(unzip.readAllStandardOutput(), "changed text");
  unzip.start("unzip", {"-p", "-P", "wrong", archive, "secret.txt"});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  EXPECT_NE(unzip.readAllStandardOutput(), "changed text");
}

TEST_F(OpenWithTest, OpenEntersAFolderInTheFolderViewAndIsOffForItInTheFlatList) {
  // The folder view: Open on a folder (one only implied by a path) enters it.
  const QString archive = MakeZipWithPython("f.zip", "z.writestr('docs/a.txt', b'a')\nz.writestr('b.txt', b'b')");
  {
    folderView = true;
    auto window = NewWindow({archive});
    window->OpenArchiveFile(archive);
    ASSERT_EQ(Column(*window, ColFilename), QStringList({"docs", "b.txt"}));
    RightClick(*window, 0);
    QAction* open = window->EntryMenu()->findChild<QAction*>("ActionOpenEntry");
    ASSERT_TRUE(open->isEnabled());
    EXPECT_FALSE(window->EntryMenu()->findChild<QMenu*>("MenuOpenWith")->menuAction()->isEnabled());
    open->trigger();
    EXPECT_EQ(window->CurrentFolder(), "docs/");
    window->EntryMenu()->hide();
  }
  // A folder entry of the flat list.
  const QString withFolder = MakeZipWithPython("g.zip", "z.writestr('docs/', b'')\nz.writestr('docs/a.txt', b'a')");
  folderView = false;
  auto window = NewWindow({withFolder});
  window->OpenArchiveFile(withFolder);
  RightClick(*window, 0);
  EXPECT_FALSE(window->EntryMenu()->findChild<QAction*>("ActionOpenEntry")->isEnabled());
  RightClick(*window, 1);
  EXPECT_TRUE(window->EntryMenu()->findChild<QAction*>("ActionOpenEntry")->isEnabled());
}

TEST_F(OpenWithTest, ExtractHerePlacesOneTopItemAsItIsAndMoreInAFolderNamedAfterTheArchive) {
  Write("pre/taken/x", "");
  struct Case {
    QStringList paths;
    const char* folder;  // below the archive's folder ("" for beside it)
  } cases[] = {
      {{"docs/", "docs/a.txt", "docs/sub/b.txt"}, ""},  // one top-level folder
      {{"single.txt"}, ""},                             // one file
      {{"docs/a.txt", "c.txt"}, "pack"},                // more: never a tarbomb
      {{"taken/y"}, "pack"},                            // the top item is there already
      {{}, "pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paths.join(',').toStdString());
    const QString expected = c.folder[0] ? Path("pre/") + c.folder : Path("pre");
    EXPECT_EQ(ChooseExtractHerePlace(Path("pre/pack.zip"), c.paths).folder, expected);
  }
  Write("pre/pack", "a file of that name");
  EXPECT_EQ(ChooseExtractHerePlace(Path("pre/pack.zip"), {"a", "b"}).folder, Path("pre/pack (2)"));

  QDir().mkpath(Path("here"));
  // Through the menu: twice the same archive of two top-level items, then one item selected.
  const QString archive =
      MakeZipWithPython("here/two.zip", "z.writestr('docs/a.txt', b'A')\nz.writestr('c.txt', b'C')");
  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  window->findChild<QAction*>("ActionExtractHere")->trigger();
  window->findChild<QAction*>("ActionExtractHere")->trigger();
  for (const char* file : {"here/two/docs/a.txt", "here/two/c.txt", "here/two (2)/c.txt"})
    EXPECT_TRUE(QFileInfo::exists(Path(file))) << file;
  SelectRow(*window, 0);
  window->findChild<QAction*>("ActionExtractHere")->trigger();
  QFile a(Path("here/docs/a.txt"));
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  EXPECT_EQ(a.readAll(), "A");
  EXPECT_FALSE(QFileInfo::exists(Path("here/c.txt")));
  EXPECT_TRUE(messages.back().text.startsWith("Extracted into " + Path("here"))) << messages.back().text.toStdString();
}

TEST_F(OpenWithTest, PropertiesShowTheArchiveAndSaveAnEditedComment) {
  Write("in/a.txt", QByteArray("lumora ").repeated(500));
  Write("in/sub/b.txt", "bee");
  const QString archive = Path("props.zip");
  ASSERT_EQ(ZipWithEngine(archive, {"*.*"}, Path("in")), 2);
  Write("secret.txt", "hidden");
  ASSERT_EQ(ZipWithEngine(archive, {Path("secret.txt")}, {}, "pw-1"), 1);
  {
    QProcess python;
    python.start("python3",
                 {"-c", "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1],'a')\nz.comment=b'first comment'\nz.close()",
                  archive});
    ASSERT_TRUE(python.waitForFinished(30000) && python.exitCode() == 0);
  }
  QFile file(archive);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString sha = QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
  file.close();

  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  QString shown;
  WhenModal([&](QWidget* dialog) {
    auto value = [&](const char* name) { return dialog->findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(value("ValueEntries"), "3 (3 files, 0 folders)");
    EXPECT_EQ(value("ValueSha256"), sha);
    EXPECT_TRUE(value("ValueMethods").contains("Deflate")) << value("ValueMethods").toStdString();
    EXPECT_TRUE(value("ValueEncryption").contains("none (2)")) << value("ValueEncryption").toStdString();
    EXPECT_TRUE(value("ValueEncryption").contains("(1)"));
    EXPECT_FALSE(value("ValueCreators").isEmpty());
    EXPECT_TRUE(value("ValueRatio").endsWith('%'));
    auto* comment = dialog->findChild<QPlainTextEdit*>("EditComment");
    shown = comment->toPlainText();
    comment->setPlainText(QString::fromUtf8("Zweiter Kommentar \u2014 edited"));
    Click(dialog, "ButtonSave");
  });
  window->findChild<QAction*>("ActionProperties")->trigger();
  EXPECT_EQ(shown, "first comment");
  QProcess python;
  python.start(
      "python3",
      {"-c", "import sys,zipfile\nz=zipfile.ZipFile(sys.argv[1])\nsys.stdout.buffer.write(z.comment)", archive});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), QString::fromUtf8("Zweiter Kommentar \u2014 edited"));
  // Every entry is still whole (Info-ZIP's test, with the password of the third).
  QProcess unzip;
  unzip.start("unzip", {"-tq", "-P", "pw-1", archive});
  ASSERT_TRUE(unzip.waitForFinished(30000));
  EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
  EXPECT_EQ(RowCount(*window), 3);

  // Close leaves the archive as it is.
  QFile again(archive);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  const QByteArray before = again.readAll();
  again.close();
  WhenModal([&](QWidget* dialog) {
    dialog->findChild<QPlainTextEdit*>("EditComment")->setPlainText("not kept");
    Click(dialog, "ButtonClose");
  });
  window->ShowProperties();
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), before);
}

}  // namespace
}  // namespace lmzip::app::test
