// The main window's listing: the eight columns of real archives, the status bar, the column sort.
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"

namespace lmzip::app::test {
namespace {

// The fixture leaves folderView false, so its windows show the flat list and the rows start in the
// archive's order.
class ListingTest : public GuiTest {
 protected:
  // Four entries with known sizes, methods and DOS attributes (made on a "DOS" host).
  QString MakeListingArchive() {
    // The names are not in alphabetical order and the sizes are 4000, 0, 512 and 100000, so a
    // sorted list differs visibly from an unsorted one. The two stored entries pack to their own
    // size and thus save nothing.
    return MakeZipWithPython("listing.zip", R"(
def add(name, data, attr, method, date=(2021, 3, 4, 5, 6, 0)):
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 0
    info.external_attr = attr
    info.compress_type = method
    z.writestr(info, data)
add('docs/readme.txt', b'abcd' * 1000, 0x21, zipfile.ZIP_DEFLATED)
add('empty.dat', b'', 0x20, zipfile.ZIP_STORED, (2020, 12, 31, 23, 59, 0))
add('random.bin', bytes(range(256)) * 2, 0x27, zipfile.ZIP_STORED, (2019, 1, 2, 3, 4, 0))
add('Zeta/Big.txt', b'x' * 100000, 0x00, zipfile.ZIP_DEFLATED, (2022, 7, 8, 9, 10, 0))
)");
  }
};

// The rows are read right after OpenArchiveFile with no WaitUntil between, so this test relies on
// the listing being complete when that call returns.
TEST_F(ListingTest, ShowsEveryColumnOfEachEntry) {
  auto window = NewWindow();
  window->OpenArchiveFile(MakeListingArchive());
  const QAbstractItemModel* rows = window->ListViewFiles()->model();
  ASSERT_EQ(rows->columnCount(), 8);
  // Captions are compared letter for letter, the small "date" included.
  const QStringList captions = {"Filename", "date", "Time", "Size", "Ratio", "Packed", "Attributes", "Path"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(rows->headerData(c, Qt::Horizontal).toString(), captions[c]);
  // Stops here on a wrong count, because the checks below index single rows.
  ASSERT_EQ(RowCount(*window), 4);
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"readme.txt", "empty.dat", "random.bin", "Big.txt"}));
  // Month comes first: the entry dated (2021, 3, 4) reads 03/04/2021. The times below drop the
  // seconds.
  EXPECT_EQ(Column(*window, ColDate), QStringList({"03/04/2021", "12/31/2020", "01/02/2019", "07/08/2022"}));
  EXPECT_EQ(Column(*window, ColTime), QStringList({"05:06", "23:59", "03:04", "09:10"}));
  EXPECT_EQ(Column(*window, ColSize), QStringList({"4000", "0", "512", "100000"}));
  // Empty and stored entries save nothing: a single space.
  const QStringList ratios = Column(*window, ColRatio);
  // Only the percent sign is checked, as the exact figure depends on how far deflate packs the
  // data.
  EXPECT_TRUE(ratios[0].endsWith('%'));
  EXPECT_EQ(ratios[1], " ");
  EXPECT_EQ(ratios[2], " ");
  EXPECT_EQ(Column(*window, ColPacked)[2], "512");
  // The letters follow the DOS attribute bits: 0x21 gives RA, 0x20 gives A, 0x27 gives RHAS and
  // 0x00 gives an empty text.
  EXPECT_EQ(Column(*window, ColAttributes), QStringList({"RA", "A", "RHAS", ""}));
  EXPECT_EQ(Column(*window, ColPath), QStringList({"docs/", "", "", "Zeta/"}));
  EXPECT_EQ(window->findChild<QLabel*>("StatusCount")->text(), "Count=4");
  EXPECT_TRUE(window->findChild<QLabel*>("StatusSize")->text().startsWith("Size="));
  EXPECT_TRUE(window->findChild<QLabel*>("StatusName")->text().endsWith("/listing.zip"));
}

