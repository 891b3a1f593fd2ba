// TFormMainZip: the start-up step with the command-line jobs, and the commands of the File,
// Options and Help menus that are not archive commands.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QTimer>

#include "lmzip/app/app_messages.h"
#include "lmzip/app/association.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/dialogs/form_about.h"
#include "lmzip/app/dialogs/form_startup.h"
#include "lmzip/app/dialogs/form_status.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"

namespace lmzip::app {

void TFormMainZip::RunStartup() {
  if (commandLine.Batch) {
    AppMessages::Information(this, "Batch file processing not yet implemented");
  } else if (commandLine.Extract) {
    RunExtractJob();
  } else if (commandLine.Add) {
    RunAddJob();
  } else if (commandLine.Open()) {
    if (IsJobArchiveName(commandLine.Archive)) OpenArchiveFile(commandLine.Archive);
  } else {
    TFormStartup startup(this);
    startup.move(pos() + QPoint(20, 50));
    switch (startup.Ask()) {
      case TFormStartup::New:
        NewArchive();
        break;
      case TFormStartup::Open:
        OpenArchive();
        break;
      case TFormStartup::Exit:
        close();
        break;
      case TFormStartup::Ignore:
        break;
    }
  }
}

void TFormMainZip::RunExtractJob() {
  if (!IsJobArchiveName(commandLine.Archive)) return;
  OpenArchiveFile(commandLine.Archive);
  // Without a target folder the job extracts into the current directory.
  const QString target = commandLine.Arguments.isEmpty() ? QDir::currentPath() : commandLine.Arguments.front();
  commands->ExtractAll(target, commandLine.Paths);
  timerClose->start();
}

void TFormMainZip::RunAddJob() {
  if (!IsJobArchiveName(commandLine.Archive)) return;
  if (QFileInfo::exists(commandLine.Archive))
    OpenArchiveFile(commandLine.Archive);
  else
    commands->Name(commandLine.Archive);
  commands->AddArguments(commandLine.Arguments, commandLine.Paths, commandLine.Recurse);
  timerClose->start();
}

QString TFormMainZip::StubPath() const {
  return stubPath.isEmpty() ? QCoreApplication::applicationDirPath() + "/lmzip.bin" : stubPath;
}

void TFormMainZip::MakeSelfExtracting() {
  QString target;
  {
    // The status window closes before the message, also when the run fails.
    StatusWindowScope status(this, windowTitle(), "Creating self-extracting EXE file");
    target = commands->MakeSelfExtracting(StubPath());
  }
  AppMessages::Information(this, "Self extracting archive created at: " + target);
}

void TFormMainZip::Associate() {
  if (!AppMessages::Question(this, "Are you sure you want to associate all\n.ZIP files with Lumora ZIP?")) return;
  AssociateZipFiles(QCoreApplication::applicationFilePath());
  AppMessages::Information(this, "Lumora ZIP successfully associated with .zip files.");
}

void TFormMainZip::ChooseCodePage() {
  struct Choice {
    int codePage;
    const char* text;
  };
  static const Choice kChoices[] = {{0, "Detect (from all of the archive's names)"},
                                    {TLMZSettings::kCodePageFromLocale, "From the language setting"},
                                    {437, "437 (United States)"},
                                    {850, "850 (Western European)"},
                                    {852, "852 (Central European)"},
                                    {866, "866 (Cyrillic)"}};
  QStringList items;
  int current = 0;
  for (int i = 0; i < int(std::size(kChoices)); ++i) {
    items << kChoices[i].text;
    if (kChoices[i].codePage == settings.CodePage) current = i;
  }
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(this, "Code page of legacy names",
                            "Names in archives without UTF-8 names are read in:", items, current, false, &ok);
  if (!ok) return;
  SetCodePage(kChoices[items.indexOf(chosen)].codePage);
}

void TFormMainZip::SetCodePage(int codePage) {
  commands->SetCodePage(codePage);
  // The names are decoded when the directory is read: read it again.
  if (commands->IsOpen() && QFileInfo::exists(commands->ArchiveName())) OpenArchiveFile(commands->ArchiveName());
}

void TFormMainZip::About() {
  TFormAbout about(this);
  about.exec();
}

}  // namespace lmzip::app
