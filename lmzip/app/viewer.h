// Viewing an entry: the private folder entries are extracted into, and opening a file with the
// program the desktop associates with it (xdg-open, started with an argument vector, never
// through a shell). When no program is associated the user may open it as text instead.
#pragma once

#include <QString>

class QWidget;

namespace lmzip::app {

// True for the extensions that ask before viewing: .exe .com .bat .inf .cmd (any case).
bool IsExecutableName(const QString& name);
// A private folder (mode 0700, made with mkdtemp) for the lifetime of the program.
QString ViewFolder();
// Opens `file`; `displayPath` names it in the question asked when no viewer is found.
void OpenWithViewer(QWidget* parent, const QString& file, const QString& displayPath);

}  // namespace lmzip::app