TEST_F(ListingTest, MarksEncryptedEntries) {
  const QString archive = Path("secret.zip");
  Write("plain.txt", "hello hello hello hello");
  // The result is the number of files added; without this check a failed add would show up only
  // later as a missing row.
  ASSERT_EQ(ZipWithEngine(archive, {Path("plain.txt")}, {}, "secret1"), 1);
  auto window = NewWindow();
  window->OpenArchiveFile(archive);
  ASSERT_EQ(RowCount(*window), 1);
  // Only the first letter is compared, since the others come from the attributes of the file on
  // disk.
  EXPECT_TRUE(Column(*window, ColAttributes)[0].startsWith("E"));
}

TEST_F(ListingTest, SortsByEachColumnAndFlipsOnSecondClick) {
  auto window = NewWindow();
  window->OpenArchiveFile(MakeListingArchive());
  QHeaderView* header = window->ListViewFiles()->header();
  struct Case {
    int column;
    QStringList ascending;  // file names in ascending order
  };
  // No two entries share a key in these columns, so descending is the exact reverse. Ratio is left
  // out because empty.dat and random.bin both show a blank. Time goes by the date first: empty.dat
  // at 23:59 in 2020 comes before readme.txt at 05:06 in 2021.
  const Case cases[] = {
      {ColFilename, {"Big.txt", "empty.dat", "random.bin", "readme.txt"}},  // case-insensitive
      {ColDate, {"random.bin", "empty.dat", "readme.txt", "Big.txt"}},
      {ColTime, {"random.bin", "empty.dat", "readme.txt", "Big.txt"}},
      {ColSize, {"empty.dat", "random.bin", "readme.txt", "Big.txt"}},  // numeric, not text
      {ColPacked, {"empty.dat", "readme.txt", "Big.txt", "random.bin"}},
      {ColAttributes, {"Big.txt", "empty.dat", "readme.txt", "random.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Emitting the signal stands for a click on the header, so the window need not be shown. The
    // first click on another column sorts ascending, even though the column before was left
    // descending.
    emit header->sectionClicked(c.column);
    EXPECT_EQ(Column(*window, ColFilename), c.ascending);
    emit header->sectionClicked(c.column);
    QStringList descending = c.ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Column(*window, ColFilename), descending);
  }
  // Path has no key: neither click moves a row.
  const QStringList before = Column(*window, ColFilename);
  // The rows stand in descending attribute order here, random.bin first, so falling back to the
  // archive's order would be noticed.
  emit header->sectionClicked(ColPath);
  EXPECT_EQ(Column(*window, ColFilename), before);
  emit header->sectionClicked(ColPath);
  EXPECT_EQ(Column(*window, ColFilename), before);
}

// Rows with equal keys keep the archive's order in both directions (descending is not the
// ascending order reversed), names compare without case, and a selection survives the sort.
TEST_F(ListingTest, SortKeepsTiesInOrderAndTheSelection) {
  // Each column but Path has ties on purpose: b.txt, A.txt and a.TXT are all 20 bytes, A.txt and
  // a.TXT are equal without case, and four entries carry the same attribute 0x20.
  const QString archive = MakeZipWithPython("ties.zip", R"(
def add(name, data, attr, date, method=zipfile.ZIP_STORED):
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 0
    info.external_attr = attr
    info.compress_type = method
    z.writestr(info, data)
add('b.txt', b'b' * 20, 0x20, (2020, 1, 1, 10, 0, 0))
add('A.txt', b'A' * 20, 0x21, (2020, 1, 1, 10, 0, 0))
add('c.txt', b'c' * 5, 0x20, (2019, 5, 5, 5, 5, 0))
add('a.TXT', b'a' * 20, 0x00, (2019, 5, 5, 5, 5, 0))
add('d.txt', b'', 0x20, (2020, 1, 1, 10, 0, 0))
add('e.txt', b'x' * 1000, 0x20, (2021, 2, 2, 2, 2, 0), zipfile.ZIP_DEFLATED)
)");
  auto window = NewWindow();
  QHeaderView* header = window->ListViewFiles()->header();
  struct Case {
    int column;
    QStringList ascending, descending;  // file names
  };
  // Descending by size gives e.txt, then b.txt, A.txt, a.TXT in the archive's order, then c.txt
  // and d.txt. A plain reversal would put a.TXT before A.txt before b.txt.
  const Case cases[] = {
      {ColFilename,
       {"A.txt", "a.TXT", "b.txt", "c.txt", "d.txt", "e.txt"},
       {"e.txt", "d.txt", "c.txt", "b.txt", "A.txt", "a.TXT"}},
      {ColDate,
       {"c.txt", "a.TXT", "b.txt", "A.txt", "d.txt", "e.txt"},
       {"e.txt", "b.txt", "A.txt", "d.txt", "c.txt", "a.TXT"}},
      {ColTime,
       {"c.txt", "a.TXT", "b.txt", "A.txt", "d.txt", "e.txt"},
       {"e.txt", "b.txt", "A.txt", "d.txt", "c.txt", "a.TXT"}},
      {ColSize,
       {"d.txt", "c.txt", "b.txt", "A.txt", "a.TXT", "e.txt"},
       {"e.txt", "b.txt", "A.txt", "a.TXT", "c.txt", "d.txt"}},
      {ColRatio,  // only e.txt saves anything
       {"b.txt", "A.txt", "c.txt", "a.TXT", "d.txt", "e.txt"},
       {"e.txt", "b.txt", "A.txt", "c.txt", "a.TXT", "d.txt"}},
      {ColPacked,  // e.txt packs into 11 bytes
       {"d.txt", "c.txt", "e.txt", "b.txt", "A.txt", "a.TXT"},
       {"b.txt", "A.txt", "a.TXT", "e.txt", "c.txt", "d.txt"}},
      {ColAttributes,
       {"a.TXT", "b.txt", "c.txt", "d.txt", "e.txt", "A.txt"},
       {"A.txt", "b.txt", "c.txt", "d.txt", "e.txt", "a.TXT"}},
      {ColPath,
       {"b.txt", "A.txt", "c.txt", "a.TXT", "d.txt", "e.txt"},
       {"b.txt", "A.txt", "c.txt", "a.TXT", "d.txt", "e.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    // Ties keep the order the rows had, so without opening the archive anew a case would inherit
    // the order left by the one before it.
    window->OpenArchiveFile(archive);  // the archive's order again
    emit header->sectionClicked(c.column);
    EXPECT_EQ(Column(*window, ColFilename), c.ascending);
    emit header->sectionClicked(c.column);
    EXPECT_EQ(Column(*window, ColFilename), c.descending);
  }
  // The selected rows stay selected wherever the sort puts them.
  for (int row : {0, 1, 4}) SelectRow(*window, row);  // b.txt, A.txt, d.txt
  // The last case clicked Path, which moves nothing, so rows 0, 1 and 4 were still in the
  // archive's order. Sorting by size takes d.txt to row 0, b.txt to row 2 and A.txt to row 3; a
  // selection kept by row number would now hold c.txt.
  emit header->sectionClicked(ColSize);
  EXPECT_EQ(SelectedNames(*window), QStringList({"A.txt", "b.txt", "d.txt"}));
}

TEST_F(ListingTest, ClosingClearsTheListAndDisablesTheArchiveActions) {
  auto window = NewWindow();
  window->OpenArchiveFile(MakeListingArchive());
  auto* extract = window->findChild<QAction*>("ActionExtract");
  // Checked while the archive is open, so that the disabled state below is shown to come from
  // closing.
  EXPECT_TRUE(extract->isEnabled());
  window->findChild<QAction*>("ActionClose")->trigger();
  EXPECT_EQ(RowCount(*window), 0);
  EXPECT_FALSE(extract->isEnabled());
  EXPECT_EQ(window->findChild<QLabel*>("StatusCount")->text(), "Count=0");
  EXPECT_EQ(window->findChild<QLabel*>("StatusSize")->text(), "Size=0");
}

// An archive behind a program whose offsets were not moved (cat program archive.zip): every row
// as without the prefix, and one plain word about the prefix, not an error.
TEST_F(ListingTest, ArchiveBehindAPrefixListsEveryEntryAndSaysSoOnce) {
  QFile plain(MakeListingArchive());
  ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
  // The offsets inside the archive still count from its own start: the first entry, recorded at 0,
  // now begins at byte 3000. The listing has to add that difference to find the entries.
  Write("prefixed.zip", QByteArray(3000, '\x7f') + plain.readAll());
  auto window = NewWindow();
  window->OpenArchiveFile(Path("prefixed.zip"));
  EXPECT_EQ(Column(*window, ColFilename), QStringList({"readme.txt", "empty.dat", "random.bin", "Big.txt"}));
  // Exactly one message for the whole archive, not one per entry.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Information);
  EXPECT_TRUE(messages[0].text.contains("3000 extra bytes at the beginning")) << messages[0].text.toStdString();
}

// Goes through the Open action, with chosenFiles standing in for the file dialog, so the path from
// the menu to the error box is covered as well.
TEST_F(ListingTest, NotAnArchiveShowsAnError) {
  Write("notes.zip", "this is not a zip archive at all");
  auto window = NewWindow();
  // A disabled QAction ignores trigger(), and the test would then wait for a message that no code
  // had sent.
  window->findChild<QAction*>("ActionOpen")->setEnabled(true);
  chosenFiles = {{Path("notes.zip")}};
  window->findChild<QAction*>("ActionOpen")->trigger();
  EXPECT_EQ(RowCount(*window), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MessageKind::Error);
  // The whole text is compared: the path, a colon, a new line, then the error with its reason in
  // brackets.
  EXPECT_EQ(messages[0].text, Path("notes.zip") +
                                  ":\nNot a valid zip file! (no end of central directory record: "
                                  "not a zip archive, or one cut short)");
  EXPECT_FALSE(window->findChild<QAction*>("ActionExtract")->isEnabled());
}

// A file that is no archive (cut short, random bytes, text) is refused with the reason, and
// the archive open before stays open with its rows as they were.
TEST_F(ListingTest, NotAnArchiveKeepsTheOpenArchive) {
  const QString good = MakeListingArchive();
  QFile whole(good);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  QByteArray random(5000, Qt::Uninitialized);
  // Fills every byte left uninitialized above, the same on each run: 13, 151, 38 and so on. Each
  // value is the one before plus 138, modulo 251, so a 'P' (80) is followed by 218 and not by 'K'
  // (75), and no zip signature can turn up by chance.
  for (int i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
  struct Case {
    const char* name;
    QByteArray data;
  };
  // An end record without a comment is 22 bytes long, so cutting 30 removes it whole, along with
  // the last 8 bytes of the central directory.
  const Case cases[] = {
      {"cut.zip", bytes.left(bytes.size() - 30)},  // the end record's start is gone
      {"random.zip", random},
      {"text.zip", "hello, this is a text file\n"},
  };
  auto window = NewWindow();
  window->OpenArchiveFile(good);
  emit window->ListViewFiles()->header()->sectionClicked(ColSize);
  // Sorted by size, row 2 is readme.txt. Both the sort and the selection differ from a freshly
  // opened list, so a reload of the old archive would be noticed just as a loss of it would.
  SelectRow(*window, 2);
  const QStringList rows = Column(*window, ColFilename);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.name, c.data);
    // Emptied for each case so that the count of one below refers to this file alone.
    messages.clear();
    chosenFiles = {{Path(c.name)}};
    window->findChild<QAction*>("ActionOpen")->trigger();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::Error);
    // Only the start is compared, which leaves the reason in brackets free to differ from file to
    // file.
    EXPECT_TRUE(messages[0].text.startsWith(Path(c.name) + ":\nNot a valid zip file! ("))
        << messages[0].text.toStdString();
    EXPECT_EQ(Column(*window, ColFilename), rows);
    EXPECT_EQ(SelectedNames(*window), QStringList{rows[2]});
    EXPECT_EQ(window->findChild<QLabel*>("StatusCount")->text(), "Count=4");
    EXPECT_EQ(window->findChild<QLabel*>("StatusName")->text(), good);
    EXPECT_TRUE(window->findChild<QAction*>("ActionExtract")->isEnabled());
    // The window's engine object must still hold the old archive too, not just the widgets.
    EXPECT_EQ(window->LMZip().ZipName(), good.toStdString());
    EXPECT_EQ(window->LMZip().Count(), 4);
  }
}

// ---- The column texts and sort keys as values ----------------------------------------------------

TEST(ListingFormat, RatioRoundsHalvesToEvenAndBlanksNoSaving) {
  // The ratio is the share saved, (size - packed) / size: 8 to 7 saves 1/8 or 12.5%, and 8 to 5
  // saves 3/8 or 37.5%. Both halves go to the even neighbour, one down and one up. A size of 0
  // gives a blank instead of a division by zero.
  struct Case {
    int64_t size, packed;
    const char* text;
  } cases[] = {
      {8, 7, "12%"},                                 // 12.5 -> 12
      {8, 5, "38%"},                                 // 37.5 -> 38
      {4, 1, "75%"}, {100, 0, "100%"}, {0, 0, " "},  // size 0
      {10, 10, " "},                                 // nothing saved
      {10, 12, " "},                                 // larger after compression
  };
  for (const Case& c : cases) EXPECT_EQ(RatioText(c.size, c.packed), c.text) << c.size << "/" << c.packed;
}

TEST(ListingFormat, SizesAttributesAndArchiveSize) {
  // A negative size gives a blank, while 0 is a real size and is shown.
  EXPECT_EQ(SizeText(-1), " ");
  EXPECT_EQ(SizeText(0), "0");
  // The E for encryption comes first, then the letters of the bits set in 0x27. The directory bit
  // 0x10 below has no letter.
  EXPECT_EQ(AttributeText(true, 0x27), "ERHAS");
  EXPECT_EQ(AttributeText(false, 0x10), "");
  // K means 1000 bytes here: 12345 / 1000 is 12.345, shown as 12.3, where 1024 would give 12.1. A
  // whole number is shown without a decimal.
  EXPECT_EQ(ArchiveSizeText(12345), "12.3K");
  EXPECT_EQ(ArchiveSizeText(12000), "12K");
}

TEST(ListingFormat, SortKeysCompareAsNumbersAndDates) {
  // Builds a row as the list holds it, one text per column. Columns without an argument stay
  // empty, so a comparison varies only the texts a check passes in.
  auto row = [](QString size, QString ratio, QString date = "01/01/2000", QString time = "00:00") {
    QStringList r(ColumnCount);
    r[ColSize] = size;
    r[ColRatio] = ratio;
    r[ColDate] = date;
    r[ColTime] = time;
    return r;
  };
  // As text "100%" would come before "75%", and likewise "10" before "9" in the next check; both
  // hold only if the keys are compared as numbers.
  EXPECT_TRUE(SortKeyLess(ColRatio, row("1", "75%"), row("1", "100%")));
  EXPECT_TRUE(SortKeyLess(ColSize, row("9", " "), row("10", " ")));
  EXPECT_TRUE(SortKeyLess(ColSize, row(" ", " "), row("1", " ")));  // a blank size counts as 0
  // As text "01/01/2000" would come first, so this holds only if the year decides.
  EXPECT_TRUE(SortKeyLess(ColDate, row("0", "", "12/31/1999"), row("0", "", "01/01/2000")));
  // A date that does not convert counts as 1988-01-01.
  EXPECT_TRUE(SortKeyLess(ColDate, row("0", "", "xx"), row("0", "", "01/02/1988")));
  // For Path the answer is false even for equal rows, in line with clicks on that header moving
  // nothing. Equal sizes below give true, which is what lets ties keep their order.
  EXPECT_FALSE(SortsBeforeOrEqual(ColPath, row("0", ""), row("0", "")));
  EXPECT_TRUE(SortsBeforeOrEqual(ColSize, row("5", ""), row("5", "")));
}

}  // namespace
}  // namespace lmzip::app::test
