// Writing the desktop file and the mimeapps.list default for ".zip" files.
#include "lmzip/app/association.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>

namespace lmzip::app {

namespace {

QString XdgHome(const char* variable, const QString& fallback) {
  const QString value = qEnvironmentVariable(variable);
  // XDG directories must be absolute: a relative value is ignored, as desktop tools do.
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + "/" + fallback;
}

void WriteFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw std::runtime_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
}

// A desktop-entry Exec argument: quoted, with the characters the format reserves escaped.
QString QuotedExecArgument(const QString& program) {
  QString escaped;
  for (QChar c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
    escaped += c;
  }
  escaped.replace("%", "%%");
  return '"' + escaped + '"';
}

}  // namespace

AssociationFiles AssociationPaths() {
  return {XdgHome("XDG_DATA_HOME", ".local/share") + "/applications/lmzip.desktop",
          XdgHome("XDG_CONFIG_HOME", ".config") + "/mimeapps.list"};
}

QString DesktopEntry(const QString& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Lumora ZIP\n"
         "GenericName=Archive manager\n"
         "Comment=Create, open and extract zip archives\n"
         "Exec=" +
         QuotedExecArgument(program) +
         " %f\n"
         "Icon=lmzip\n"
         "Terminal=false\n"
         "MimeType=application/zip;\n"
         "Categories=Utility;Archiving;Compression;Qt;\n";
}

QString WithZipDefault(const QString& mimeApps) {
  const QString entry = "application/zip=lmzip.desktop";
  QStringList lines = mimeApps.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  int section = -1;
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].trimmed() == "[Default Applications]") {
      section = i;
      break;
    }
  }
  if (section < 0) {
    if (!lines.isEmpty()) lines << QString();
    lines << "[Default Applications]" << entry;
    return lines.join('\n') + '\n';
  }
  int i = section + 1;
  for (; i < lines.size() && !lines[i].trimmed().startsWith('['); ++i) {
    if (lines[i].trimmed().startsWith("application/zip=")) {
      lines[i] = entry;
      return lines.join('\n') + '\n';
    }
  }
  lines.insert(section + 1, entry);
  return lines.join('\n') + '\n';
}

void AssociateZipFiles(const QString& program) {
  const AssociationFiles paths = AssociationPaths();
  WriteFile(paths.desktopFile, DesktopEntry(program));
  QString current;
  QFile existing(paths.mimeApps);
  if (existing.exists()) {
    if (!existing.open(QIODevice::ReadOnly))
      throw std::runtime_error(("Cannot read " + paths.mimeApps + ": " + existing.errorString()).toStdString());
    current = QString::fromUtf8(existing.readAll());
  }
  WriteFile(paths.mimeApps, WithZipDefault(current));
}

}  // namespace lmzip::app
