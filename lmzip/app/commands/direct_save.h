// The direct save of a drag out (XdndDirectSave, version 0): a file manager that takes it writes
// the URL of the file to save into a property of the drag's source window, then asks the drag for
// the type "XdndDirectSave0"; the source writes there itself and answers "S" (saved), "F" (it
// cannot write to that place: the target may get the data another way) or "E" (an error the source
// reports; the target does nothing more). The URL is outside input: only a local file: URL whose
// folder exists, is a real folder (not a symbolic link to one) and whose name stays in it is
// written to, the dragged rows going into that folder with the extraction's own rules (safe
// names, no symbolic link followed, existing files as the settings say). No X here: the window's
// drag carries the property (drag_out_data.h, x11_direct_save.h).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace lmzip::app {

class ArchiveCommands;

enum class DirectSaveAnswer : char { Saved = 'S', Declined = 'F', Failed = 'E' };

// Where a drop target asks the files to go, read from the URL it wrote.
struct DirectSaveTarget {
  DirectSaveAnswer refusal = DirectSaveAnswer::Saved;  // Saved: the URL is fit; else the answer
  QString problem;                                      // why it is refused, naming the URL
  QString folder;                                       // the existing folder named, absolute
  QString name;                                         // the file name in it the target chose
};
DirectSaveTarget CheckDirectSaveUrl(const QByteArray& url);

struct DirectSaveResult {
  DirectSaveAnswer answer = DirectSaveAnswer::Failed;
  QString message;  // for the user: why not, or what was not extracted; empty when all went well
};
// Answers a drop target that wrote `url`: extracts `entries` into its folder, their stored paths
// below `below` ("" or a stored folder ending in "/", the folder the dragged rows lie in).
DirectSaveResult SaveDirectly(ArchiveCommands& commands, const QByteArray& url, const QList<int>& entries,
                              const QString& below);

}  // namespace lmzip::app
