// Dragging entries out: what a file manager receives when it asks the drag for `text/uri-list`
// is the selected rows extracted into a private folder (a folder row with everything in it), with
// the archive's bytes; a large drag shows progress and a cancelled one carries nothing.
#include <QFile>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <memory>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/viewer.h"

namespace lmzip::app::test {
namespace {

using DragOutTest = GuiTest;

// What a drop target reads: the local files of the drag's text/uri-list.
QStringList DroppedFiles(const QMimeData& data) {
  QStringList files;
  for (const QByteArray& line : data.data("text/uri-list").split('\n')) {
    const QByteArray uri = line.trimmed();
    if (!uri.isEmpty() && !uri.startsWith('#')) files << QUrl::fromEncoded(uri).toLocalFile();
  }
  return files;
}

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

TEST_F(DragOutTest, ADropGetsTheSelectedRowsExtractedWithTheirBytes) {
  QByteArray binary(70000, Qt::Uninitialized);
  QRandomGenerator(3).fillRange(reinterpret_cast<quint32*>(binary.data()), binary.size() / 4);
  Write("bin.dat", binary);
  const QString archive = MakeZipWithPython("drag.zip", R"(
z.writestr('docs/a.txt', b'A text')
z.write(sys.argv[1].replace('drag.zip', 'bin.dat'), 'docs/sub/b.dat')
z.writestr('c.txt', b'C text')
z.writestr('d.txt', b'not dragged')
)");
  folderView = true;
  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  ASSERT_EQ(Column(*window, ColFilename), QStringList({"docs", "c.txt", "d.txt"}));
  // Nothing selected: nothing to drag.
  EXPECT_EQ(window->DragData(), nullptr);
  SelectRow(*window, 0);
  SelectRow(*window, 1);
  std::unique_ptr<QMimeData> data(window->DragData());
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("text/uri-list"));
  const QStringList files = DroppedFiles(*data);
  ASSERT_EQ(files.size(), 2);
  EXPECT_TRUE(files[0].endsWith("/docs") && QFileInfo(files[0]).isDir()) << files[0].toStdString();
  EXPECT_EQ(Bytes(files[0] + "/a.txt"), "A text");
  EXPECT_EQ(Bytes(files[0] + "/sub/b.dat"), binary);
  EXPECT_TRUE(files[1].endsWith("/c.txt"));
  EXPECT_EQ(Bytes(files[1]), "C text");
  // In the program's private folder, and nothing else of the archive there.
  EXPECT_TRUE(files[1].startsWith(ViewFolder() + "/"));
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(files[1]).absolutePath() + "/d.txt"));
  EXPECT_TRUE(messages.empty());

  // Another drag of the same rows gets files of its own (a drop target may still read the first).
  std::unique_ptr<QMimeData> again(window->DragData());
  ASSERT_NE(again, nullptr);
  EXPECT_NE(DroppedFiles(*again), files);
}

TEST_F(DragOutTest, ALargeDragShowsProgressAndACancelledOneCarriesNothing) {
  QByteArray big(12 << 20, Qt::Uninitialized);
  QRandomGenerator(5).fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
  Write("big.bin", big);
  const QString archive = Path("big.zip");
  ASSERT_EQ(ZipWithEngine(archive, {Path("big.bin")}), 1);
  auto window = NewWindow({archive});
  window->OpenArchiveFile(archive);
  SelectRow(*window, 0);
  QStringList headers;
  QObject::connect(&window->Commands(), &ArchiveCommands::runStarted, [&](const QString& h) { headers << h; });
  std::unique_ptr<QMimeData> data(window->DragData());
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(headers, QStringList{"Preparing files to drag"});
  EXPECT_EQ(Bytes(DroppedFiles(*data).value(0)), big);

  // Cancelled as soon as it shows: no drag, and the user is told.
  QObject::connect(&window->Commands(), &ArchiveCommands::runStarted,
                   [&] { QTimer::singleShot(0, &window->Commands(), [&] { window->Commands().Cancel(); }); });
  messages.clear();
  EXPECT_EQ(window->DragData(), nullptr);
  ASSERT_FALSE(messages.empty());
  EXPECT_TRUE(messages.back().text.startsWith("Cancelled")) << messages.back().text.toStdString();
}

}  // namespace
}  // namespace lmzip::app::test
