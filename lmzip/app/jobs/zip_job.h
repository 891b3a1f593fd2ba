// ZipJob: runs the archiver's engine work (reading a directory, adding, extracting, testing,
// deleting) on a worker thread while the GUI thread keeps painting and answering. It installs
// itself as the engine component's event handler:
//   OnProcessMessages   (worker) is the engine's check: while the GUI holds the run (a question
//                       is open) the worker waits there; a cancel given by the GUI becomes the
//                       component's cancel, so the engine stops with EUserCanceled right there;
//   OnTotalPercentDone  (worker) reaches the GUI as the signal totalPercent;
//   OnBadPassword       (worker) asks the GUI thread (the installed PasswordPrompt) and waits;
//                       once the prompt was cancelled, the run's further encrypted entries are
//                       skipped without asking;
//   OnMessage, OnEntryError (worker) are collected and shown in the GUI thread after the run.
// run() is called on the GUI thread: it starts the worker, runs a local event loop until the work
// ends and rethrows the work's exception there. The component must not be touched by the GUI
// while a run is in progress (running() tells).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app {

class ZipJob : public QObject {
  Q_OBJECT

 public:
  // Asks for a password for the entry (name part only); `wrong`: the password tried did not fit.
  // Returns the new one, or nothing when the user cancelled. Called on the GUI thread.
  using PasswordPrompt = std::function<std::optional<std::string>(const QString& entryName, bool wrong)>;

  ZipJob(engine::TLMZip& zip, QObject* parent = nullptr);
  ~ZipJob() override;

  void SetPasswordPrompt(PasswordPrompt prompt) { passwordPrompt = std::move(prompt); }
  // Runs `work` on a worker thread; returns its result or rethrows its exception.
  int Run(const std::function<int()>& work);
  bool Running() const { return running; }
  // GUI thread, while a run is in progress. Hold: the worker waits at its next check until
  // Release (the run goes on) or Cancel (the run ends there: a write leaves the archive as it was).
  void Hold();
  void Release();
  void Cancel();
  // Worker (or GUI) thread, during a run: calls `ask` on the GUI thread and waits for it; first
  // waits out a hold, as a check does. Returns false without calling it once the run was cancelled.
  bool AskOnGuiThread(const std::function<void()>& ask);
  // True while the worker waits at a check.
  bool Held() const { return held; }
  // After a run: it was cancelled (Run threw EUserCanceled), or the cancel came after its last
  // check (Run returned: the work was done in full).
  bool Cancelled() const { return cancelled; }
  bool CancelCameTooLate() const { return cancelled && !stoppedByCancel; }
  // Per-entry problems and engine messages of the last run, in order.
  QStringList TakeMessages();
  // The engine's warnings of the last run (the run went on as each says), in order.
  QStringList TakeWarnings();

 signals:
  void totalPercent(int percent);

 private:
  std::string AskPassword(int fileIndex, const std::string& current);
  // Worker: the engine's check (see Hold).
  void AtCheck();

  engine::TLMZip& zip;
  PasswordPrompt passwordPrompt;
  bool passwordDeclined = false;  // the prompt was cancelled in this run (worker only)
  std::mutex holdLock;
  std::condition_variable holdEnded;
  bool holdRequested = false;    // under holdLock
  bool cancelled = false;        // under holdLock while running
  bool cancelDelivered = false;  // worker only
  bool stoppedByCancel = false;
  std::atomic<bool> held{false};
  bool running = false;
  int lastPercent = -1;
  std::mutex messagesLock;
  QStringList messages;
  QStringList warnings;
  // Empties one of the two lists above under messagesLock and returns what it held.
  QStringList Take(QStringList& collected);
};

}  // namespace lmzip::app
