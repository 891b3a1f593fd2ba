// Screenshots for a person to look at: the main window with an archive open, the add, extract,
// password and start-up dialogs and the progress state, rendered by the X server the test runs on
// (make screenshots runs it under Xvfb). Skipped unless LMZIP_SCREENSHOT_DIR names the folder.
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include "gui_util.h"
#include "lmzip/app/dialogs/directory_picker.h"
#include "lmzip/app/dialogs/form_extract.h"
#include "lmzip/app/dialogs/form_overwrite.h"
#include "lmzip/app/dialogs/form_lmzip_password.h"
#include "lmzip/app/dialogs/form_password.h"
#include "lmzip/app/main_window.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

// Each test builds its own archive and windows, then hands a widget or an open dialog to Save,
// which writes one PNG into `folder`. The pictures are not compared with anything: the tests check
// that they were written and a few facts on the way.
class Screenshots : public GuiTest {
 protected:
  void SetUp() override {
    // Read ahead of GuiTest::SetUp, so a run without the variable skips before the base fixture or
    // the folder is set up.
    folder = qEnvironmentVariable("LMZIP_SCREENSHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "set LMZIP_SCREENSHOT_DIR (make screenshots)";
    GuiTest::SetUp();
    QDir().mkpath(folder);
  }

  // Lets the window system draw `widget`, then saves what the screen shows of it.
  void Save(QWidget* widget, const QString& name) {
    // Drawing goes through the event loop and the window system, so events are pumped for 400 ms;
    // a grab made straight after show() could catch a half-drawn window.
    QDeadlineTimer settle(400);
    while (!settle.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QPixmap shot;
    // Only under X11 are the real screen pixels read. Elsewhere, or when that grab comes back
    // null, the widget renders itself into the pixmap.
    if (QScreen* screen = widget->screen(); screen && QGuiApplication::platformName() == "xcb")
      shot = screen->grabWindow(widget->window()->winId());
    if (shot.isNull()) shot = widget->window()->grab();
    const QString file = folder + "/" + name + ".png";
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
  }

  QString MakeSampleArchive() {
    // 38 bytes a line times 400 gives 15,200 bytes, and the multiples below spread the sizes in
    // the list: 45,600 for main.cpp, 76,000 for window.cpp, 136,800 for manual.txt.
    const QByteArray text = QByteArray("Lumora ZIP keeps your files together.\n").repeated(400);
    Write("project/README.md", text);
    Write("project/src/main.cpp", text.repeated(3));
    Write("project/src/window.cpp", text.repeated(5));
    Write("project/docs/manual.txt", text.repeated(9));
    Write("project/.hidden-settings", "x=1\n");
    QByteArray noise(200000, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, and random bytes hardly compress, so this
    // entry's ratio stands apart from the repeated text. 200,000 / 4 = 50,000 words fill the
    // buffer exactly; a size not divisible by 4 would leave its tail uninitialized.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    Write("project/images/photo.jpg", noise);
    Write("project/empty.log", "");
    const QString archive = Path("project.zip");
    EXPECT_GT(ZipWithEngine(archive, {"*.*"}, Path("project")), 0);
    // Written only after the first run, whose wildcard over project/ could otherwise have packed
    // it without a password. The second run adds it to the same archive as the one encrypted
    // entry.
    Write("project/secret/salaries.csv", text);
    EXPECT_EQ(ZipWithEngine(archive, {Path("project/secret/salaries.csv")}, {}, "secret-1"), 1);
    return archive;
  }

  QString folder;
};

// The question about an existing file, over a real file, as an extraction asks it.
TEST_F(Screenshots, OverwriteQuestion) {
  // 16 bytes times 80 makes 1,280 bytes on disk, against the 4,096 given for the entry, so the two
  // sides of the question differ.
  Write("out/report.txt", QByteArray("an older report\n").repeated(80));
  ExistingFile file;
  file.path = Path("out/report.txt");
  file.entryName = "docs/report.txt";
  file.entrySize = 4096;
  file.entryTime = QDateTime(QDate(2026, 3, 14), QTime(9, 26));
  file.suggestedName = "report (2).txt";
  TFormOverwrite question(file);
  // The handler is set up before Ask(), which does not return until the dialog is answered; the
  // click on Skip is what ends it.
  WhenModal([&](QWidget* d) {
    Save(d, "overwrite-question");
    Click(d, "ButtonSkip");
  });
  EXPECT_EQ(question.Ask().kind, OverwriteAnswer::Skip);
}

TEST_F(Screenshots, MainWindowAndDialogs) {
  const QString archive = MakeSampleArchive();
  auto window = NewWindow({archive});
  window->show();
  WaitUntil([&] { return RowCount(*window) > 0; });
  SelectRow(*window, 1);
  SelectRow(*window, 2);
  Save(window.get(), "main-window");

  WhenModal([&](QWidget* add) {
    Save(add, "add-dialog");
    Click(add, "ButtonClose");
  });
  window->AddCommand();

  WhenModal([&](QWidget* extract) {
    // The cast is unchecked: it holds only while the modal dialog that Extract() opens is a
    // TFormExtract.
    static_cast<TFormExtract*>(extract)->SetFolder(home.path());
    Save(extract, "extract-dialog");
    Click(extract, "ButtonCancel");
  });
  window->Extract();

  {
    TFormLMZipPassword dialog(window.get());
    QString password = "secret-1";
    WhenModal([&](QWidget* d) {
      Save(d, "password-dialog");
      Click(d, "ButtonCancel");
    });
    bool aes = false;
    dialog.Edit(password, aes);
    TFormPassword prompt(window.get());
    WhenModal([&](QWidget* d) {
      d->findChild<QLineEdit*>()->setText("abc");
      Save(d, "password-prompt");
      Click(d, "ButtonCancel");
    });
    prompt.Ask("salaries.csv", true);  // after a wrong password
  }

  // The progress panel during a long add, then Cancel.
  QDir().mkpath(Path("big"));
  // Six files of four 1 MiB blocks make 24 MiB. Deflate looks back only 32 KB, so it cannot use
  // the repeats 1 MiB apart, and the add has real work to do while the bar moves.
  QByteArray block(1 << 20, Qt::Uninitialized);
  for (int f = 0; f < 6; ++f) {
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    Write(QString("big/part%1.bin").arg(f), block.repeated(4));
  }
  bool shot = false;
  auto* bar = window->ProgressPanel()->findChild<QProgressBar*>("ProgressBar");
  QObject::connect(bar, &QProgressBar::valueChanged, window.get(), [&](int value) {
    if (value < 20 || shot) return;
    // Set before the picture is taken, because Save pumps events and a further valueChanged may
    // arrive meanwhile; this keeps it to one picture and one Cancel.
    shot = true;
    // Deferred to the event loop, so that Save's nested event processing and the click on Cancel
    // do not run inside the bar's own signal.
    QTimer::singleShot(0, window.get(), [&] {
      Save(window.get(), "progress");
      window->ProgressPanel()->findChild<QPushButton*>("ButtonCancel")->click();
    });
  });
  WhenModal([&](QWidget* add) {
    // The inner handler has to be in place before ButtonAddFolder is clicked, since that click
    // opens the folder dialog on top of the add dialog.
    WhenModal([&](QWidget* dirBox) {
      dirBox->findChild<DirectoryPicker*>()->SetDirectory(Path("big"));
      Click(dirBox, "ButtonOK");
    });
    Click(add, "ButtonAddFolder");
  });
  window->findChild<QAction*>("ActionAdd")->trigger();
  // True only if the bar reached 20 before trigger() returned; an add that ended sooner fails here
  // instead of silently leaving out the picture.
  EXPECT_TRUE(shot);

  auto fresh = NewWindow();
  // Registered before show(), so that the start-up dialog finds its handler waiting.
  WhenModal([&](QWidget* startup) {
    Save(startup, "startup-dialog");
    Click(startup, "ButtonIgnore");
  });
  fresh->show();
  WaitUntil([&] { return QApplication::activeModalWidget() == nullptr && fresh->isVisible(); });
  QDeadlineTimer settle(300);
  while (!settle.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The folder view, the find bar, the entries' menu and the properties.
TEST_F(Screenshots, FolderViewFindMenuAndProperties) {
  const QString archive = MakeSampleArchive();
  folderView = true;
  auto window = NewWindow({archive});
  window->resize(1000, 600);
  window->show();
  WaitUntil([&] { return RowCount(*window) > 0; });
  window->FolderTree()->expandAll();
  SelectRow(*window, 0);
  Save(window.get(), "folder-view");

  window->EnterFolder("src/");
  window->EnterFolder("");
  window->Find();
  // Of the sample's names, main.cpp and window.cpp contain this text.
  window->FindEdit()->setText(".cpp");
  Save(window.get(), "find");
  window->EndFind();

  // The menu is a window of its own: the screen's pixels around the main window hold both.
  QTreeView* list = window->ListViewFiles();
  window->EnterFolder("docs/");
  const QRect row = list->visualRect(list->model()->index(0, 0));
  // The signal is emitted directly, with no mouse event; visualRect and the signal both use the
  // viewport's coordinates, so the row's centre needs no mapping.
  emit list->customContextMenuRequested(row.center());
  QDeadlineTimer settle(400);
  while (!settle.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
  QPixmap shot;
  if (QGuiApplication::platformName() == "xcb") {
    const QRect area = window->frameGeometry();
    // Window 0 is the whole screen, cut to the main window's frame; a part of the menu reaching
    // beyond that frame is not in the picture.
    shot = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  }
  if (shot.isNull()) shot = window->EntryMenu()->grab();
  EXPECT_TRUE(shot.save(folder + "/context-menu.png"));
  window->EntryMenu()->hide();

  WhenModal([&](QWidget* properties) {
    Save(properties, "properties-dialog");
    Click(properties, "ButtonClose");
  });
  window->ShowProperties();
}

}  // namespace
}  // namespace lmzip::app::test
