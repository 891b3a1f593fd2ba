// The listing's item models without a window: ArchiveModel over the engine's entries of archives
// written by Info-ZIP's zip and by the engine, ListingProxy's column sort and filter, and
// ArchiveCommands' reports.
#include <utime.h>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <algorithm>

#include "gui_util.h"
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace lmzip::app::test {
namespace {

class ArchiveModelTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    sorted.setSourceModel(&model);
  }

  // Two folders and two files with known sizes and times, zipped by Info-ZIP with its folder
  // entries: docs/, docs/readme.txt, Zeta/, Zeta/Big.txt, empty.dat, random.bin (read-only).
  QString MakeArchiveWithZip() {
    // Folders too: utime, as QFile opens no folder.
    auto stamp = [this](const QString& relative, QDate date, QTime time) {
      const time_t when = QDateTime(date, time).toSecsSinceEpoch();
      const utimbuf times{when, when};
      ASSERT_EQ(utime(QFile::encodeName(Path(relative)).constData(), &times), 0) << relative.toStdString();
    };
    Write("in/docs/readme.txt", QByteArray("abcd").repeated(1000));
    Write("in/Zeta/Big.txt", QByteArray(100000, 'x'));
    Write("in/empty.dat", {});
    QByteArray noise(512, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    Write("in/random.bin", noise);
    stamp("in/docs/readme.txt", {2021, 3, 4}, {5, 6});
    stamp("in/Zeta/Big.txt", {2022, 7, 8}, {9, 10});
    stamp("in/empty.dat", {2020, 12, 31}, {23, 59});
    stamp("in/random.bin", {2019, 1, 2}, {3, 4});
    stamp("in/docs", {2018, 1, 1}, {0, 0});
    stamp("in/Zeta", {2023, 1, 1}, {0, 0});
    QFile::setPermissions(Path("in/random.bin"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QProcess zip;
    zip.setWorkingDirectory(Path("in"));
    zip.start("zip", {"-q", "-r", Path("listing.zip"), "docs", "Zeta", "empty.dat", "random.bin"});
    EXPECT_TRUE(zip.waitForFinished(30000) && zip.exitCode() == 0) << zip.readAllStandardError().toStdString();
    return Path("listing.zip");
  }

  void List(const QString& archive) {
    reader.SetZipName(archive.toStdString());
    reader.ReadZip();
    model.Reset(reader);
  }

  // The full paths of the proxy's rows, as shown.
  QStringList Shown() const {
    QStringList paths;
    for (int row = 0; row < sorted.rowCount(); ++row)
      paths << sorted.index(row, 0).data(ArchiveModel::kFullPathRole).toString();
    return paths;
  }

  engine::TLMUnZip reader;
  ArchiveModel model;
  ListingProxy sorted;
};

TEST_F(ArchiveModelTest, RowsHoldEachEntrysTextsPathAndKind) {
  List(MakeArchiveWithZip());
  ASSERT_EQ(model.rowCount(), 6);
  ASSERT_EQ(model.columnCount(), ColumnCount);
  for (int c = 0; c < ColumnCount; ++c) EXPECT_EQ(model.headerData(c, Qt::Horizontal).toString(), kColumns[c].caption);
  const QStringList paths = {"docs/", "docs/readme.txt", "Zeta/", "Zeta/Big.txt", "empty.dat", "random.bin"};
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    const QModelIndex index = model.index(row, 0);
    EXPECT_EQ(index.data(ArchiveModel::kFullPathRole).toString(), paths[row]);
    EXPECT_EQ(index.data(ArchiveModel::kEntryRole).toInt(), row);
    EXPECT_EQ(model.IsFolder(row), paths[row].endsWith('/'));
    EXPECT_EQ(index.data(ArchiveModel::kFolderRole).toBool(), paths[row].endsWith('/'));
    // The display texts are archive_listing's, from the engine's entry; a folder, which has no
    // name of its own, shows the last part of its path instead of a blank.
    QStringList texts = RowTexts(reader.Entry(row), reader.DateTime(row));
    if (model.IsFolder(row)) texts[ColFilename] = paths[row].chopped(1).section('/', -1);
    for (int c = 0; c < ColumnCount; ++c) EXPECT_EQ(model.index(row, c).data().toString(), texts[c]) << c;
  }
  EXPECT_EQ(model.Texts(1), QStringList({"readme.txt", "03/04/2021", "05:06", "4000", model.Texts(1)[ColRatio],
                                         model.Texts(1)[ColPacked], "", "docs/"}));
  EXPECT_TRUE(model.Texts(1)[ColRatio].endsWith('%'));
  EXPECT_EQ(model.Texts(5)[ColAttributes], "R");
  EXPECT_EQ(model.Texts(4)[ColRatio], " ");
  EXPECT_EQ(model.index(3, ColSize).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_FALSE(model.index(3, ColFilename).data(Qt::TextAlignmentRole).isValid());
  // No archive open: no rows.
  engine::TLMUnZip none;
  model.Reset(none);
  EXPECT_EQ(model.rowCount(), 0);
}

// Each column sorts by its key in both directions; ties keep the order they had.
TEST_F(ArchiveModelTest, ProxySortsByEachColumnsKeyInBothOrders) {
  List(MakeArchiveWithZip());
  struct Case {
    int column;
    QStringList ascending, descending;
  };
  const Case cases[] = {
      {ColFilename,  // folders have no name; names compare without case
       {"docs/", "Zeta/", "Zeta/Big.txt", "empty.dat", "random.bin", "docs/readme.txt"},
       {"docs/readme.txt", "random.bin", "empty.dat", "Zeta/Big.txt", "docs/", "Zeta/"}},
      {ColSize,
       {"docs/", "Zeta/", "empty.dat", "random.bin", "docs/readme.txt", "Zeta/Big.txt"},
       {"Zeta/Big.txt", "docs/readme.txt", "random.bin", "docs/", "Zeta/", "empty.dat"}},
      {ColDate,
       {"docs/", "random.bin", "empty.dat", "docs/readme.txt", "Zeta/Big.txt", "Zeta/"},
       {"Zeta/", "Zeta/Big.txt", "docs/readme.txt", "empty.dat", "random.bin", "docs/"}},
      {ColAttributes,
       {"docs/", "docs/readme.txt", "Zeta/", "Zeta/Big.txt", "empty.dat", "random.bin"},
       {"random.bin", "docs/", "docs/readme.txt", "Zeta/", "Zeta/Big.txt", "empty.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    model.Reset(reader);  // the archive's order again
    sorted.sort(c.column, Qt::AscendingOrder);
    EXPECT_EQ(Shown(), c.ascending);
    model.Reset(reader);
    sorted.sort(c.column, Qt::DescendingOrder);
    EXPECT_EQ(Shown(), c.descending);
  }
  // The keys made when listing are those the texts give.
  for (int row = 0; row < model.rowCount(); ++row)
    for (int column = 0; column < ColumnCount; ++column) {
      const SortKey listed = model.Key(row, column), fromTexts = MakeSortKey(column, model.Texts(row));
      EXPECT_TRUE(!(listed < fromTexts) && !(fromTexts < listed)) << row << " " << column;
    }
  // Every column: the keys in order, and rows with equal keys in the order they had before.
  for (int column = 0; column < ColumnCount; ++column) {
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
      SCOPED_TRACE(column * 10 + order);
      model.Reset(reader);
      sorted.sort(column, order);
      for (int row = 1; row < sorted.rowCount(); ++row) {
        const int a = sorted.mapToSource(sorted.index(row - 1, 0)).row();
        const int b = sorted.mapToSource(sorted.index(row, 0)).row();
        const SortKey first = model.Key(a, column), second = model.Key(b, column);
        EXPECT_FALSE(order == Qt::AscendingOrder ? second < first : first < second);
        if (!(first < second) && !(second < first)) {
          EXPECT_LT(a, b);
        }
      }
    }
  }
}

// The name's key, made once when listing, is the lower-cased name the row shows, beyond ASCII
// too, and so is its place among all rows' keys: the flat list sorts files by it (folder entries
// have no name and come first), the folder view sorts folders by the name they show, first.
TEST_F(ArchiveModelTest, NameKeysAreTheLowerCasedNamesShown) {
  List(MakeZipWithPython("names.zip", R"(
for name in ['Zeta.txt', 'alpha.TXT', '\u00c9mile.txt', '\u00e9clair.txt', 'Beta/', '\u03a9mega/x.txt', 'delta/Y.txt']:
    z.writestr(name, b'' if name.endswith('/') else b'data')
)"));
  ASSERT_EQ(model.rowCount(), 9);  // Ωmega/ and delta/ implied
  for (int row = 0; row < model.rowCount(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(model.Key(row, ColFilename).text, MakeSortKey(ColFilename, model.Texts(row)).text);
    EXPECT_EQ(model.ShownNameKey(row), model.index(row, ColFilename).data().toString().toLower());
    // The places a sort by name compares keep the keys' order and ties.
    for (int other = 0; other < model.rowCount(); ++other) {
      const QString key = model.Key(row, ColFilename).text, otherKey = model.Key(other, ColFilename).text;
      EXPECT_EQ(model.NameRank(row) < model.NameRank(other), key < otherKey) << other;
      EXPECT_EQ(model.NameRank(row) == model.NameRank(other), key == otherKey) << other;
    }
  }
  const QString emile = QString::fromUtf8("\u00c9mile.txt"), eclair = QString::fromUtf8("\u00e9clair.txt"),
                omega = QString::fromUtf8("\u03a9mega/");
  sorted.sort(ColFilename, Qt::AscendingOrder);
  EXPECT_EQ(Shown(), QStringList({"Beta/", "alpha.TXT", omega + "x.txt", "delta/Y.txt", "Zeta.txt", eclair, emile}));
  sorted.sort(ColFilename, Qt::DescendingOrder);
  EXPECT_EQ(Shown(), QStringList({emile, eclair, "Zeta.txt", "delta/Y.txt", omega + "x.txt", "alpha.TXT", "Beta/"}));
  sorted.SetFolderView(true);
  sorted.sort(ColFilename, Qt::AscendingOrder);
  EXPECT_EQ(Shown(), QStringList({"Beta/", "delta/", omega, "alpha.TXT", "Zeta.txt", eclair, emile}));
  sorted.sort(ColFilename, Qt::DescendingOrder);
  EXPECT_EQ(Shown(), QStringList({omega, "delta/", "Beta/", emile, eclair, "Zeta.txt", "alpha.TXT"}));
}

// A sort starts from the order shown (ties keep it); Path has no key and moves nothing; a row
// held by a persistent index (the view's selection and current row) is followed.
TEST_F(ArchiveModelTest, ProxySortKeepsThePreviousOrderForTiesAndFollowsHeldRows) {
  List(MakeArchiveWithZip());
  sorted.sort(ColSize, Qt::DescendingOrder);
  const QPersistentModelIndex held = sorted.index(2, ColSize);  // random.bin
  ASSERT_EQ(held.data(ArchiveModel::kFullPathRole).toString(), "random.bin");
  sorted.sort(ColAttributes, Qt::AscendingOrder);
  EXPECT_EQ(Shown(), QStringList({"Zeta/Big.txt", "docs/readme.txt", "docs/", "Zeta/", "empty.dat", "random.bin"}));
  EXPECT_EQ(held.row(), 5);
  EXPECT_EQ(held.column(), ColSize);
  EXPECT_EQ(held.data(ArchiveModel::kFullPathRole).toString(), "random.bin");
  const QStringList before = Shown();
  QSignalSpy layout(&sorted, &QAbstractItemModel::layoutChanged);
  sorted.sort(ColPath, Qt::DescendingOrder);
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(layout.count(), 0);
}

TEST_F(ArchiveModelTest, FilterMatchesNameOrPathWithoutCaseAndKeepsTheSort) {
  List(MakeArchiveWithZip());
  struct Case {
    const char* text;
    QStringList shown;
  };
  const Case cases[] = {
      {"READ", {"docs/readme.txt"}},        // a name
      {"zeta", {"Zeta/", "Zeta/Big.txt"}},  // a folder
      {"docs/read", {"docs/readme.txt"}},   // across the folder and the name
      {".BIN", {"random.bin"}},
      {"nothing", {}},
      {"", {"docs/", "docs/readme.txt", "Zeta/", "Zeta/Big.txt", "empty.dat", "random.bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sorted.SetFilterText(c.text);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(sorted.rowCount(), c.shown.size());
  }
  // Filtered rows keep the sort, and a sort while filtered sorts the hidden rows too.
  sorted.sort(ColSize, Qt::DescendingOrder);
  sorted.SetFilterText("T");
  EXPECT_EQ(Shown(), QStringList({"Zeta/Big.txt", "docs/readme.txt", "Zeta/", "empty.dat"}));
  sorted.sort(ColDate, Qt::AscendingOrder);
  sorted.SetFilterText({});
  EXPECT_EQ(Shown(), QStringList({"docs/", "random.bin", "empty.dat", "docs/readme.txt", "Zeta/Big.txt", "Zeta/"}));
  // The entry of a filtered row is the archive's.
  sorted.SetFilterText("big");
  EXPECT_EQ(sorted.index(0, 0).data(ArchiveModel::kEntryRole).toInt(), 3);
  EXPECT_EQ(sorted.index(0, ColFilename).data().toString(), "Big.txt");
}

// Listing the archive again (it changed) replaces every row in one reset, not row by row; the
// proxy shows the archive's order again and keeps its filter.
TEST_F(ArchiveModelTest, ReopenResetsInOneStep) {
  Write("one.txt", "one");
  Write("two.txt", "two two");
  Write("three.txt", "three three three");
  const QString archive = Path("engine.zip");
  ASSERT_EQ(ZipWithEngine(archive, {Path("two.txt"), Path("one.txt")}, Path("")), 2);
  List(archive);
  EXPECT_EQ(Shown(), QStringList({"two.txt", "one.txt"}));
  sorted.sort(ColFilename, Qt::AscendingOrder);
  sorted.SetFilterText("O");
  EXPECT_EQ(Shown(), QStringList({"one.txt", "two.txt"}));

  ASSERT_EQ(ZipWithEngine(archive, {Path("three.txt")}, Path("")), 1);
  QSignalSpy modelResets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy proxyResets(&sorted, &QAbstractItemModel::modelReset);
  List(archive);
  EXPECT_EQ(modelResets.count(), 1);
  EXPECT_EQ(inserts.count(), 0);
  EXPECT_EQ(proxyResets.count(), 1);
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(Shown(), QStringList({"two.txt", "one.txt"}));
  sorted.SetFilterText({});
  EXPECT_EQ(Shown(), QStringList({"two.txt", "one.txt", "three.txt"}));
}

// Folders only implied by paths get rows of their own after the entries (no entry index), listed
// once each; the flat list hides them, the folder view shows one folder's rows, folders first.
TEST_F(ArchiveModelTest, ImpliedFoldersAndTheFolderView) {
  List(MakeZipWithPython("implied.zip", R"(
for name in ['a/b/c.txt', 'a/d.txt', 'e.txt', 'x/', 'a/b/f.txt']:
    z.writestr(name, b'' if name.endswith('/') else b'data')
)"));
  EXPECT_EQ(model.EntryCount(), 5);
  ASSERT_EQ(model.rowCount(), 7);
  EXPECT_EQ(model.Folders(), QStringList({"a/", "a/b/", "x/"}));
  EXPECT_EQ(model.EntriesBelow("a/"), QList<int>({0, 1, 4}));
  EXPECT_EQ(model.EntriesBelow("a/b/"), QList<int>({0, 4}));
  for (int row = 5; row < 7; ++row) {
    EXPECT_EQ(model.index(row, 0).data(ArchiveModel::kEntryRole).toInt(), -1);
    EXPECT_TRUE(model.IsFolder(row));
  }
  EXPECT_EQ(model.index(5, ColFilename).data().toString(), "b");
  EXPECT_EQ(model.index(5, 0).data(ArchiveModel::kParentFolderRole).toString(), "a/");
  EXPECT_EQ(model.index(2, 0).data(ArchiveModel::kParentFolderRole).toString(), "");

  EXPECT_EQ(Shown(), QStringList({"a/b/c.txt", "a/d.txt", "e.txt", "x/", "a/b/f.txt"}));
  sorted.SetFolderView(true);
  sorted.sort(ColFilename, Qt::DescendingOrder);
  EXPECT_EQ(Shown(), QStringList({"x/", "a/", "e.txt"}));
  sorted.SetFolder("a/b/");
  EXPECT_EQ(Shown(), QStringList({"a/b/f.txt", "a/b/c.txt"}));
  sorted.SetFolder("a/");
  sorted.SetFilterText("F.T");
  EXPECT_EQ(Shown(), QStringList({"a/b/f.txt"}));
}

// The commands report through signals, in order: a new archive, an add with its progress frame,
// and an open that fails and keeps the archive open before it as it was.
TEST_F(ArchiveModelTest, CommandsReportEachStepInOrder) {
  TLMZSettings options;
  ArchiveCommands commands(options);
  QStringList events;
  QObject::connect(&commands, &ArchiveCommands::runStarted,
                   [&](const QString& header) { events << "started " + header; });
  QObject::connect(&commands, &ArchiveCommands::runEnded, [&] { events << "ended"; });
  QObject::connect(&commands, &ArchiveCommands::listed, [&] { events << "listed"; });
  QObject::connect(&commands, &ArchiveCommands::statusChanged, [&] { events << "status"; });
  QObject::connect(&commands, &ArchiveCommands::errors, [&](const QString& text) { events << "errors " + text; });
  Write("a.txt", "alpha");
  Write("b.txt", "beta");
  const QString archive = Path("made.zip");
  commands.Create(archive);
  commands.AddFiles({Path("a.txt"), Path("b.txt")});
  EXPECT_EQ(events, QStringList({"listed", "status", "started Adding files", "ended", "listed"}));
  EXPECT_EQ(commands.EntryCount(), 2);
  EXPECT_EQ(EntryNames(archive), QStringList({"a.txt", "b.txt"}));

  events.clear();
  Write("broken.zip", "no archive here");
  EXPECT_THROW(commands.Open(Path("broken.zip")), engine::EZipError);
  EXPECT_EQ(events, QStringList({"status"}));
  EXPECT_EQ(commands.ArchiveName(), archive);
  EXPECT_EQ(commands.EntryCount(), 2);
}

}  // namespace
}  // namespace lmzip::app::test
