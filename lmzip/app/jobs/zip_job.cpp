// The worker-thread runner of the archiver's engine work.
#include "lmzip/app/jobs/zip_job.h"

#include <QEventLoop>
#include <QThread>
#include <exception>

namespace lmzip::app {

ZipJob::ZipJob(engine::TLMZip& z, QObject* parent) : QObject(parent), zip(z) {
  zip.DoProcessMessages = true;
  zip.OnProcessMessages = [this] { AtCheck(); };
  zip.OnTotalPercentDone = [this](int percent) {
    // Many calls per percent: only changes cross to the GUI thread.
    if (percent == lastPercent) return;
    lastPercent = percent;
    emit totalPercent(percent);
  };
  zip.OnBadPassword = [this](int fileIndex, std::string& password) { password = AskPassword(fileIndex, password); };
  zip.OnMessage = [this](const std::string& text, const std::string& caption) {
    std::lock_guard lock(messagesLock);
    (caption == engine::kWarningCaption ? warnings : messages) << QString::fromStdString(text);
  };
  zip.OnEntryError = [this](int, const std::string& name, const std::string& message) {
    std::lock_guard lock(messagesLock);
    messages << QString::fromStdString(name + ": " + message);
  };
}

ZipJob::~ZipJob() {
  zip.OnProcessMessages = nullptr;
  zip.OnTotalPercentDone = nullptr;
  zip.OnBadPassword = nullptr;
  zip.OnMessage = nullptr;
  zip.OnEntryError = nullptr;
}

void ZipJob::Hold() {
  std::lock_guard lock(holdLock);
  holdRequested = true;
}

void ZipJob::Release() {
  {
    std::lock_guard lock(holdLock);
    holdRequested = false;
  }
  holdEnded.notify_all();
}

void ZipJob::Cancel() {
  {
    std::lock_guard lock(holdLock);
    cancelled = true;
    holdRequested = false;
  }
  holdEnded.notify_all();
}

void ZipJob::AtCheck() {
  std::unique_lock lock(holdLock);
  if (holdRequested) {
    held = true;
    holdEnded.wait(lock, [this] { return !holdRequested; });
    held = false;
  }
  // Delivered once: the engine raises EUserCanceled at this check.
  if (cancelled && !cancelDelivered) {
    cancelDelivered = true;
    zip.CancelTheOperation();
  }
}

std::string ZipJob::AskPassword(int fileIndex, const std::string& current) {
  // A question about cancelling is open: no prompt over it. After a cancel the entry is skipped
  // and the engine stops at its next check. The same password back makes the engine skip the entry.
  AtCheck();
  if (cancelDelivered) return current;
  if (!passwordPrompt || passwordDeclined) return current;
  // The worker is the only user of the component until the run ends: read the name here.
  QString name;
  if (fileIndex >= 0 && fileIndex < zip.Count()) name = QString::fromStdString(zip.Entry(fileIndex).Filename());
  // The engine asks when the current password does not fit: any password tried was wrong.
  const bool wrong = !current.empty();
  std::optional<std::string> answer;
  AskOnGuiThread([&] { answer = passwordPrompt(name, wrong); });
  if (!answer) {
    passwordDeclined = true;
    return current;
  }
  return *answer;
}

bool ZipJob::AskOnGuiThread(const std::function<void()>& ask) {
  AtCheck();
  if (cancelDelivered) return false;
  if (QThread::currentThread() == thread())
    ask();
  else
    QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
  return true;
}

int ZipJob::Run(const std::function<int()>& work) {
  running = true;
  holdRequested = cancelled = cancelDelivered = stoppedByCancel = false;
  passwordDeclined = false;
  TakeMessages();
  TakeWarnings();
  lastPercent = -1;
  int result = 0;
  std::exception_ptr error;
  QThread* worker = QThread::create([&] {
    try {
      result = work();
    } catch (const engine::EUserCanceled&) {
      error = std::current_exception();
      stoppedByCancel = cancelDelivered;
    } catch (...) {
      error = std::current_exception();
    }
  });
  QEventLoop loop;
  connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
  worker->start();
  loop.exec();
  worker->wait();
  delete worker;
  running = false;
  if (error) std::rethrow_exception(error);
  return result;
}

QStringList ZipJob::TakeMessages() { return Take(messages); }

QStringList ZipJob::TakeWarnings() { return Take(warnings); }

QStringList ZipJob::Take(QStringList& collected) {
  std::lock_guard lock(messagesLock);
  QStringList taken;
  taken.swap(collected);
  return taken;
}

}  // namespace lmzip::app
