// The archiver's command line: program [switches] archive [argument ...], in any order. An
// argument of one character is ignored; one beginning with "-" or "/" is a switch named by its
// second character (case-insensitive): ? usage, a add, b batch, e extract, p paths, r recurse,
// others ignored. The first other argument is the archive, the following ones the job's target
// folder or the files and folders to add. Names keep their case: file names are case-sensitive.
#pragma once

#include <QString>
#include <QStringList>

namespace lmzip::app {

// The usage text shown by the switch "?" (line breaks as newlines).
extern const char* const kUsageText;

struct TCommandLine {
  bool Extract = false;
  bool Add = false;
  bool Batch = false;
  bool Paths = false;
  bool Recurse = false;
  bool ShowUsage = false;  // "?" was met; parsing stopped there
  QString Archive;
  QStringList Arguments;

  bool Open() const { return !Archive.isEmpty() && !Extract && !Add; }
  // True when a job (or the usage box) replaces the start-up dialog.
  bool HasJob() const { return Batch || Extract || Add || Open(); }

  // `args` without the program name.
  static TCommandLine Parse(const QStringList& args);
};

// True when the archive name ends in ".zip" or ".exe" (any case): the only names the jobs take.
bool IsJobArchiveName(const QString& name);

}  // namespace lmzip::app
