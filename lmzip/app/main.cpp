// lmzip: the desktop archiver. Creates the settings (loaded before any window exists), the main
// window, runs the event loop, and saves the settings when the loop ends, also after an error.
#include <QApplication>

#include "lmzip/app/app_icons.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"

int main(int argc, char** argv) {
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
