// ArchiveCommands: what the archiver does to an archive (open, close, create, add, extract, delete,
// view, test, make a self-extractor, the command-line jobs). It owns the zip component LMZip and the
// ZipJob that runs its work on a worker thread, and reports through signals: the window wires its
// actions and dialogs to these calls, asks the user what the commands need, and shows what they
// report. The engine's settings come from TLMZSettings, which the commands read and update (the
// remembered folders, the password). GUI thread only.
//
// Signals are delivered at once, in the order things happen: runStarted/runEnded frame a run that
// shows progress; after each run warnings, then errors, carry the engine's own messages; listed is
// emitted when the archive's entries must be listed again (also after a failed or cancelled run),
// statusChanged when only the archive's name or state changed.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "lmzip/app/jobs/existing_file_questions.h"
#include "lmzip/app/jobs/zip_job.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app {

class TLMZSettings;

class ArchiveCommands : public QObject {
  Q_OBJECT

 public:
  // Thrown (no std::exception, so that no command's own handler takes it for a failure) when the
  // user cancelled a run.
  struct RunCancelled {};

  struct ExtractResult {
    QString error;          // why the run stopped early, empty when it did not
    QString report;         // the files written and the entries not extracted
    bool complete = false;  // every file meant was written
  };
  struct ExtractHereResult {
    QString placed;  // what was made beside the archive: its one item, or the folder holding them
    ExtractResult result;
  };
  // What the properties dialog shows of the open archive.
  struct Properties {
    int entries = 0, files = 0, folders = 0;
    qint64 size = 0, packed = 0, archiveSize = 0;
    QStringList methods;     // "Deflate (12)", most used first
    QStringList encryption;  // "none (10)", "AES-256 (WinZip AES) (2)"
    QStringList creators;    // "Unix 3.0 (12)": the made-by systems and versions
    QString comment;
  };
  struct TestResult {
    int count = 0;         // entries tested
    QStringList problems;  // "name: problem" per entry that failed
  };

  explicit ArchiveCommands(TLMZSettings& settings, QObject* parent = nullptr);
  ~ArchiveCommands() override;

  engine::TLMZip& Zip() { return *zip; }
  bool IsOpen() const { return !zip->ZipName().empty(); }
  QString ArchiveName() const { return QString::fromStdString(zip->ZipName()); }
  // The open archive's entry count (0 when none is open).
  int EntryCount() { return IsOpen() ? zip->Count() : 0; }

  // ---- The run in progress (see ZipJob) -------------------------------------------------------
  void SetPasswordPrompt(ZipJob::PasswordPrompt prompt) { job->SetPasswordPrompt(std::move(prompt)); }
  // Asks about each existing file an extraction would replace when the settings say to ask
  // (without a prompt such files are kept).
  void SetOverwritePrompt(OverwritePrompt prompt) { overwritePrompt = std::move(prompt); }
  bool Busy() const { return job->Running(); }
  bool RunWaiting() const { return job->Held(); }
  void Hold() { job->Hold(); }
  void Release() { job->Release(); }
  void Cancel() { job->Cancel(); }

