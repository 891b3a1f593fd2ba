// Parsing of the archiver's command line.
#include "lmzip/app/command_line.h"

namespace lmzip::app {

const char* const kUsageText =
    "Usage: \n\nexpand zipfile with path info:\n-e -p zipfile \"absolute output-directory path\"\n\n"
    "add file to zipfile with path info:\n-a -p zipfile \"absolute input-file path\"\n\n"
    "add directory to zipfile, recurse and with path info:-a -r -p zipfile \"absolute input-directory path\"\n";

TCommandLine TCommandLine::Parse(const QStringList& args) {
  TCommandLine line;
  for (const QString& arg : args) {
    if (arg.size() <= 1) continue;
    if (arg.startsWith('-') || arg.startsWith('/')) {
      // An absolute path also begins with "/": a switch is exactly two characters long here,
      // so that "/home/user/a.zip" stays a name.
      if (arg.startsWith('/') && arg.size() > 2) {
        // falls through to the name handling below
      } else {
        switch (arg.at(1).toLower().unicode()) {
          case '?':
            line.ShowUsage = true;
            return line;
          case 'a':
            line.Add = true;
            break;
          case 'b':
            line.Batch = true;
            break;
          case 'e':
            line.Extract = true;
            break;
          case 'p':
            line.Paths = true;
            break;
          case 'r':
            line.Recurse = true;
            break;
          default:
            break;
        }
        continue;
      }
    }
    if (line.Archive.isEmpty())
      line.Archive = arg;
    else
      line.Arguments << arg;
  }
  return line;
}

bool IsJobArchiveName(const QString& name) {
  return name.endsWith(".zip", Qt::CaseInsensitive) || name.endsWith(".exe", Qt::CaseInsensitive);
}

}  // namespace lmzip::app
