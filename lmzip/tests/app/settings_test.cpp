// Settings: every key and default, what survives a restart, the dialogs writing back when they
// are hidden (also after Cancel); the association files under a temporary XDG home.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QRadioButton>
#include <QSettings>

#include "gui_util.h"
#include "lmzip/app/association.h"
#include "lmzip/app/dialogs/form_extract.h"

namespace lmzip::app::test {
namespace {

using SettingsTest = GuiTest;

// Opens the user's settings directly, so a test can check or plant raw keys without going through
// TLMZSettings. QSettings cannot be copied, so this return relies on C++17 building the result in
// place at the caller.
QSettings Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "lumora", "lmzip"); }

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
  TLMZSettings s;
  s.Load();
  EXPECT_TRUE(s.ExtractAllFiles);
  EXPECT_FALSE(s.OverwriteExistingFiles);
  EXPECT_TRUE(s.UseFullPathOfFiles);
  EXPECT_FALSE(s.StoreFullPath);
  EXPECT_TRUE(s.StoreRelativePath);
  EXPECT_TRUE(s.StoreSubfolders);
  EXPECT_EQ(s.CompressionLevel, 10);
  EXPECT_TRUE(s.LastAddFolder.isEmpty());
  EXPECT_TRUE(s.LastExtractFolder.isEmpty());
  EXPECT_TRUE(s.LastArchiveFolder.isEmpty());
  EXPECT_EQ(s.CodePage, 0);
}

// Load comes first so that the fields not set here hold their defaults. That is why
// storesubfolders is expected as 1 although no line below touches it.
TEST_F(SettingsTest, SaveWritesEveryKeyAsIntegersAndStringsButNeverThePassword) {
  TLMZSettings s;
  s.Load();
  s.OverwriteExistingFiles = true;
  s.CompressionLevel = 4;
  s.UseAes = true;
  s.LastArchiveFolder = "/Data/Archives";
  s.Password = "secret-one";
  s.Save();
  QSettings store = Store();
  struct Key {
    const char* key;
    QVariant value;
  } keys[] = {
      {"software/lumora/lmzip/extractoptions/extractallfiles", 1},
      {"software/lumora/lmzip/extractoptions/overwriteexistingfiles", 1},
      {"software/lumora/lmzip/extractoptions/usefullpathoffiles", 1},
      {"software/lumora/lmzip/addoptions/storefullpath", 0},
      {"software/lumora/lmzip/addoptions/storerelativepath", 1},
      {"software/lumora/lmzip/addoptions/storesubfolders", 1},
      {"software/lumora/lmzip/addoptions/compressionlevel", 4},
      {"software/lumora/lmzip/addoptions/useaes256", 1},
      {"software/lumora/lmzip/lastaddfolder", ""},
      {"software/lumora/lmzip/lastextractfolder", ""},
      {"software/lumora/lmzip/lastarchivefolder", "/Data/Archives"},
  };
  // Both sides are compared as text because a native store may hand numbers back as strings. The
  // integer 1 matches a stored "1", while a flag stored as a boolean would read "true" and fail.
  for (const Key& k : keys) EXPECT_EQ(store.value(k.key).toString(), k.value.toString()) << k.key;
  QFile file(store.fileName());
  // This has to stop the test: an unopened file reads as empty, and the search for the password
  // below would then pass without having looked at anything.
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_FALSE(file.readAll().contains("secret-one"));
}

// The first settings object is gone before the second one loads, so a value can reach the second
// only through the store.
TEST_F(SettingsTest, RestartKeepsValuesCaseAndDropsThePassword) {
  {
    TLMZSettings s;
    s.Load();
    s.LastExtractFolder = "/Home/User/Extracted";
    s.StoreSubfolders = false;
    s.Password = "secret-one";
    s.Save();
  }
  TLMZSettings s;
  s.Load();
  // File names are case-sensitive here: a remembered folder keeps its case.
  EXPECT_EQ(s.LastExtractFolder, "/Home/User/Extracted");
  EXPECT_FALSE(s.StoreSubfolders);
  EXPECT_TRUE(s.Password.isEmpty());
}

TEST_F(SettingsTest, OutOfRangeOrUnreadableValuesKeepTheDefaults) {
  {
    // The block ends the life of this QSettings before Load runs, and its destructor writes out
    // pending changes.
    QSettings store = Store();
    store.setValue("software/lumora/lmzip/addoptions/compressionlevel", 11);
    store.setValue("software/lumora/lmzip/extractoptions/overwriteexistingfiles", 7);  // not 0: true
    store.setValue("software/lumora/lmzip/extractoptions/extractallfiles", "yes");     // not a number
    store.setValue("software/lumora/lmzip/codepage", 1252);                            // unknown
  }
  TLMZSettings s;
  s.Load();
  EXPECT_EQ(s.CompressionLevel, 10);
  // The default here is false, so true shows that the 7 was read and not dropped.
  EXPECT_TRUE(s.OverwriteExistingFiles);
  EXPECT_TRUE(s.ExtractAllFiles);
  EXPECT_EQ(s.CodePage, 0);
}

