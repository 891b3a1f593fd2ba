// Names that do not collide: "name (2).ext", "name (3).ext", ... the way file managers and other
// archivers number a copy, for a file renamed on extraction and for a folder made to hold an
// archive's contents.
#pragma once

#include <QString>

namespace lmzip::app {

// `name` with " (n)" put before its extension: "a.txt" 2 -> "a (2).txt", "a.tar.gz" -> "a (2).tar.gz",
// ".bashrc" -> ".bashrc (2)", "folder" -> "folder (2)".
QString NumberedName(const QString& name, int number);
// The first of `name`, "name (2)", "name (3)", ... that names nothing in `folder` (not even a
// dangling symbolic link). `name` itself is skipped when `fromTwo` (a rename must change it).
QString FreeName(const QString& folder, const QString& name, bool fromTwo = false);

}  // namespace lmzip::app