  // ---- Commands (errors are thrown as std::exception, a cancelled run as RunCancelled) ---------
  // Reads `fileName`'s directory. On failure the archive open before stays open, listed as it
  // was; when it cannot be read any more, no archive is open.
  void Open(const QString& fileName);
  void Close();
  // Starts a new archive `fileName` (made by the first add), removing a file of that name.
  void Create(const QString& fileName);
  // Names the archive the next add writes, without reading it (it does not exist yet).
  void Name(const QString& fileName);
  // Adds files, a folder with its contents, or dropped paths (folders with their contents) with
  // the add options of the settings; relative names count from the folder holding them all.
  void AddFiles(const QStringList& files);
  void AddFolder(const QString& folder);
  void AddPaths(const QStringList& paths, bool recurse);
  // Extracts into `target` every entry or (as the settings say) the entries `selected`.
  ExtractResult Extract(const QString& target, const QList<int>& selected);
  // Extracts `archive` (opened first unless it is the open one) beside itself, every entry or the
  // entries `selected`, with their folders and never over an existing file; see extract_here.h
  // for where they go.
  ExtractHereResult ExtractHere(const QString& archive, const QList<int>& selected = {});
  // Extracts every entry of the open archive into `target` with their folders; existing files are
  // replaced, kept or asked about as the settings say.
  ExtractResult ExtractAllTo(const QString& target);
  // Extracts `entries` into `folder` (a drop on a file manager) with their stored paths below
  // `below` ("" or a stored folder ending in "/": the folder the dragged rows lie in); existing
  // files are replaced, kept or asked about as the settings say.
  ExtractResult ExtractDropped(const QList<int>& entries, const QString& folder, const QString& below);
  // Extracts `entries` with their paths into `folder` (files made from the archive for another
  // program: overwrites, no report); with `header` the run shows progress and can be cancelled.
  void ExtractCopies(const QList<int>& entries, const QString& folder, const QString& header = {});
  // Puts `file` back into the archive as the entry `entryPath` (replacing it), with the add
  // settings' method, level and password; an encrypted entry is refused while no password is set.
  void PutBack(const QString& file, const QString& entryPath);
  Properties ReadProperties();
  // The archive file's SHA-256 in lower-case hex.
  QString ArchiveSha256() const;
  // Replaces the archive's comment (UTF-8, at most 65535 bytes): the archive is written again up to
  // its end record's comment, into a new file that then takes its place; then read again.
  void SetComment(const QString& comment);
  void Delete(const QList<int>& entries);
  TestResult Test();
  // Writes the self-extracting archive with `stub`; returns the file written.
  QString MakeSelfExtracting(const QString& stub);
  // Reads names of legacy archives in `codePage` from now on (0: detected from all of an archive's
  // names; TLMZSettings::kCodePageFromLocale: the language setting's); the open archive must be
  // read again for its names to change.
  void SetCodePage(int codePage);

  // ---- The command-line jobs ------------------------------------------------------------------
  // Extracts the open archive into `target` (paths kept when `paths`).
  void ExtractAll(const QString& target, bool paths);
  // Adds `arguments` (files, and folders with their contents, into subfolders when `recurse`) to
  // the open or named archive.
  void AddArguments(const QStringList& arguments, bool paths, bool recurse);

 signals:
  void runStarted(const QString& header);
  void runEnded();
  void progress(int percent);
  void warnings(const QString& text);
  void errors(const QString& text);
  // Something the user must know that is no failure (a cancel that came after the run's end).
  void notice(const QString& text);
  void listed();
  void statusChanged();

 private:
  enum class Existing { Replace, Keep, Ask };
  Existing ExistingFromSettings() const;
  ExtractResult ExtractEntries(const QString& target, const QList<int>& selected, bool all, bool paths,
                               Existing existing, const QString& below = {});
  // The engine's reading of legacy names for the setting `codePage` (see SetCodePage).
  void ApplyCodePage(int codePage);
  // Runs `work` on the worker thread, framed by runStarted/runEnded unless `header` is empty; then
  // reports what the user must know.
  int Run(const QString& header, const std::function<int()>& work);
  void ReadDirectory(const QString& fileName);
  // Selects `entries` for extracting into `folder` (their stored paths less `below`); returns how
  // many of them are files.
  int SelectForExtraction(const QList<int>& entries, const QString& folder, const QString& below = {});
  void KeepArchive(const QString& fileName);
  // Clears the password of extraction and of new entries (another archive starts without one).
  void ForgetPasswords();
  void ApplyAddOptions();
  // Empties the component's file list and selection before a command fills them.
  void ClearFileList();
  // Emits listed and remembers how many entries were listed.
  void List();
  // Lists the entries again when the scope ends, also after a failure.
  struct ListAgain {
    ArchiveCommands* commands;
    ~ListAgain() { commands->List(); }
  };

  TLMZSettings& settings;
  std::unique_ptr<engine::TLMZip> zip;
  // Unhooks itself from the component: declared after it, so that it goes first.
  std::unique_ptr<ZipJob> job;
  OverwritePrompt overwritePrompt;
  int listedCount = 0;
};

}  // namespace lmzip::app
