// Opening extracted entries with the desktop's associated programs.
#include "lmzip/app/viewer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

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

// What the desktop starts for a file: the program and its arguments, or why nothing can start.
struct Launch {
  QString program;
  QStringList arguments;
  QString problem;
};

// The command of the desktop entry `desktopId` for `file`: its Exec line split into arguments, the
// file taking the place of the first file or URL field code (other field codes are dropped); a
// program that runs in a terminal is started in x-terminal-emulator.
Launch DesktopCommand(const QString& desktopId, const QString& file) {
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
  QFile desktop(path);
  if (path.isEmpty() || !desktop.open(QIODevice::ReadOnly))
    return {{}, {}, "its program's entry " + desktopId + " was not found"};
  QString exec;
  bool terminal = false;
  for (const QByteArray& line : desktop.readAll().split('\n')) {
    if (line.startsWith("Exec=") && exec.isEmpty()) exec = QString::fromUtf8(line.mid(5)).trimmed();
    if (line.trimmed() == "Terminal=true") terminal = true;
  }
  bool placed = false;
  QStringList command;
  for (const QString& arg : QProcess::splitCommand(exec)) {
    if (arg == "%f" || arg == "%F" || arg == "%u" || arg == "%U") {
      if (!placed) command << file;
      placed = true;
    } else if (!(arg.size() == 2 && arg.startsWith('%'))) {
      command << arg;
    }
  }
  if (command.isEmpty()) return {{}, {}, desktopId + " names no program"};
  if (!placed) command << file;
  if (QStandardPaths::findExecutable(command.front()).isEmpty())
    return {{}, {}, "its program " + command.front() + " (" + desktopId + ") is not installed"};
  if (terminal) {
    const QString emulator = QStandardPaths::findExecutable("x-terminal-emulator");
    if (emulator.isEmpty())
      return {{},
              {},
              "its program " + command.front() +
                  " runs in a terminal, and no terminal program (x-terminal-emulator) is installed"};
    return {emulator, QStringList{"-e"} + command, {}};
  }
  const QString program = command.takeFirst();
  return {program, command, {}};
}

// Starts the launch; the reason when it did not start.
QString Start(const Launch& launch) {
  if (!launch.problem.isEmpty()) return launch.problem;
  QProcess process;
  process.setProgram(launch.program);
  process.setArguments(launch.arguments);
  if (!process.startDetached()) return "could not start " + launch.program + ": " + process.errorString();
  return {};
}

}  // namespace

void OpenWithViewer(QWidget* parent, const QString& file, const QString& displayPath) {
  const QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
  const QString viewer = DefaultDesktopFile(mimeType);
  if (!viewer.isEmpty()) {
    OpenWithApplication(parent, viewer, file, displayPath);
    return;
  }
  if (!AppMessages::Question(parent, "Can not find viewer for file: \n" + displayPath +
                                         "\nDo you want to open the file in your default text program?"))
    return;
  const QString textProgram = DefaultDesktopFile("text/plain");
  if (textProgram.isEmpty()) {
    AppMessages::Error(parent, "No program is associated with text files.");
    return;
  }
  const QString problem = Start(DesktopCommand(textProgram, file));
  if (!problem.isEmpty()) AppMessages::Error(parent, "Can not open " + displayPath + " as text: " + problem + ".");
}

namespace {

// The keys of a desktop entry's [Desktop Entry] group (unlocalised values).
QHash<QString, QString> DesktopEntryKeys(const QString& path) {
  QHash<QString, QString> keys;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return keys;
  bool inGroup = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith('[')) {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const qsizetype equals = line.indexOf('=');
    if (!inGroup || equals <= 0) continue;
    const QString key = line.left(equals).trimmed();
    if (!keys.contains(key)) keys.insert(key, line.mid(equals + 1).trimmed());
  }
  return keys;
}

}  // namespace

QList<DesktopApplication> ApplicationsFor(const QString& mimeType) {
  const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
  QSet<QString> wanted{mimeType};
  if (type.isValid())
    for (const QString& name : type.allAncestors()) wanted.insert(name);
  QList<DesktopApplication> found;
  QSet<QString> seen;
  // The first folder that holds an id wins, as the desktop's lookup does.
  for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    QDirIterator it(folder, {"*.desktop"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString id = path.mid(folder.size() + 1).replace('/', '-');
      if (seen.contains(id)) continue;
      seen.insert(id);
      const QHash<QString, QString> keys = DesktopEntryKeys(path);
      if (keys.value("Type", "Application") != "Application" || keys.value("Hidden") == "true" ||
          keys.value("NoDisplay") == "true" || keys.value("Exec").isEmpty())
        continue;
      const QStringList types = keys.value("MimeType").split(';', Qt::SkipEmptyParts);
      if (std::none_of(types.begin(), types.end(), [&](const QString& t) { return wanted.contains(t); })) continue;
      found.append({id, keys.value("Name", id)});
    }
  }
  const QString preferred = DefaultDesktopFile(mimeType);
  std::sort(found.begin(), found.end(), [&](const DesktopApplication& a, const DesktopApplication& b) {
    if ((a.id == preferred) != (b.id == preferred)) return a.id == preferred;
    return a.name.localeAwareCompare(b.name) < 0;
  });
  return found;
}

void OpenWithApplication(QWidget* parent, const QString& desktopId, const QString& file, const QString& displayPath) {
  const QString problem = Start(DesktopCommand(desktopId, file));
  if (!problem.isEmpty()) AppMessages::Error(parent, "Can not open " + displayPath + ": " + problem + ".");
}

}  // namespace lmzip::app
