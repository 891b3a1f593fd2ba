// Opening extracted entries with the desktop's associated programs.
#include "lmzip/app/viewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "lmzip/app/app_messages.h"

namespace lmzip::app {

bool IsExecutableName(const QString& name) {
  const QString suffix = QFileInfo(name.trimmed()).suffix().toLower();
  return suffix == "exe" || suffix == "com" || suffix == "bat" || suffix == "inf" || suffix == "cmd";
}

QString ViewFolder() {
  // QTemporaryDir makes the folder with mkdtemp (mode 0700) and removes it at exit.
  static QTemporaryDir folder(QDir::tempPath() + "/lmzip-view-XXXXXX");
  return folder.path();
}

namespace {

// The desktop file the desktop associates with a MIME type, or empty.
QString DefaultDesktopFile(const QString& mimeType) {
  QProcess query;
  query.start("xdg-mime", {"query", "default", mimeType});
  if (!query.waitForFinished(5000)) return {};
  return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

// Starts the program of `desktopId` on `file`: its Exec line split into arguments, the file
// taking the place of the first file or URL field code; other field codes are dropped.
bool LaunchDesktopFile(const QString& desktopId, const QString& file) {
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
  QFile desktop(path);
  if (path.isEmpty() || !desktop.open(QIODevice::ReadOnly)) return false;
  QString exec;
  for (const QByteArray& line : desktop.readAll().split('\n')) {
    if (line.startsWith("Exec=")) {
      exec = QString::fromUtf8(line.mid(5)).trimmed();
      break;
    }
  }
  QStringList args = QProcess::splitCommand(exec);
  if (args.isEmpty()) return false;
  bool placed = false;
  QStringList command;
  for (const QString& arg : args) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      if (!placed) command << file;
      placed = true;
    } else if (!(arg.size() == 2 && arg.startsWith('%'))) {
      command << arg;
    }
  }
  if (!placed) command << file;
  const QString program = command.takeFirst();
  return QProcess::startDetached(program, command);
}

}  // namespace

void OpenWithViewer(QWidget* parent, const QString& file, const QString& displayPath) {
  const QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
  if (!DefaultDesktopFile(mimeType).isEmpty() && QProcess::startDetached("xdg-open", {file})) return;
  if (!AppMessages::Question(parent, "Can not find viewer for file: \n" + displayPath +
                                         "\nDo you want to open the file in your default text program?"))
    return;
  const QString textProgram = DefaultDesktopFile("text/plain");
  if (textProgram.isEmpty() || !LaunchDesktopFile(textProgram, file))
    AppMessages::Error(parent, "No program is associated with text files.");
}

}  // namespace lmzip::app
