// TLMRegistry over QSettings: registry key paths become setting groups.
#include "lmzip/app/lmz_registry.h"

namespace lmzip::app {

TLMRegistry::TLMRegistry() : settings(QSettings::NativeFormat, QSettings::UserScope, "lumora", "lmzip") {}

QString TLMRegistry::Key(const QString& keyPath, const QString& name) {
  QString group = keyPath;
  group.replace('\\', '/');
  while (group.startsWith('/')) group.remove(0, 1);
  while (group.endsWith('/')) group.chop(1);
  return group.isEmpty() ? name : group + '/' + name;
}

void TLMRegistry::WriteBool(const QString& keyPath, const QString& name, bool value) {
  settings.setValue(Key(keyPath, name), value ? 1 : 0);
}

void TLMRegistry::WriteInteger(const QString& keyPath, const QString& name, int value) {
  settings.setValue(Key(keyPath, name), value);
}

void TLMRegistry::WriteString(const QString& keyPath, const QString& name, const QString& value) {
  settings.setValue(Key(keyPath, name), value);
}

bool TLMRegistry::ReadInteger(const QString& keyPath, const QString& name, int& value) const {
  const QVariant stored = settings.value(Key(keyPath, name));
  if (!stored.isValid()) return false;
  bool ok = false;
  const int number = stored.toInt(&ok);
  if (ok) value = number;
  return ok;
}

bool TLMRegistry::ReadBool(const QString& keyPath, const QString& name, bool& value) const {
  int number = 0;
  if (!ReadInteger(keyPath, name, number)) return false;
  value = number != 0;
  return true;
}

bool TLMRegistry::ReadString(const QString& keyPath, const QString& name, QString& value) const {
  const QVariant stored = settings.value(Key(keyPath, name));
  if (!stored.isValid()) return false;
  value = stored.toString();
  return true;
}

void TLMRegistry::Flush() { settings.sync(); }

}  // namespace lmzip::app
