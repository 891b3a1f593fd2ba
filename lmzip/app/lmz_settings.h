// TLMZSettings: the options of the add and extract dialogs, the three remembered folders, the code
// page of legacy names, the encryption chosen and the current password, one instance for the program's lifetime. Load
// resets every field to its default and takes each stored value; Save writes every field except
// the password, which lives only in memory. The dialogs and commands read and write the fields
// directly. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include "lmzip/app/lmz_registry.h"

namespace lmzip::app {

class TLMZSettings : public TLMRegistry {
 public:
  static constexpr int kDefaultCompressionLevel = 10;
  static constexpr int kDefaultCompressionMethod = 8;  // deflate: every zip tool reads it

  TLMZSettings() { Reset(); }

  bool ExtractAllFiles;
  bool OverwriteExistingFiles;
  // With OverwriteExistingFiles off: ask about each existing file (else such files are kept).
  bool AskBeforeOverwrite;
  bool UseFullPathOfFiles;
  bool StoreFullPath;
  bool StoreRelativePath;
  bool StoreSubfolders;
  int CompressionLevel;  // 0..10; the add dialog maps it to its four choices
  // Method of new entries, a zip method id of the writer's table (8 deflate, 93 Zstandard, ...).
  int CompressionMethod;
  QString LastAddFolder;
  QString LastExtractFolder;
  QString LastArchiveFolder;
  // Code page for names of legacy (non-UTF-8) archives: 0 = detected from all of an archive's
  // names (the default), kCodePageFromLocale = the user's locale's OEM code page, else 437, 850,
  // 852 or 866.
  int CodePage;
  static constexpr int kCodePageFromLocale = -1;
  // New entries with a password are encrypted with AES-256 (WinZip format) instead of the
  // traditional zip encryption, which older tools read but which is easily broken.
  bool UseAes;
  QString Password;  // never stored
  // The window as the user left it: geometry and column layout (Qt's saved states, base64), the
  // sort (column -1: the archive's order), the flat list instead of the folder view, and the
  // archives opened last, newest first.
  QString WindowGeometry;
  QString ColumnLayout;
  int SortColumn;
  bool SortAscending;
  bool FlatView;
  QStringList RecentArchives;
  static constexpr int kMaxRecentArchives = 10;

  void Load();
  void Save();
  static bool IsKnownCodePage(int codePage);
  static bool IsWritableMethod(int method);

 private:
  void Reset();
};

}  // namespace lmzip::app
