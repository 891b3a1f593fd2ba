// The direct save of a drag out: the URL a drop target writes is checked before anything is
// written (only a local file: URL in an existing real folder, its name staying there), the dragged
// rows land in that folder as the view shows them, and the answer is S, F or E; the drag's data
// makes its files or its direct save only when asked, once. On a real X server (the xvfb run of
// make screenshots and ctest) the property travels through the source window as a target sees it.
#include <QFile>
#include <QMimeData>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/commands/direct_save.h"
#include "lmzip/app/drag_out_data.h"
#include "lmzip/app/x11_direct_save.h"

#if defined(LMZIP_TEST_WITH_XCB)
#include <QGuiApplication>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace lmzip::app::test {
namespace {

class DirectSaveTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    QDir().mkpath(Path("drop"));
    QDir().mkpath(Path("outside"));
    QFile::link(Path("outside"), Path("link"));
  }
  QByteArray FileUrl(const QString& relative) const { return QUrl::fromLocalFile(Path(relative)).toEncoded(); }
  // The folder view of an archive with a folder "docs" holding a file, a subfolder and a second
  // file, inside "docs/".
  std::unique_ptr<TFormMainZip> WindowInDocs() {
    archive = MakeZipWithPython("save.zip", R"(
z.writestr('docs/a.txt', b'A text')
z.writestr('docs/sub/b.txt', b'B text')
z.writestr('docs/c.txt', b'C text')
z.writestr('top.txt', b'top')
)");
    folderView = true;
    auto window = NewWindow({archive});
    window->OpenArchiveFile(archive);
    window->EnterFolder("docs/");
    return window;
  }
  QString archive;
};

TEST_F(DirectSaveTest, TheTargetsUrlIsCheckedBeforeAnythingIsWritten) {
  const QString drop = Path("drop");
  QDir().mkpath(Path("drop/über"));
  struct Case {
    const char* what;
    QByteArray url;
    DirectSaveAnswer answer;
    QString folder;  // when accepted
  };
  const QByteArray encodedDrop = QUrl::fromLocalFile(drop).toEncoded(QUrl::FullyEncoded).mid(7);  // after file://
  const std::vector<Case> cases = {
      {"a local file", FileUrl("drop/docs"), DirectSaveAnswer::Saved, drop},
      {"localhost", "file://localhost" + encodedDrop + "/docs", DirectSaveAnswer::Saved, drop},
      {"this machine's name", "file://" + QSysInfo::machineHostName().toUtf8() + encodedDrop + "/docs",
       DirectSaveAnswer::Saved, drop},
      {"percent-encoded UTF-8", FileUrl("drop/über/docs"), DirectSaveAnswer::Saved, Path("drop/über")},
      {"raw UTF-8 with a NUL at the end", "file://" + Path("drop/über").toUtf8() + "/docs" + QByteArray(1, '\0'),
       DirectSaveAnswer::Saved, Path("drop/über")},
      {"another computer", "file://far.example.org" + encodedDrop + "/docs", DirectSaveAnswer::Declined, {}},
      {"a remote scheme", "sftp://far.example.org" + encodedDrop + "/docs", DirectSaveAnswer::Declined, {}},
      {"a relative path", "file:drop/docs", DirectSaveAnswer::Failed, {}},
      {"no URL", "", DirectSaveAnswer::Failed, {}},
      {"a step up", "file://" + encodedDrop + "/../outside/docs", DirectSaveAnswer::Failed, {}},
      {"an encoded step up", "file://" + encodedDrop + "/%2E%2E/outside/docs", DirectSaveAnswer::Failed, {}},
      {"an encoded slash", "file://" + encodedDrop + "/x%2F..%2F..%2Foutside", DirectSaveAnswer::Failed, {}},
      {"an encoded NUL", "file://" + encodedDrop + "/docs%00.txt", DirectSaveAnswer::Failed, {}},
      {"no name", "file://" + encodedDrop + "/", DirectSaveAnswer::Failed, {}},
      {"a missing folder", FileUrl("missing/docs"), DirectSaveAnswer::Failed, {}},
      {"a file as the folder", FileUrl("drop/über/docs/x"), DirectSaveAnswer::Failed, {}},
      {"a symbolic link to a folder", FileUrl("link/docs"), DirectSaveAnswer::Failed, {}},
  };
  for (const Case& c : cases) {
    const DirectSaveTarget target = CheckDirectSaveUrl(c.url);
    EXPECT_EQ(char(target.refusal), char(c.answer)) << c.what << ": " << c.url.toStdString();
    if (c.answer == DirectSaveAnswer::Saved) {
      EXPECT_EQ(target.folder, c.folder) << c.what;
      EXPECT_EQ(target.name, "docs") << c.what;
    } else {
      EXPECT_FALSE(target.problem.isEmpty()) << c.what;
    }
  }
}

