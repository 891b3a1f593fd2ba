// ZipJob: runs the archiver's engine work (reading a directory, adding, extracting, testing,
// deleting) on a worker thread while the GUI thread keeps painting and answering. It installs
// itself as the engine component's event handler:
//   OnProcessMessages   (worker) turns a cancel asked for by the GUI into the component's cancel,
//                       so the engine stops with EUserCanceled at its next check;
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
  // GUI thread: the engine stops at its next check.
  void RequestCancel() { cancelRequested = true; }
  // Per-entry problems and engine messages of the last run, in order.
  QStringList TakeMessages();

 signals:
  void totalPercent(int percent);

 private:
  std::string AskPassword(int fileIndex, const std::string& current);

  engine::TLMZip& zip;
  PasswordPrompt passwordPrompt;
  std::atomic<bool> cancelRequested{false};
  bool passwordDeclined = false;  // the prompt was cancelled in this run (worker only)
  bool running = false;
  int lastPercent = -1;
  std::mutex messagesLock;
  QStringList messages;
};

}  // namespace lmzip::app
