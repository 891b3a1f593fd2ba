// lmzip: the desktop archiver. Creates the settings (loaded before any window exists), the main
// window, runs the event loop, and saves the settings when the loop ends, also after an error.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "lmzip/app/app_icons.h"
#include "lmzip/app/command_line.h"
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
          "dialog appears.\n",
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
  lmzip::app::TFormMainZip window(settings, args);
  window.show();
  return QApplication::exec();
}
