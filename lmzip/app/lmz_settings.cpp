// TLMZSettings: keys, value types and defaults of the archiver's settings.
#include "lmzip/app/lmz_settings.h"

namespace lmzip::app {

namespace {

const QString kRoot = "\\software\\lumora\\lmzip\\";
const QString kExtract = "\\software\\lumora\\lmzip\\extractoptions\\";
const QString kAdd = "\\software\\lumora\\lmzip\\addoptions\\";

}  // namespace

bool TLMZSettings::IsKnownCodePage(int codePage) {
  return codePage == 0 || codePage == 437 || codePage == 850 || codePage == 852 || codePage == 866;
}

void TLMZSettings::Reset() {
  ExtractAllFiles = true;
  OverwriteExistingFiles = false;
  UseFullPathOfFiles = true;
  StoreFullPath = false;
  StoreRelativePath = true;
  StoreSubfolders = true;
  CompressionLevel = kDefaultCompressionLevel;
  LastAddFolder.clear();
  LastExtractFolder.clear();
  LastArchiveFolder.clear();
  CodePage = 0;
  Password.clear();
}

void TLMZSettings::Load() {
  Reset();
  ReadBool(kExtract, "extractallfiles", ExtractAllFiles);
  ReadBool(kExtract, "overwriteexistingfiles", OverwriteExistingFiles);
  ReadBool(kExtract, "usefullpathoffiles", UseFullPathOfFiles);
  ReadBool(kAdd, "storefullpath", StoreFullPath);
  ReadBool(kAdd, "storerelativepath", StoreRelativePath);
  ReadBool(kAdd, "storesubfolders", StoreSubfolders);
  int level = 0;
  if (ReadInteger(kAdd, "compressionlevel", level) && level >= 0 && level <= 10) CompressionLevel = level;
  ReadString(kRoot, "lastaddfolder", LastAddFolder);
  ReadString(kRoot, "lastextractfolder", LastExtractFolder);
  ReadString(kRoot, "lastarchivefolder", LastArchiveFolder);
  int codePage = 0;
  if (ReadInteger(kRoot, "codepage", codePage) && IsKnownCodePage(codePage)) CodePage = codePage;
}

void TLMZSettings::Save() {
  WriteBool(kExtract, "extractallfiles", ExtractAllFiles);
  WriteBool(kExtract, "overwriteexistingfiles", OverwriteExistingFiles);
  WriteBool(kExtract, "usefullpathoffiles", UseFullPathOfFiles);
  WriteBool(kAdd, "storefullpath", StoreFullPath);
  WriteBool(kAdd, "storerelativepath", StoreRelativePath);
  WriteBool(kAdd, "storesubfolders", StoreSubfolders);
  WriteInteger(kAdd, "compressionlevel", CompressionLevel);
  WriteString(kRoot, "lastaddfolder", LastAddFolder);
  WriteString(kRoot, "lastextractfolder", LastExtractFolder);
  WriteString(kRoot, "lastarchivefolder", LastArchiveFolder);
  WriteInteger(kRoot, "codepage", CodePage);
  Flush();
}

}  // namespace lmzip::app