// Each choice made in the two dialogs differs from its default, so a value that was not written
// back shows up as a failure. Each handler is registered before the call that opens its dialog,
// because a modal dialog holds that call until it is closed.
TEST_F(SettingsTest, CancelledDialogsStillWriteTheirChoicesBack) {
  auto window = NewWindow();
  WhenModal([](QWidget* dialog) {
    dialog->findChild<QRadioButton*>("RadioNoPath")->setChecked(true);
    dialog->findChild<QCheckBox*>("CheckSubFolders")->setChecked(false);
    dialog->findChild<QComboBox*>("ComboLevel")->setCurrentIndex(2);  // Minimum
    Click(dialog, "ButtonClose");
  });
  window->AddCommand();
  QDir().mkpath(Path("target"));
  WhenModal([this](QWidget* dialog) {
    dialog->findChild<QRadioButton*>("RadioSelected")->setChecked(true);
    dialog->findChild<QCheckBox*>("CheckOverwrite")->setChecked(true);
    dialog->findChild<QCheckBox*>("CheckFullPath")->setChecked(false);
    // The cast is unchecked, so this handler must only ever meet the extract dialog, the one
    // Extract brings up below.
    static_cast<TFormExtract*>(dialog)->SetFolder(Path("target"));
    Click(dialog, "ButtonCancel");
  });
  window->OpenArchiveFile(MakeZipWithPython("one.zip", "z.writestr('a.txt', 'a')"));
  window->Extract();
  // Save carries what the dialogs left in the shared settings object to the store, from which the
  // fresh object below loads it.
  settings->Save();
  window.reset();

  TLMZSettings restarted;
  restarted.Load();
  // Neither path flag set is how the "no path" radio button is stored; there is no third flag for
  // it.
  EXPECT_FALSE(restarted.StoreRelativePath);
  EXPECT_FALSE(restarted.StoreFullPath);
  EXPECT_FALSE(restarted.StoreSubfolders);
  EXPECT_EQ(restarted.CompressionLevel, 2);
  EXPECT_FALSE(restarted.ExtractAllFiles);
  EXPECT_TRUE(restarted.OverwriteExistingFiles);
  EXPECT_FALSE(restarted.UseFullPathOfFiles);
  EXPECT_EQ(restarted.LastExtractFolder, Path("target"));
}

TEST_F(SettingsTest, AddDialogShowsTheStoredLevelAsItsChoice) {
  // The rows sit on the edges of the bands: 10 down to 6 show item 0, 5 to 3 item 1, 2 and 1 item
  // 2, and 0 item 3.
  struct Case {
    int level, item;
  } cases[] = {{10, 0}, {9, 0}, {6, 0}, {5, 1}, {3, 1}, {2, 2}, {1, 2}, {0, 3}};
  for (const Case& c : cases) {
    auto window = NewWindow();
    // Set after the window exists, so the dialog has to take up the level when the command runs,
    // not when the window is built.
    settings->CompressionLevel = c.level;
    // No case expects -1, so a handler that never ran fails the comparison.
    int shown = -1;
    WhenModal([&](QWidget* dialog) {
      shown = dialog->findChild<QComboBox*>("ComboLevel")->currentIndex();
      Click(dialog, "ButtonClose");
    });
    window->AddCommand();
    EXPECT_EQ(shown, c.item) << c.level;
  }
}

TEST_F(SettingsTest, CodePageChoiceReadsLegacyNamesAgain) {
  // A name from a DOS host in code page 866: "Привет" (0x8F 0xE0 0xA8 0xA2 0xA5 0xE2).
  const QString archive = MakeZipWithPython("legacy.zip", R"(
info = zipfile.ZipInfo('x.txt')
info.create_system = 0
z.writestr(info, b'hi')
)");
  // Python writes the name in ASCII: patch the six bytes in both headers.
  QFile file(archive);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  // A ZIP archive names an entry in its local header and again in its central record. Exactly two
  // hits mean that the replacement touches nothing else.
  ASSERT_EQ(bytes.count("x.txt"), 2);
  // Five bytes replace five, so the name lengths and offsets recorded in the archive stay right.
  bytes.replace("x.txt", QByteArray("\x8F\xE0\xA8\xA2\xA5", 5));
  // Reading left the position at the end; without the seek the patched bytes would be appended to
  // the old ones.
  file.seek(0);
  file.write(bytes);
  file.close();
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  window->SetCodePage(866);
  EXPECT_EQ(Column(*window, 0), QStringList({QString::fromUtf8("Приве")}));
  window->SetCodePage(437);
  // The archive is still open, so a different name here shows that the listing follows the new
  // code page.
  EXPECT_NE(Column(*window, 0), QStringList({QString::fromUtf8("Приве")}));
  EXPECT_EQ(settings->CodePage, 437);
}

