// FileManagerJobs: what a file manager's menu runs, without the main window:
//   lmzip --extract-here ARCHIVE...          each archive beside itself (see commands/extract_here.h)
//   lmzip --extract-to [DIR] ARCHIVE...      each archive into DIR, with its folders; without DIR (the
//                                            first argument is a file), a folder dialog asks for it
//   lmzip --compress [ARCHIVE.zip] PATH...   the paths into ARCHIVE (added to it when it exists); without
//                                            it (the first path does not end in .zip), a save dialog
//                                            asks for the name
// Without archives or paths (a launcher's action), a file dialog asks for them first.
// A progress window shows each run (its Cancel stops the run); passwords and existing files are
// asked about as in the window; every failure is shown in one message at the end. Run returns the
// exit status: 0 when everything was done, 1 otherwise. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QProgressDialog;

namespace lmzip::app {

class ArchiveCommands;
class TLMZSettings;

class FileManagerJobs {
 public:
  // The file dialogs: archives to extract, the folder to extract to, files to compress, the new
  // archive's name; `start` is the folder (or the name suggested) they start from. Empty when
  // cancelled. A test installs its own.
  enum class Choice { Archives, Folder, Files, NewArchive };
  using Chooser = std::function<QStringList(Choice choice, const QString& start)>;

  // True when `args` (without the program name) ask for one of these jobs.
  static bool Wanted(const QStringList& args);

  explicit FileManagerJobs(TLMZSettings& settings);
  ~FileManagerJobs();
  void SetChooser(Chooser c) { chooser = std::move(c); }
  int Run(const QStringList& args);

 private:
  void ExtractHere(const QStringList& archives);
  void ExtractTo(const QString& folder, const QStringList& archives);
  void Compress(QStringList paths);
  // Runs `job` for `what` (shown in the progress window); a failure is collected with its name.
  void Step(const QString& what, const std::function<void()>& job);
  QString SuggestedArchive(const QStringList& paths) const;
  QStringList Choose(Choice choice, const QString& start);

  TLMZSettings& settings;
  ArchiveCommands* commands;
  QProgressDialog* progress;
  Chooser chooser;
  QStringList failures;
};

}  // namespace lmzip::app
