// The placement rule of "Extract here".
#include "lmzip/app/commands/extract_here.h"

#include <QFileInfo>
#include <QSet>

#include "lmzip/app/commands/free_name.h"

namespace lmzip::app {

namespace {

// "docs.zip" -> "docs"; a self-extractor's ".exe" goes too; a name without an extension stays.
QString FolderNameFor(const QString& archive) {
  const QFileInfo info(archive);
  const QString suffix = info.suffix().toLower();
  const QString base = suffix == "zip" || suffix == "exe" ? info.completeBaseName() : info.fileName();
  return base.isEmpty() ? QString("archive") : base;
}

}  // namespace

QString TopLevelItem(const QString& entryName) {
  QString name = entryName;
  name.replace('\\', '/');
  while (name.startsWith("./")) name.remove(0, 2);
  const QString first = name.section('/', 0, 0);
  if (first.isEmpty() || first == "." || first == "..") return {};
  return first;
}

ExtractHerePlace ChooseExtractHerePlace(const QString& archive, const QStringList& entryNames) {
  const QString beside = QFileInfo(archive).absolutePath();
  QSet<QString> items;
  bool unsure = false;  // a name whose place cannot be told: keep it in a folder of its own
  for (const QString& name : entryNames) {
    const QString item = TopLevelItem(name);
    if (item.isEmpty())
      unsure = true;
    else
      items.insert(item);
  }
  if (!unsure && items.size() == 1) {
    const QString item = *items.begin();
    const QFileInfo there(beside + '/' + item);
    if (!there.exists() && !there.isSymLink()) return {beside, {}, there.absoluteFilePath()};
  }
  const QString folder = beside + '/' + FreeName(beside, FolderNameFor(archive));
  return {folder, folder, folder};
}

}  // namespace lmzip::app