TEST_F(DirectSaveTest, TheDraggedRowsLandInTheTargetsFolderAsShown) {
  auto window = WindowInDocs();
  ASSERT_EQ(Column(*window, ColFilename), QStringList({"sub", "a.txt", "c.txt"}));
  // The folder "sub" and the file "a.txt", inside "docs/": they land as "sub/b.txt" and "a.txt".
  const QList<int> entries = {0, 1};  // docs/a.txt, docs/sub/b.txt in the archive's order
  const DirectSaveResult saved = SaveDirectly(window->Commands(), FileUrl("drop/sub"), entries, "docs/");
  EXPECT_EQ(char(saved.answer), 'S') << saved.message.toStdString();
  EXPECT_EQ(ReadAll(Path("drop/sub/b.txt")), "B text");
  EXPECT_EQ(ReadAll(Path("drop/a.txt")), "A text");
  EXPECT_FALSE(QFileInfo::exists(Path("drop/c.txt")));
  EXPECT_FALSE(QFileInfo::exists(Path("drop/docs")));

  // Refused URLs write nothing anywhere and say why.
  for (const QByteArray& url : {FileUrl("link/sub"), "file://" + FileUrl("drop").mid(7) + "/../outside/sub",
                                QByteArray("file://far.example.org/tmp/sub"), QByteArray("file:sub")}) {
    const DirectSaveResult refused = SaveDirectly(window->Commands(), url, entries, "docs/");
    EXPECT_NE(char(refused.answer), 'S') << url.toStdString();
    EXPECT_TRUE(refused.message.contains("drop target")) << refused.message.toStdString();
  }
  EXPECT_TRUE(QDir(Path("outside")).isEmpty());
}

TEST_F(DirectSaveTest, AnExistingLinkInTheFolderIsNotWrittenThrough) {
  Write("outside/victim.txt", "keep me");
  QFile::link(Path("outside/victim.txt"), Path("drop/a.txt"));
  auto window = WindowInDocs();
  settings->OverwriteExistingFiles = true;
  const DirectSaveResult saved = SaveDirectly(window->Commands(), FileUrl("drop/a.txt"), {0}, "docs/");
  EXPECT_EQ(ReadAll(Path("outside/victim.txt")), "keep me") << char(saved.answer) << saved.message.toStdString();
}

TEST_F(DirectSaveTest, TheDragsDataIsMadeWhenAskedAndOnce) {
  int prepared = 0, saved = 0;
  DragOutData data(
      [&] {
        ++prepared;
        return QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")};
      },
      [&] {
        ++saved;
        return QByteArray("S");
      });
  EXPECT_EQ(data.formats().value(0), "XdndDirectSave0");
  EXPECT_TRUE(data.hasFormat("text/uri-list"));
  EXPECT_EQ(prepared + saved, 0);
  EXPECT_EQ(data.data("XdndDirectSave0"), "S");
  EXPECT_EQ(data.data("XdndDirectSave0"), "S");
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(data.urls(), QList<QUrl>{QUrl::fromLocalFile("/tmp/a.txt")});
  EXPECT_EQ(data.data("text/uri-list").trimmed(), "file:///tmp/a.txt");
  EXPECT_EQ(prepared, 1);
  // Without a direct save, only the files are offered.
  DragOutData filesOnly([] { return QList<QUrl>{}; }, {});
  EXPECT_FALSE(filesOnly.hasFormat("XdndDirectSave0"));
  EXPECT_TRUE(filesOnly.urls().isEmpty());
}

