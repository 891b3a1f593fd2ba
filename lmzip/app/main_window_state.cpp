// TFormMainZip: what the window remembers between sessions (geometry, column widths, sort), its
// title naming the open archive, and the File menu's recent archives.
#include <QAction>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QTreeView>

#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"

namespace lmzip::app {

QString ArchiveWindowCaption(const QString& archive) {
  return QFileInfo(archive).fileName() + QString::fromUtf8(" \u2014 Lumora ZIP");
}

void TFormMainZip::RestoreWindowState() {
  // A state that does not fit (another Qt, a damaged file) leaves the defaults as they are.
  if (!settings.WindowGeometry.isEmpty()) restoreGeometry(QByteArray::fromBase64(settings.WindowGeometry.toLatin1()));
  if (!settings.ColumnLayout.isEmpty()) {
    QHeaderView* header = list->header();
    header->restoreState(QByteArray::fromBase64(settings.ColumnLayout.toLatin1()));
    // The saved state holds the sort indicator of the last session; the listing starts unsorted.
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
  }
}

void TFormMainZip::KeepWindowState() {
  settings.WindowGeometry = QString::fromLatin1(saveGeometry().toBase64());
  settings.ColumnLayout = QString::fromLatin1(list->header()->saveState().toBase64());
}

void TFormMainZip::UpdateTitle() {
  const QString name = commands->IsOpen() ? commands->ArchiveName() : QString();
  setWindowTitle(name.isEmpty() ? MainWindowCaption() : ArchiveWindowCaption(name));
}

void TFormMainZip::RememberArchive(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList& recent = settings.RecentArchives;
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > TLMZSettings::kMaxRecentArchives) recent.removeLast();
}

void TFormMainZip::FillRecentMenu() {
  menuRecent->clear();
  int number = 0;
  for (const QString& path : settings.RecentArchives) {
    // Archives moved or deleted since stay in the list (a disk may come back) but are not offered.
    if (!QFileInfo::exists(path)) continue;
    ++number;
    // "&1 docs.zip": a digit to reach it by keyboard; a name's own '&' is doubled to show as is.
    QString text = QFileInfo(path).fileName().replace('&', "&&");
    if (number < 10) text = QString("&%1 ").arg(number) + text;
    QAction* open = menuRecent->addAction(text);
    open->setToolTip(path);
    open->setStatusTip(path);
    open->setData(path);
    connect(open, &QAction::triggered, this, [this, path] { Guarded([this, path] { OpenArchiveFile(path); }); });
  }
  if (number == 0) menuRecent->addAction("(none)")->setEnabled(false);
  menuRecent->addSeparator();
  QAction* clear = menuRecent->addAction("&Clear list");
  clear->setObjectName("ActionClearRecent");
  clear->setEnabled(!settings.RecentArchives.isEmpty());
  connect(clear, &QAction::triggered, this, [this] { settings.RecentArchives.clear(); });
}

}  // namespace lmzip::app
