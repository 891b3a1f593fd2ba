// The ".zip" association, the freedesktop way: a desktop file
// $XDG_DATA_HOME/applications/lmzip.desktop that starts the program with the archive's path, and
// "application/zip=lmzip.desktop" under [Default Applications] in $XDG_CONFIG_HOME/mimeapps.list,
// keeping every other line of that file. Unset XDG variables default to ~/.local/share and
// ~/.config, as on every freedesktop system. Throws std::runtime_error naming the file
// that could not be written.
#pragma once

#include <QString>

namespace lmzip::app {

struct AssociationFiles {
  QString desktopFile;
  QString mimeApps;
};

AssociationFiles AssociationPaths();
// Writes both files for `program` (the program's full path).
void AssociateZipFiles(const QString& program);
// The desktop file's text for `program`.
QString DesktopEntry(const QString& program);
// `mimeApps` (the file's text, maybe empty) with the zip default set.
QString WithZipDefault(const QString& mimeApps);

}  // namespace lmzip::app
