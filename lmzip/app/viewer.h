// Viewing an entry: the private folder entries are extracted into, and opening a file with the
// program the desktop associates with it (xdg-mime's default, its desktop entry's command started
// with an argument vector, never through a shell). When no program is associated the user may open
// it as text instead; when the program cannot start, the user is told why.
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace lmzip::app {

// True for the extensions that ask before viewing: .exe .com .bat .inf .cmd (any case).
bool IsExecutableName(const QString& name);
// A private folder (mode 0700, made with mkdtemp) for the lifetime of the program.
QString ViewFolder();
// Opens `file`; `displayPath` names it in the question asked when no viewer is found and in the
// error that says why the viewer could not start.
void OpenWithViewer(QWidget* parent, const QString& file, const QString& displayPath);

// A program the desktop offers for a type of file: its desktop entry's id and name.
struct DesktopApplication {
  QString id;
  QString name;
};
// The programs whose desktop entries (in XDG_DATA_HOME and XDG_DATA_DIRS, "applications") take
// `mimeType` or a type it is a kind of, the desktop's default first, then by name; entries that
// are hidden or name no command are left out.
QList<DesktopApplication> ApplicationsFor(const QString& mimeType);
// Opens `file` with the program of desktop entry `desktopId`; says why when it cannot start.
void OpenWithApplication(QWidget* parent, const QString& desktopId, const QString& file, const QString& displayPath);

}  // namespace lmzip::app