TEST_F(SettingsTest, DetectIsTheDefaultAndReadsLegacyNamesInTheirCodePage) {
  // Three names from a DOS host in code page 866, patched over ASCII names of the same length.
  const std::vector<QString> names = {QString::fromUtf8("Отчёт директора за год.txt"),
                                      QString::fromUtf8("Письмо в налоговую.doc"),
                                      QString::fromUtf8("Фотографии с отпуска.jpg")};
  const std::vector<QByteArray> cp866 = {
      "\x8E\xE2\xE7\xF1\xE2 \xA4\xA8\xE0\xA5\xAA\xE2\xAE\xE0\xA0 \xA7\xA0 \xA3\xAE\xA4.txt",
      "\x8F\xA8\xE1\xEC\xAC\xAE \xA2 \xAD\xA0\xAB\xAE\xA3\xAE\xA2\xE3\xEE.doc",
      "\x94\xAE\xE2\xAE\xA3\xE0\xA0\xE4\xA8\xA8 \xE1 \xAE\xE2\xAF\xE3\xE1\xAA\xA0.jpg"};
  QString script;
  // Each name gets its own letter, repeated to the name's length: the first, of 26 characters,
  // becomes 26 times 'a'. The runs can then be told apart when they are patched.
  for (int i = 0; i < int(names.size()); ++i) {
    script += QString("info = zipfile.ZipInfo('%1')\ninfo.create_system = 0\nz.writestr(info, b'hi')\n")
                  .arg(QString(names[i].size(), QChar('a' + i)));
  }
  const QString archive = MakeZipWithPython("legacy866.zip", script);
  QFile file(archive);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  for (int i = 0; i < int(names.size()); ++i) {
    const QByteArray placeholder(names[i].size(), char('a' + i));
    ASSERT_EQ(bytes.count(placeholder), 2);
    // Code page 866 uses one byte per character, so the sizes agree; a difference would shift
    // everything behind the name.
    ASSERT_EQ(cp866[i].size(), placeholder.size());
    bytes.replace(placeholder, cp866[i]);
  }
  file.seek(0);
  file.write(bytes);
  file.close();
  auto window = NewWindow();
  EXPECT_EQ(settings->CodePage, 0);  // Detect
  window->OpenArchiveFile(archive);
  QStringList listed = Column(*window, 0);
  // Both lists are sorted to keep the row order out of the comparison.
  listed.sort();
  QStringList expected(names.begin(), names.end());
  expected.sort();
  EXPECT_EQ(listed, expected);
}

// ---- Association ------------------------------------------------------------------------------

TEST_F(SettingsTest, AssociationWritesTheDesktopFileAndKeepsOtherDefaults) {
  // The file already gives .zip to another program and holds unrelated lines, so the test covers
  // replacing an entry as well as leaving its neighbours alone.
  Write("config/mimeapps.list",
        "[Default Applications]\ntext/plain=editor.desktop\napplication/zip=other.desktop\n\n"
        "[Added Associations]\nimage/png=viewer.desktop\n");
  auto window = NewWindow();
  answers = {true};
  window->Associate();
  EXPECT_EQ(messages.back().text, "Lumora ZIP successfully associated with .zip files.");
  EXPECT_EQ(messages.front().text, "Are you sure you want to associate all\n.ZIP files with Lumora ZIP?");
  QFile desktop(Path("data/applications/lmzip.desktop"));
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(desktop.readAll());
  EXPECT_TRUE(entry.contains("MimeType=application/zip;"));
  // The quotes keep a program path with spaces in one piece, and %f is where the desktop puts the
  // file to open.
  EXPECT_TRUE(entry.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\" %f"));
  QFile mime(Path("config/mimeapps.list"));
  ASSERT_TRUE(mime.open(QIODevice::ReadOnly));
  // Comparing the whole text also pins the order of the lines and the blank line between the
  // sections.
  EXPECT_EQ(QString::fromUtf8(mime.readAll()),
            "[Default Applications]\ntext/plain=editor.desktop\napplication/zip=lmzip.desktop\n\n"
            "[Added Associations]\nimage/png=viewer.desktop\n");
}

// Nothing in this test creates either file, so finding one would mean that Associate wrote it
// despite the answer.
TEST_F(SettingsTest, AssociationAnsweredNoWritesNothing) {
  auto window = NewWindow();
  answers = {false};
  window->Associate();
  EXPECT_FALSE(QFile::exists(Path("data/applications/lmzip.desktop")));
  EXPECT_FALSE(QFile::exists(Path("config/mimeapps.list")));
}

// A new section goes at the end, set off by a blank line if there is text before it; empty input
// gets no leading blank line.
TEST(Association, MimeAppsGetsASectionWhenItHasNone) {
  EXPECT_EQ(WithZipDefault(""), "[Default Applications]\napplication/zip=lmzip.desktop\n");
  EXPECT_EQ(WithZipDefault("[Added Associations]\na/b=c.desktop\n"),
            "[Added Associations]\na/b=c.desktop\n\n[Default Applications]\napplication/zip=lmzip.desktop\n");
  EXPECT_TRUE(DesktopEntry("/opt/my apps/lmzip").contains("Exec=\"/opt/my apps/lmzip\" %f\n"));
}

}  // namespace
}  // namespace lmzip::app::test
