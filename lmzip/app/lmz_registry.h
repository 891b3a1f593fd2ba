// TLMRegistry: the program's thin layer over its settings store. On this platform the store is
// QSettings in its native Linux form (an INI file under $XDG_CONFIG_HOME/lumora/lmzip.conf); a
// registry key path such as "\software\lumora\lmzip\addoptions\" becomes the group
// "software/lumora/lmzip/addoptions". Booleans are stored as the integers 0 and 1; any other
// integer reads as true. A read reports whether the value exists (and converts), so that callers
// keep their default otherwise. Strings are returned as stored: file names are case-sensitive here.
// GUI thread only.
#pragma once

#include <QSettings>
#include <QString>

namespace lmzip::app {

class TLMRegistry {
 public:
  TLMRegistry();
  virtual ~TLMRegistry() = default;

  void WriteBool(const QString& keyPath, const QString& name, bool value);
  void WriteInteger(const QString& keyPath, const QString& name, int value);
  void WriteString(const QString& keyPath, const QString& name, const QString& value);
  bool ReadBool(const QString& keyPath, const QString& name, bool& value) const;
  bool ReadInteger(const QString& keyPath, const QString& name, int& value) const;
  bool ReadString(const QString& keyPath, const QString& name, QString& value) const;
  // Writes pending changes to the file.
  void Flush();
  // Where the values live (for the documentation and the tests).
  QString FileName() const { return settings.fileName(); }

 private:
  static QString Key(const QString& keyPath, const QString& name);
  QSettings settings;
};

}  // namespace lmzip::app
