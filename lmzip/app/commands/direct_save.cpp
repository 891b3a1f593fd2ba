// The direct save's checks of the target's URL and its answer.
#include "lmzip/app/commands/direct_save.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include "lmzip/app/commands/archive_commands.h"

namespace lmzip::app {

namespace {

DirectSaveTarget Refused(DirectSaveAnswer answer, const QString& url, const QString& why) {
  DirectSaveTarget target;
  target.refusal = answer;
  target.problem = "The drop target asked to save into \"" + url + "\": " + why;
  return target;
}

// A host naming this machine: none, "localhost" or its own name.
bool LocalHost(const QString& host) {
  return host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0 ||
         host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

}  // namespace

DirectSaveTarget CheckDirectSaveUrl(const QByteArray& bytes) {
  // Targets write the URL percent-encoded (GTK, KDE) or as UTF-8 text; a trailing NUL or line end
  // is no part of it.
  const QString text = QString::fromUtf8(bytes).trimmed().remove(QChar(0), Qt::CaseSensitive);
  const QUrl url(text, QUrl::TolerantMode);
  if (text.isEmpty() || !url.isValid()) return Refused(DirectSaveAnswer::Failed, text, "not a URL");
  // Another place than a local file: nothing we write to, the target may fetch the data itself.
  if (url.scheme() != "file") return Refused(DirectSaveAnswer::Declined, text, "not a local file");
  if (!LocalHost(url.host())) return Refused(DirectSaveAnswer::Declined, text, "a file of another computer");
  const QString path = url.path(QUrl::FullyDecoded);
  if (!path.startsWith('/')) return Refused(DirectSaveAnswer::Failed, text, "not an absolute path");
  // Every step as it reads: no "." or ".." (which would lead elsewhere), no empty step, no NUL.
  const QStringList steps = path.mid(1).split('/');
  for (const QString& step : steps)
    if (step.isEmpty() || step == "." || step == ".." || step.contains(QChar(0)))
      return Refused(DirectSaveAnswer::Failed, text, "a name that leaves its folder");
  DirectSaveTarget target;
  target.name = steps.back();
  target.folder = path.chopped(target.name.size() + 1);
  if (target.folder.isEmpty()) target.folder = "/";
  const QFileInfo folder(target.folder);
  if (folder.isSymLink()) return Refused(DirectSaveAnswer::Failed, text, target.folder + " is a symbolic link");
  if (!folder.isDir()) return Refused(DirectSaveAnswer::Failed, text, "no folder " + target.folder);
  return target;
}

DirectSaveResult SaveDirectly(ArchiveCommands& commands, const QByteArray& url, const QList<int>& entries,
                              const QString& below) {
  const DirectSaveTarget target = CheckDirectSaveUrl(url);
  if (target.refusal != DirectSaveAnswer::Saved) return {target.refusal, target.problem};
  ArchiveCommands::ExtractResult result;
  try {
    result = commands.ExtractDropped(entries, target.folder, below);
  } catch (const ArchiveCommands::RunCancelled&) {
    return {DirectSaveAnswer::Failed, "Cancelled: the files are not all in " + target.folder};
  } catch (const std::exception& e) {
    return {DirectSaveAnswer::Failed, QString("Error extracting into ") + target.folder + ": " + e.what()};
  }
  if (!result.error.isEmpty()) return {DirectSaveAnswer::Failed, result.error + "\n" + result.report};
  // Files kept by the user's answers are no failure; what was not written is still told.
  return {DirectSaveAnswer::Saved, result.complete ? QString() : result.report};
}

}  // namespace lmzip::app
