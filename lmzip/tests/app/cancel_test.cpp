// Cancel while adding a large folder: the engine stops at its next check on the worker thread, the
// archive stays as it was, and the window kept answering during the run. While the question is
// open the run waits at its next check: Yes ends it there, No lets it go on; a Yes that comes after
// the run's last check says that the change was kept. Closing the window during a run asks first.
#include <QApplication>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <atomic>

#include "gui_util.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

const char* const kAbortQuestion = "Are you sure you want to abort?";

// The worker, in an engine event, arrives and waits until the GUI thread lets it go on; the GUI
// thread runs `onArrival` from its event loop once the worker is there.
class Meeting {
 public:
  explicit Meeting(std::function<void()> onArrival) {
    QObject::connect(&poll, &QTimer::timeout, [this, onArrival] {
      if (!arrived) return;
      poll.stop();
      onArrival();
    });
    poll.start(5);
  }
  // Worker.
  void ArriveAndWait() {
    arrived = true;
    while (!goOn) QThread::msleep(1);
  }
  // GUI thread.
  void LetGo() { goOn = true; }

 private:
  std::atomic<bool> arrived{false}, goOn{false};
  QTimer poll;
};
const char* const kCancelledText = "Cancelled. The archive was left as it was.";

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

  static QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // kept.zip holding small.txt, opened in a new window; `original` gets its bytes.
  std::unique_ptr<TFormMainZip> OpenKeptArchive(QByteArray& original) {
    Write("small.txt", "kept as it was");
    const QString archive = Path("kept.zip");
    QFile::remove(archive);
    EXPECT_EQ(ZipWithEngine(archive, {Path("small.txt")}), 1);
    original = Contents(archive);
    auto window = NewWindow();
    window->OpenArchiveFile(archive);
    return window;
  }

  QPushButton* CancelButton(TFormMainZip& window) {
    return window.ProgressPanel()->findChild<QPushButton*>("ButtonCancel");
  }

  // Clicks Cancel (from the event loop) as soon as the first progress arrives.
  void CancelOnFirstProgress(TFormMainZip& window, bool& clicked) {
    auto* bar = window.ProgressPanel()->findChild<QProgressBar*>("ProgressBar");
    QObject::connect(bar, &QProgressBar::valueChanged, &window, [&](int value) {
      if (value > 0 && !clicked) {
        clicked = true;
        QTimer::singleShot(0, &window, [&] { CancelButton(window)->click(); });
      }
    });
  }

  // Adds the folder big/ through the add dialog.
  void AddBigFolder(TFormMainZip& window) {
    WhenModal([this](QWidget* add) {
      WhenModal([this](QWidget* dirBox) {
        dirBox->findChild<DirectoryPicker*>()->SetDirectory(Path("big"));
        Click(dirBox, "ButtonOK");
      });
      Click(add, "ButtonAddFolder");
    });
    window.findChild<QAction*>("ActionAdd")->trigger();
  }

  // Shows the window and ignores the start-up dialog.
  void ShowWindow(TFormMainZip& window) {
    window.show();
    bool ignored = false;
    WhenModal([&](QWidget* dialog) {
      Click(dialog, "ButtonIgnore");
      ignored = true;
    });
    WaitUntil([&] { return ignored; });
  }

  // Records every box like the default script; `question` answers the questions.
  void AnswerQuestionsWith(std::function<bool(const QString&)> question) {
    AppMessages::SetScript([this, question](MessageKind kind, const QString& text) {
      messages.push_back({kind, text});
      return kind == MessageKind::Question ? question(text) : true;
    });
  }

  bool Said(MessageKind kind, const QString& text) const {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const Message& m) { return m.kind == kind && m.text == text; });
  }

  void AddAndCancel() {
    QByteArray original;
    auto window = OpenKeptArchive(original);
    settings->CompressionLevel = 9;
    // Cancel as soon as the first progress arrives, answering Yes to the question.
    bool cancelClicked = false;
    CancelOnFirstProgress(*window, cancelClicked);
    // The GUI thread keeps running its timers while the worker adds.
    int ticks = 0;
    bool panelSeen = false;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
      ++ticks;
      panelSeen = panelSeen || !window->ProgressPanel()->isHidden();
    });
    heartbeat.start(5);
    AddBigFolder(*window);
    heartbeat.stop();

    EXPECT_TRUE(cancelClicked);
    EXPECT_TRUE(panelSeen);
    EXPECT_GT(ticks, 0);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().text, kAbortQuestion);
    // Said plainly, not as an error.
    EXPECT_EQ(messages.back().kind, MessageKind::Information);
    EXPECT_EQ(messages.back().text, kCancelledText);
    EXPECT_EQ(Contents(Path("kept.zip")), original);
    EXPECT_EQ(RowCount(*window), 1);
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