TEST_F(DirectSaveTest, OffscreenTheDragCarriesItsFilesOnly) {
  if (x11_direct_save::Available()) GTEST_SKIP() << "on X11 (see DirectSaveOverX)";
  auto window = WindowInDocs();
  SelectRow(*window, 1);
  std::unique_ptr<QMimeData> data(window->DragData());
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasFormat("XdndDirectSave0"));
  EXPECT_EQ(data->urls().size(), 1);
}

#if defined(LMZIP_TEST_WITH_XCB)

// As a drop target does it, over Qt's own connection: the drag's source window is the owner of
// XdndSelection (here a window of the test, as Qt's would be during a drag).
class DirectSaveOverX : public DirectSaveTest {
 protected:
  void SetUp() override {
    DirectSaveTest::SetUp();
    if (!x11_direct_save::Available()) GTEST_SKIP() << "needs the xcb platform (the xvfb run)";
    c = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    source = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c, source, Atom("XdndSelection"), XCB_CURRENT_TIME);
    xcb_flush(c);
  }
  void TearDown() override {
    if (c) xcb_destroy_window(c, source);
    DirectSaveTest::TearDown();
  }
  xcb_atom_t Atom(const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
  }
  // The property's type name and value (the type empty when there is none).
  std::pair<QByteArray, QByteArray> Property() {
    auto* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, source, Atom("XdndDirectSave0"), XCB_ATOM_ANY, 0, 1024), nullptr);
    std::pair<QByteArray, QByteArray> result;
    if (reply && reply->type != XCB_ATOM_NONE) {
      auto* name = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, reply->type), nullptr);
      result.first = QByteArray(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
      free(name);
      result.second = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
    }
    free(reply);
    return result;
  }
  xcb_connection_t* c = nullptr;
  xcb_window_t source = 0;
};

TEST_F(DirectSaveOverX, ATargetReadsTheNameWritesItsUrlAndGetsTheFiles) {
  auto window = WindowInDocs();
  SelectRow(*window, 0);  // the folder "sub"
  std::unique_ptr<QMimeData> data(window->DragData());
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("XdndDirectSave0"));
  WaitUntil([&] { return !Property().first.isEmpty(); });
  EXPECT_EQ(Property(), std::make_pair(QByteArray("text/plain"), QByteArray("sub")));
  // The target's answer: the URL of the file in its folder, in the same property.
  const QByteArray url = FileUrl("drop/sub");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, Atom("XdndDirectSave0"), Atom("text/plain"), 8,
                      uint32_t(url.size()), url.constData());
  xcb_flush(c);
  EXPECT_EQ(data->data("XdndDirectSave0"), "S");
  EXPECT_EQ(ReadAll(Path("drop/sub/b.txt")), "B text");
  x11_direct_save::Withdraw();
  EXPECT_TRUE(Property().first.isEmpty());
}

TEST_F(DirectSaveOverX, AHostileUrlGetsAnErrorAndNothingWritten) {
  auto window = WindowInDocs();
  SelectRow(*window, 1);
  std::unique_ptr<QMimeData> data(window->DragData());
  ASSERT_NE(data, nullptr);
  WaitUntil([&] { return !Property().first.isEmpty(); });
  const QByteArray url = "file://" + FileUrl("drop").mid(7) + "/../outside/a.txt";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, Atom("XdndDirectSave0"), Atom("text/plain"), 8,
                      uint32_t(url.size()), url.constData());
  xcb_flush(c);
  EXPECT_EQ(data->data("XdndDirectSave0"), "E");
  EXPECT_TRUE(QDir(Path("outside")).isEmpty());
  // The user is told once the target has its answer.
  WaitUntil([&] { return !messages.empty(); });
  EXPECT_TRUE(LastMessage().contains("outside")) << LastMessage().toStdString();
}

#endif

}  // namespace
}  // namespace lmzip::app::test
