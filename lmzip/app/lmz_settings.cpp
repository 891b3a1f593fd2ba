// TLMZSettings: keys, value types and defaults of the archiver's settings.
#include "lmzip/app/lmz_settings.h"

#include "lmzip/engine/codec/write_methods.h"

namespace lmzip::app {

namespace {

const char* const kRoot = "\\software\\lumora\\lmzip\\";
const char* const kExtract = "\\software\\lumora\\lmzip\\extractoptions\\";
const char* const kAdd = "\\software\\lumora\\lmzip\\addoptions\\";
const char* const kWindow = "\\software\\lumora\\lmzip\\window\\";
const char* const kRecent = "\\software\\lumora\\lmzip\\recentarchives\\";

// Where each field lives.
struct BoolKey {
  const char* keyPath;
  const char* name;
  bool TLMZSettings::*field;
  bool defaultValue;
};
const BoolKey kBools[] = {
    {kExtract, "extractallfiles", &TLMZSettings::ExtractAllFiles, true},
    {kExtract, "overwriteexistingfiles", &TLMZSettings::OverwriteExistingFiles, false},
    {kExtract, "askbeforeoverwrite", &TLMZSettings::AskBeforeOverwrite, true},
    {kExtract, "usefullpathoffiles", &TLMZSettings::UseFullPathOfFiles, true},
    {kAdd, "storefullpath", &TLMZSettings::StoreFullPath, false},
    {kAdd, "storerelativepath", &TLMZSettings::StoreRelativePath, true},
    {kAdd, "storesubfolders", &TLMZSettings::StoreSubfolders, true},
    {kAdd, "useaes256", &TLMZSettings::UseAes, false},
    {kWindow, "sortascending", &TLMZSettings::SortAscending, true},
    {kWindow, "flatview", &TLMZSettings::FlatView, false},
};
struct StringKey {
  const char* keyPath;
  const char* name;
  QString TLMZSettings::*field;
};
const StringKey kStrings[] = {
    {kRoot, "lastaddfolder", &TLMZSettings::LastAddFolder},
    {kRoot, "lastextractfolder", &TLMZSettings::LastExtractFolder},
    {kRoot, "lastarchivefolder", &TLMZSettings::LastArchiveFolder},
    {kWindow, "geometry", &TLMZSettings::WindowGeometry},
    {kWindow, "columns", &TLMZSettings::ColumnLayout},
};

}  // namespace

bool TLMZSettings::IsWritableMethod(int method) {
  // Stored is the level choice "No compression", not a method of its own in the dialog.
  return method > 0 && method <= 0xFFFF && engine::findWriteMethod(static_cast<uint16_t>(method)) != nullptr;
}

bool TLMZSettings::IsKnownCodePage(int codePage) {
  return codePage == 0 || codePage == kCodePageFromLocale || codePage == 437 || codePage == 850 || codePage == 852 ||
         codePage == 866;
}

void TLMZSettings::Reset() {
  for (const BoolKey& k : kBools) this->*k.field = k.defaultValue;
  for (const StringKey& k : kStrings) (this->*k.field).clear();
  CompressionLevel = kDefaultCompressionLevel;
  CompressionMethod = kDefaultCompressionMethod;
  CodePage = 0;
  SortColumn = -1;
  RecentArchives.clear();
  Password.clear();
}

void TLMZSettings::Load() {
  Reset();
  for (const BoolKey& k : kBools) ReadBool(k.keyPath, k.name, this->*k.field);
  for (const StringKey& k : kStrings) ReadString(k.keyPath, k.name, this->*k.field);
  int level = 0;
  if (ReadInteger(kAdd, "compressionlevel", level) && level >= 0 && level <= 10) CompressionLevel = level;
  int method = 0;
  if (ReadInteger(kAdd, "compressionmethod", method) && IsWritableMethod(method)) CompressionMethod = method;
  int codePage = 0;
  if (ReadInteger(kRoot, "codepage", codePage) && IsKnownCodePage(codePage)) CodePage = codePage;
  int sortColumn = -1;
  if (ReadInteger(kWindow, "sortcolumn", sortColumn) && sortColumn >= -1 && sortColumn < 16) SortColumn = sortColumn;
  // One key per archive (file names may hold any character but '/' and NUL).
  for (int i = 0; i < kMaxRecentArchives; ++i) {
    QString name;
    if (ReadString(kRecent, QString::number(i), name) && !name.isEmpty()) RecentArchives << name;
  }
}

void TLMZSettings::Save() {
  for (const BoolKey& k : kBools) WriteBool(k.keyPath, k.name, this->*k.field);
  for (const StringKey& k : kStrings) WriteString(k.keyPath, k.name, this->*k.field);
  WriteInteger(kAdd, "compressionlevel", CompressionLevel);
  WriteInteger(kAdd, "compressionmethod", CompressionMethod);
  WriteInteger(kRoot, "codepage", CodePage);
  WriteInteger(kWindow, "sortcolumn", SortColumn);
  for (int i = 0; i < kMaxRecentArchives; ++i)
    WriteString(kRecent, QString::number(i), i < RecentArchives.size() ? RecentArchives[i] : QString());
  Flush();
}

}  // namespace lmzip::app
