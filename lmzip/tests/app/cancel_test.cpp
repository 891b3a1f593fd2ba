// Cancel while adding a large folder: the engine stops at its next check on the worker thread, the
// archive stays as it was, and the window kept answering during the run.
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidget>

#include "gui_util.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

class CancelTest : public GuiTest {
 protected:
  // `files` files of `megabytes` MB of incompressible bytes each under big/.
  void MakeBigFolder(int files, int megabytes) {
    QDir().mkpath(Path("big"));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int f = 0; f < files; ++f) {
      QFile file(Path(QString("big/part%1.bin").arg(f)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      for (int m = 0; m < megabytes; ++m) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block);
      }
    }
  }

  void AddAndCancel() {
    Write("small.txt", "kept as it was");
    const QString archive = Path("kept.zip");
    ASSERT_EQ(ZipWithEngine(archive, {Path("small.txt")}), 1);
    QFile before(archive);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray original = before.readAll();
    before.close();

    auto window = NewWindow();
    window->OpenArchiveFile(archive);
    settings->CompressionLevel = 9;
    // Cancel as soon as the first progress arrives, answering Yes to the question.
    auto* bar = window->ProgressPanel()->findChild<QProgressBar*>("ProgressBar");
    bool cancelClicked = false;
    QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int value) {
      if (value > 0 && !cancelClicked) {
        cancelClicked = true;
        QTimer::singleShot(0, window.get(), [&] {
          window->ProgressPanel()->findChild<QPushButton*>("ButtonCancel")->click();
        });
      }
    });
    // The GUI thread keeps running its timers while the worker adds.
    int ticks = 0;
    bool panelSeen = false;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      ++ticks;
      panelSeen = panelSeen || !window->ProgressPanel()->isHidden();
    });
    heartbeat.start(5);
    WhenModal([this](QWidget* add) {
      WhenModal([this](QWidget* dirBox) {
        dirBox->findChild<DirectoryPicker*>()->SetDirectory(Path("big"));
        Click(dirBox, "ButtonOK");
      });
      Click(add, "ButtonAddFolder");
    });
    window->findChild<QAction*>("ActionAdd")->trigger();
    heartbeat.stop();

    EXPECT_TRUE(cancelClicked);
    EXPECT_TRUE(panelSeen);
    EXPECT_GT(ticks, 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, "Are you sure you want to abort?");
    EXPECT_EQ(messages.back().text, "User Aborted Operation");
    QFile after(archive);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), original);
    EXPECT_EQ(window->ListViewFiles()->topLevelItemCount(), 1);
    EXPECT_TRUE(window->ProgressPanel()->isHidden());
    EXPECT_FALSE(window->Busy());
    // No temporary file is left beside the archive.
    EXPECT_EQ(QDir(home.path()).entryList({"LMZ*"}).size(), 0);
  }
};

TEST_F(CancelTest, FolderAddIsCancelled) {
  MakeBigFolder(8, 4);
  AddAndCancel();
}

// 300 MB, run by the slow label (lmzip_gui_cancel_large_add) only.
TEST_F(CancelTest, LargeFolderAddIsCancelled) {
  if (qEnvironmentVariableIsEmpty("LMZIP_LARGE_CANCEL")) GTEST_SKIP() << "runs as lmzip_gui_cancel_large_add";
  MakeBigFolder(30, 10);
  AddAndCancel();
}

}  // namespace
}  // namespace lmzip::app::test