// The question stays open until the run waits at a check (or, were it still running on, until it
// changed the archive): Yes then keeps the archive as it was, No lets the add finish.
TEST_F(CancelTest, TheRunWaitsWhileTheQuestionIsOpen) {
  MakeBigFolder(8, 4);
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    messages.clear();
    QByteArray original;
    auto window = OpenKeptArchive(original);
    bool cancelClicked = false;
    CancelOnFirstProgress(*window, cancelClicked);
    bool waitedAtCheck = false;
    bool archiveUntouched = false;
    AnswerQuestionsWith([&](const QString& text) {
      if (text != kAbortQuestion) return true;
      WaitUntil([&] { return window->RunWaiting() || Contents(Path("kept.zip")) != original; });
      waitedAtCheck = window->RunWaiting();
      archiveUntouched = Contents(Path("kept.zip")) == original;
      return yes;
    });
    AddBigFolder(*window);
    EXPECT_TRUE(cancelClicked);
    EXPECT_TRUE(waitedAtCheck);
    EXPECT_TRUE(archiveUntouched);
    EXPECT_FALSE(window->Busy());
    for (const Message& m : messages) EXPECT_NE(m.kind, MessageKind::Error) << m.text.toStdString();
    if (yes) {
      EXPECT_TRUE(Said(MessageKind::Information, kCancelledText));
      EXPECT_EQ(Contents(Path("kept.zip")), original);
      EXPECT_EQ(RowCount(*window), 1);
    } else {
      EXPECT_FALSE(Said(MessageKind::Information, kCancelledText));
      EXPECT_EQ(EntryNames(Path("kept.zip")).size(), 9);
      EXPECT_EQ(RowCount(*window), 9);
    }
  }
}

// Cancel clicked after the add's last check: the run ends as if no cancel had been given, and the
// window says that the change was kept.
TEST_F(CancelTest, CancelAfterTheLastCheckSaysTheChangeWasKept) {
  QByteArray original;
  auto window = OpenKeptArchive(original);
  Write("late.txt", "added before the cancel arrived");
  chosenFiles = {{Path("late.txt")}};
  // The worker, past the commit, waits until the question was answered.
  Meeting committed([&] { CancelButton(*window)->click(); });
  window->LMZip().OnZipComplete = [&](int) { committed.ArriveAndWait(); };
  AnswerQuestionsWith([&](const QString&) {
    committed.LetGo();
    return true;
  });
  WhenModal([](QWidget* add) { Click(add, "ButtonAddFiles"); });
  window->findChild<QAction*>("ActionAdd")->trigger();
  EXPECT_TRUE(Said(MessageKind::Question, kAbortQuestion));
  EXPECT_TRUE(Said(MessageKind::Information,
                   "The operation had already finished when it was cancelled: its changes were kept."));
  EXPECT_FALSE(Said(MessageKind::Information, kCancelledText));
  const QStringList names = EntryNames(Path("kept.zip"));
  ASSERT_EQ(names.size(), 2);
  EXPECT_TRUE(names[1].endsWith("late.txt")) << names[1].toStdString();
  EXPECT_EQ(RowCount(*window), 2);
}

// Closing the window while a delete runs asks first; Yes cancels the delete (the archive stays as
// it was) and the window closes after the run, No lets the delete finish and keeps the window.
// Every entry is deleted: nothing is copied, and the run's one check is the last one before the
// archive is replaced.
TEST_F(CancelTest, ClosingDuringARunAsksFirst) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    messages.clear();
    QStringList files;
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) {
      Write(name, QByteArray(name).repeated(100));
      files << Path(name);
    }
    const QString archive = Path("three.zip");
    QFile::remove(archive);
    ASSERT_EQ(ZipWithEngine(archive, files), 3);
    const QByteArray original = Contents(archive);
    auto window = NewWindow();
    ShowWindow(*window);
    window->OpenArchiveFile(archive);
    window->SelectAll();
    // The worker, while it plans the delete, waits for the close question; then it runs on to its
    // next check.
    Meeting planning([&] { window->close(); });
    window->LMZip().OnDeleteEntry = [&](const std::string&, bool&) { planning.ArriveAndWait(); };
    bool waitedAtCheck = false;
    AnswerQuestionsWith([&](const QString& text) {
      if (!text.startsWith("An operation is still running")) return true;  // the delete's own question
      planning.LetGo();
      WaitUntil([&] { return window->RunWaiting() || Contents(archive) != original; });
      waitedAtCheck = window->RunWaiting();
      return yes;
    });
    window->findChild<QAction*>("ActionDelete")->trigger();
    EXPECT_TRUE(Said(MessageKind::Question, "An operation is still running. Cancel it and close the window?"));
    EXPECT_TRUE(waitedAtCheck);
    if (yes) {
      WaitUntil([&] { return !window->isVisible(); });
      EXPECT_EQ(Contents(archive), original);
      EXPECT_FALSE(Said(MessageKind::Information, kCancelledText));  // the window just closes
    } else {
      QApplication::processEvents();
      EXPECT_TRUE(window->isVisible());
      EXPECT_EQ(EntryNames(archive).size(), 0);
      EXPECT_EQ(RowCount(*window), 0);
    }
  }
}

}  // namespace
}  // namespace lmzip::app::test
