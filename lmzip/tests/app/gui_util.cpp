// Helpers of the GUI tests.
#include "gui_util.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

#include "lmzip/app/archive_listing.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {

namespace {
// Timers still waiting for a dialog: a failed test must not leave one to act on the next test's.
QList<QPointer<QTimer>>& PendingTimers() {
  // Entries clear themselves: once a timer has fired and been deleted its QPointer is null, so the
  // list may hold nulls beside live timers.
  static QList<QPointer<QTimer>> timers;
  return timers;
}
}  // namespace

// The folders and variables are set before a test calls NewWindow, which loads the settings;
// QSettings::setPath acts only on QSettings objects created after it.
void GuiTest::SetUp() {
  ASSERT_TRUE(home.isValid());
  QDir().mkpath(Path("config"));
  QDir().mkpath(Path("data"));
  qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
  qputenv("XDG_DATA_HOME", Path("data").toUtf8());
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path("config"));
  // The script captures this fixture, so TearDown has to take it out again before the fixture is
  // destroyed.
  AppMessages::SetScript([this](MessageKind kind, const QString& text) {
    messages.push_back({kind, text});
    // Only a question uses up an answer. With answers = {false}, an information box returns true
    // and leaves the list alone, the first question gets false, and a second one gets true.
    if (kind != MessageKind::Question || answers.empty()) return true;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
}

void GuiTest::TearDown() {
  // Timers go before the dialogs are closed, so none can act on a dialog that is on its way out.
  // For a timer that already fired, data() is null and the delete does nothing.
  for (const QPointer<QTimer>& timer : PendingTimers()) delete timer.data();
  PendingTimers().clear();
  AppMessages::SetScript(nullptr);
  // Dialogs left open by a failed test must not block the next one.
  while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

// QFile does not create missing folders, hence the mkpath. The file is closed when this returns,
// so its bytes can be read at once.
void GuiTest::Write(const QString& relative, const QByteArray& data) const {
  const QString path = Path(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(data);
}

QString GuiTest::MakeZipWithPython(const QString& name, const QString& body) const {
  const QString archive = Path(name);
  // The body is pasted in at the left margin, so its top-level lines must not be indented. The
  // path travels as sys.argv[1] and needs no quoting; z.close() writes the central directory,
  // without which the file is no archive.
  const QString script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w')\n" + body + "\nz.close()\n";
  QProcess python;
  python.start("python3", {"-c", script, archive});
  EXPECT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return archive;
}

// Set folderView before calling this: it overrides whatever FlatView was loaded. An empty
// chosenFiles makes the file dialog answer as if cancelled.
std::unique_ptr<TFormMainZip> GuiTest::NewWindow(const QStringList& args) {
  settings = std::make_unique<TLMZSettings>();
  settings->Load();
  // The tests of the flat list's rows see every entry; a test of the folder view says so.
  settings->FlatView = !folderView;
  auto window = std::make_unique<TFormMainZip>(*settings, args);
  window->SetFileChooser([this](const TFormMainZip::FileRequest&) {
    if (chosenFiles.empty()) return QStringList();
    const QStringList files = chosenFiles.front();
    chosenFiles.erase(chosenFiles.begin());
    return files;
  });
  return window;
}

int GuiTest::ZipWithEngine(const QString& archive, const QStringList& files, const QString& rootDir,
                           const QString& password) {
  engine::TLMZip zip;
  zip.SetZipName(archive.toStdString());
  if (!rootDir.isEmpty()) {
    zip.SetRootDir(rootDir.toStdString());
    zip.SetRelativePaths(true);
  }
  zip.Password = password.toStdString();
  for (const QString& file : files) zip.FilesList.push_back(file.toStdString());
  return zip.Zip();
}

// Opens the archive with an engine object of its own, so the names come from the file on disk and
// not from what a window shows.
QStringList GuiTest::EntryNames(const QString& archive) {
  engine::TLMUnZip zip;
  zip.SetZipName(archive.toStdString());
  zip.ReadZip();
  QStringList names;
  for (int i = 0; i < zip.Count(); ++i) names << QString::fromStdString(zip.Entry(i).FullName());
  return names;
}

QStringList GuiTest::Column(const TFormMainZip& window, int column) {
  QStringList texts;
  const QAbstractItemModel* rows = window.ListViewFiles()->model();
  for (int i = 0; i < rows->rowCount(); ++i) texts << rows->index(i, column).data().toString();
  return texts;
}

int GuiTest::RowCount(const TFormMainZip& window) { return window.ListViewFiles()->model()->rowCount(); }

void GuiTest::SelectRow(const TFormMainZip& window, int row) {
  QTreeView* list = window.ListViewFiles();
  // The Rows flag selects the whole row; selectedRows() in SelectedNames reports only rows with
  // every column selected.
  list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

QStringList GuiTest::SelectedNames(const TFormMainZip& window) {
  QStringList names;
  for (const QModelIndex& row : window.ListViewFiles()->selectionModel()->selectedRows())
    names << row.siblingAtColumn(ColFilename).data().toString();
  // selectedRows() promises no order, so the names are sorted to be comparable.
  names.sort();
  return names;
}

// The condition is tested before any event is handled and once more after the loop, so it must
// bear repeated calls and stay true. A timeout leaves only this function; the test itself runs on.
void GuiTest::WaitUntil(const std::function<bool()>& done, int limitMs) {
  QDeadlineTimer deadline(limitMs);
  while (!done() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_TRUE(done()) << "timed out waiting";
}

QByteArray GuiTest::ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WhenModal(std::function<void(QWidget*)> action) {
  // The dialog that is modal now (if any) is the caller's; wait for a new one.
  QPointer<QWidget> before = QApplication::activeModalWidget();
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The timer ticks in the event loop of the dialog the caller opens next. A dialog that is modal
  // but not yet visible is left for a later tick.
  QObject::connect(timer, &QTimer::timeout, [timer, before, action] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == before.data() || !modal->isVisible()) return;
    // Stopped before the action, which may run an event loop of its own and would otherwise be
    // called again from it. The deletion is deferred because this handler still belongs to the
    // timer.
    timer->stop();
    timer->deleteLater();
    action(modal);
  });
  // Registered so that TearDown can remove the timer if no dialog ever came.
  PendingTimers() << timer;
  timer->start();
}

void Click(QWidget* dialog, const char* name) {
  auto* button = dialog->findChild<QAbstractButton*>(name);
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

}  // namespace lmzip::app::test
