// Numbered names for a copy.
#include "lmzip/app/commands/free_name.h"

#include <QFileInfo>

namespace lmzip::app {

namespace {

// Where the extension begins: the last dot, or the dot of ".tar.xx" (one archive, one extension);
// none for a leading dot alone (".bashrc") or no dot.
int ExtensionStart(const QString& name) {
  const int last = name.lastIndexOf('.');
  if (last <= 0) return -1;
  const int tar = name.lastIndexOf(".tar.", -1, Qt::CaseInsensitive);
  return tar > 0 && tar + 4 == last ? tar : last;
}

bool Taken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

QString NumberedName(const QString& name, int number) {
  const QString tag = QString(" (%1)").arg(number);
  const int extension = ExtensionStart(name);
  return extension < 0 ? name + tag : name.left(extension) + tag + name.mid(extension);
}

QString FreeName(const QString& folder, const QString& name, bool fromTwo) {
  const QString base = folder.endsWith('/') ? folder : folder + '/';
  if (!fromTwo && !Taken(base + name)) return name;
  for (int n = 2;; ++n) {
    const QString candidate = NumberedName(name, n);
    if (!Taken(base + candidate)) return candidate;
  }
}

}  // namespace lmzip::app
