// lmzip: the desktop archiver. Creates the settings (loaded before any window exists), the main
// window, runs the event loop, and saves the settings when the loop ends, also after an error.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "lmzip/app/app_icons.h"
#include "lmzip/app/command_line.h"
#include "lmzip/app/file_manager_jobs.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"

namespace {

// --help and --version answer on the terminal, without a display.
bool AnsweredOnTerminal(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf(
          "Usage: lmzip [switches] [archive.zip] [argument ...]\n"
          "Lumora ZIP, the desktop zip archiver (see docs/lmzip-app.md).\n\n%s\n"
          "Switches: -e extract, -a add, -p with paths, -r recurse into folders, -b batch, -? this text\n"
          "in a window. Without switches an archive is opened; without arguments the start-up\n"
          "dialog appears.\n\n"
          "From a file manager (a progress window, errors shown; exit status 0 on success, 1 on failure):\n"
          "  --extract-here ARCHIVE...         beside each archive: as it is when it holds one item,\n"
          "                                    else in a new folder named after the archive\n"
          "  --extract-to FOLDER ARCHIVE...    into FOLDER, with the archives' folders\n"
          "  --compress [ARCHIVE.zip] PATH...  into ARCHIVE.zip (asked for when not given)\n",
          lmzip::app::kUsageText);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("lmzip %s\n", LMZIP_VERSION);
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTerminal(argc, argv)) return 0;
  QApplication app(argc, argv);
  QApplication::setApplicationName("lmzip");
  QApplication::setApplicationDisplayName("Lumora ZIP");
  QApplication::setApplicationVersion(LMZIP_VERSION);
  QApplication::setOrganizationName("lumora");
  QApplication::setDesktopFileName("lmzip");
  lmzip::app::SelectIconTheme();

  lmzip::app::TLMZSettings settings;
  settings.Load();
  struct SaveAtExit {
    lmzip::app::TLMZSettings& settings;
    ~SaveAtExit() { settings.Save(); }
  } saveAtExit{settings};

  QStringList args = QApplication::arguments();
  args.removeFirst();
  if (lmzip::app::FileManagerJobs::Wanted(args)) {
    lmzip::app::FileManagerJobs jobs(settings);
    return jobs.Run(args);
  }
  lmzip::app::TFormMainZip window(settings, args);
  window.show();
  return QApplication::exec();
}
