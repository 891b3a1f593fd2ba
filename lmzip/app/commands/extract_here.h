// Where "Extract here" puts an archive's entries: beside the archive as they are when they hold one
// top-level item (a file or a folder) whose name is free there, else in a new folder named after the
// archive without its extension ("docs.zip" -> "docs", or "docs (2)" when that name is taken), so
// that the entries never spill among the files already beside the archive.
#pragma once

#include <QString>
#include <QStringList>

namespace lmzip::app {

struct ExtractHerePlace {
  QString folder;      // where the entries are extracted, with their stored folders
  QString newFolder;   // the folder to make for them (== folder), empty when they go beside the archive
  QString placed;      // what the user finds afterwards: the one item, or the new folder
};

// `archive`: the archive's path; `entryNames`: the stored full names of the entries extracted.
ExtractHerePlace ChooseExtractHerePlace(const QString& archive, const QStringList& entryNames);

// The first component of a stored name ("docs/a.txt" -> "docs"); empty for a name that would not
// stay below the target as it reads ("../x", "/", ".").
QString TopLevelItem(const QString& entryName);

}  // namespace lmzip::app
