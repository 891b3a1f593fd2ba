// What a file manager's menu runs: the placement rule of "Extract here", and the extract-here,
// extract-to and compress jobs in process (their progress window, errors and exit status) and
// through the built lmzip.
#include <QFile>
#include <QMap>
#include <QProcess>

#include "gui_util.h"
#include "lmzip/app/commands/extract_here.h"
#include "lmzip/app/file_manager_jobs.h"

namespace lmzip::app::test {
namespace {

class FileManagerJobsTest : public GuiTest {
 protected:
  int RunJobs(const QStringList& args) {
    if (!settings) {
      settings = std::make_unique<TLMZSettings>();
      settings->Load();
    }
    FileManagerJobs jobs(*settings);
    jobs.SetChooser([this](FileManagerJobs::Choice choice, const QString& start) {
      asked << start;
      const QStringList answer = chosen.value(choice);
      return answer;
    });
    return jobs.Run(args);
  }
  QStringList Files(const QString& folder) const {
    QStringList found;
    const QString root = Path(folder);
    std::function<void(const QString&)> walk = [&](const QString& dir) {
      for (const QFileInfo& info : QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        found << info.absoluteFilePath().mid(root.size() + 1) + (info.isDir() ? "/" : "");
        if (info.isDir()) walk(info.absoluteFilePath());
      }
    };
    walk(root);
    return found;
  }
  QString LastError() const {
    for (auto m = messages.rbegin(); m != messages.rend(); ++m)
      if (m->kind == MessageKind::Error) return m->text;
    return {};
  }
  QStringList asked;  // where each file dialog started
  QMap<FileManagerJobs::Choice, QStringList> chosen;
};

// The rule, as a table: one top-level file or folder goes beside the archive as it is, unless its
// name is taken there; anything else goes in a new folder named after the archive, numbered when
// that name is taken.
TEST_F(FileManagerJobsTest, ExtractHerePlacementRules) {
  Write("taken/notes.txt", "x");
  QDir().mkpath(Path("taken/docs"));
  QDir().mkpath(Path("taken/pack"));
  QDir().mkpath(Path("taken/pack (2)"));
  struct Case {
    const char* archive;
    QStringList entries;
    const char* folder;   // relative to the test's folder
    bool newFolder;
    const char* placed;
  } cases[] = {
      {"free/pack.zip", {"notes.txt"}, "free", false, "free/notes.txt"},                     // one file
      {"free/pack.zip", {"docs/", "docs/a.txt", "docs/sub/b.txt"}, "free", false, "free/docs"},  // one folder
      {"free/pack.zip", {"docs/a.txt"}, "free", false, "free/docs"},  // one folder, named only by its files
      {"free/pack.zip", {"a.txt", "b.txt"}, "free/pack", true, "free/pack"},  // many: never spilled
      {"free/pack.zip", {"docs/a.txt", "top.txt"}, "free/pack", true, "free/pack"},
      {"free/pack.ZIP", {"a.txt", "b.txt"}, "free/pack", true, "free/pack"},
      {"free/pack.tar", {"a.txt", "b.txt"}, "free/pack.tar", true, "free/pack.tar"},
      {"taken/notes.zip", {"notes.txt"}, "taken/notes", true, "taken/notes"},  // its one item is there already
      {"taken/x.zip", {"docs/a.txt"}, "taken/x", true, "taken/x"},
      {"taken/pack.zip", {"a.txt", "b.txt"}, "taken/pack (3)", true, "taken/pack (3)"},  // folder name taken twice
      {"free/pack.zip", {"../evil.txt"}, "free/pack", true, "free/pack"},  // a name that climbs out
      {"free/pack.zip", {}, "free/pack", true, "free/pack"},               // nothing: still a folder of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.entries.join(',').toStdString());
    const ExtractHerePlace place = ChooseExtractHerePlace(Path(c.archive), c.entries);
    EXPECT_EQ(place.folder, Path(c.folder));
    EXPECT_EQ(place.newFolder, c.newFolder ? Path(c.folder) : QString());
    EXPECT_EQ(place.placed, Path(c.placed));
  }
}

// The rule at work through the job: each archive beside itself, nothing replaced.
TEST_F(FileManagerJobsTest, ExtractHereOfSeveralArchives) {
  QDir().mkpath(Path("dl"));
  const QString one = MakeZipWithPython("dl/one.zip", "z.writestr('report.txt', 'report')");
  const QString folder = MakeZipWithPython("dl/folder.zip", "z.writestr('site/index.html', 'i')\n"
                                                            "z.writestr('site/css/a.css', 'c')");
  const QString many = MakeZipWithPython("dl/many.zip", "z.writestr('a.txt', 'a')\nz.writestr('sub/b.txt', 'b')");
  EXPECT_EQ(RunJobs({"--extract-here", one, folder, many}), 0) << LastError().toStdString();
  EXPECT_EQ(Files("dl"), (QStringList{"folder.zip", "many/", "many/a.txt", "many/sub/", "many/sub/b.txt", "many.zip",
                                      "one.zip", "report.txt", "site/", "site/css/", "site/css/a.css", "site/index.html"}));
  // Again: the items are there, so each goes in a folder of its own, and "many" is taken.
  EXPECT_EQ(RunJobs({"--extract-here", one, many}), 0) << LastError().toStdString();
  EXPECT_EQ(ReadAll(Path("dl/one/report.txt")), "report");
  EXPECT_EQ(ReadAll(Path("dl/many (2)/sub/b.txt")), "b");
  EXPECT_EQ(ReadAll(Path("dl/report.txt")), "report");
}

TEST_F(FileManagerJobsTest, ExtractToAndFailures) {
  const QString many = MakeZipWithPython("many.zip", "z.writestr('a.txt', 'a')\nz.writestr('sub/b.txt', 'b')");
  EXPECT_EQ(RunJobs({"--extract-to", Path("to/new"), many}), 0) << LastError().toStdString();
  EXPECT_EQ(Files("to"), (QStringList{"new/", "new/a.txt", "new/sub/", "new/sub/b.txt"}));

  // A file that is no archive, and one that does not exist: named in the one error; exit status 1;
  // the good archive beside them is still extracted.
  Write("fake.zip", "not a zip at all");
  messages.clear();
  EXPECT_EQ(RunJobs({"--extract-here", Path("fake.zip"), Path("missing.zip"), many}), 1);
  const QString error = LastError();
  EXPECT_TRUE(error.contains("fake.zip: ") && error.contains("Not a valid zip file")) << error.toStdString();
  EXPECT_TRUE(error.contains("missing.zip")) << error.toStdString();
  EXPECT_EQ(ReadAll(Path("many/a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(Path("fake")));  // no empty folder left for the failed one
  // No folder named (the first argument is an archive): asked for, from the archive's folder.
  chosen[FileManagerJobs::Choice::Folder] = {Path("chosen")};
  EXPECT_EQ(RunJobs({"--extract-to", many}), 0) << LastError().toStdString();
  EXPECT_EQ(asked.value(0), home.path());
  EXPECT_EQ(ReadAll(Path("chosen/sub/b.txt")), "b");
  // No archive (a launcher's action): asked for; cancelling that ends with status 1.
  chosen.clear();
  chosen[FileManagerJobs::Choice::Archives] = {many};
  EXPECT_EQ(RunJobs({"--extract-to", Path("into")}), 0) << LastError().toStdString();
  EXPECT_EQ(ReadAll(Path("into/a.txt")), "a");
  chosen.clear();
  EXPECT_EQ(RunJobs({"--extract-here"}), 1);
  EXPECT_EQ(LastError(), "Cancelled: nothing was chosen");
}

TEST_F(FileManagerJobsTest, CompressNamedOrAskedFor) {
  Write("src/a.txt", "a");
  Write("src/docs/b.txt", "b");
  // Named: the paths into it, stored from the folder holding them.
  EXPECT_EQ(RunJobs({"--compress", Path("out.zip"), Path("src/a.txt"), Path("src/docs")}), 0)
      << LastError().toStdString();
  QStringList names = EntryNames(Path("out.zip"));
  names.sort();
  EXPECT_EQ(names, (QStringList{"a.txt", "docs/b.txt"})) << names.join(',').toStdString();
  // Named and there already: added to it.
  Write("src/c.txt", "c");
  EXPECT_EQ(RunJobs({"--compress", Path("out.zip"), Path("src/c.txt")}), 0);
  EXPECT_TRUE(EntryNames(Path("out.zip")).contains("c.txt"));
  // Not named (the first path is no .zip): asked for, with a free name suggested after the item.
  chosen[FileManagerJobs::Choice::NewArchive] = {Path("asked")};
  EXPECT_EQ(RunJobs({"--compress", Path("src/docs")}), 0) << LastError().toStdString();
  EXPECT_EQ(asked.value(0), Path("src/docs.zip"));
  EXPECT_EQ(EntryNames(Path("asked.zip")), QStringList{"docs/b.txt"});
  // Cancelled: nothing made, exit status 1.
  chosen.clear();
  EXPECT_EQ(RunJobs({"--compress", Path("src/a.txt"), Path("src/c.txt")}), 1);
  EXPECT_EQ(asked.value(1), Path("src/src.zip"));
  EXPECT_FALSE(QFileInfo::exists(Path("src/src.zip")));
}

// The built program: the job's exit status, no window left open.
TEST_F(FileManagerJobsTest, BuiltProgramExtractsHere) {
  const QString many = MakeZipWithPython("many.zip", "z.writestr('a.txt', 'a')\nz.writestr('b.txt', 'b')");
  QProcess lmzip;
  lmzip.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  lmzip.start(LMZIP_BIN_DIR "/lmzip", {"--extract-here", many});
  ASSERT_TRUE(lmzip.waitForFinished(60000));
  EXPECT_EQ(lmzip.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(lmzip.exitCode(), 0) << lmzip.readAllStandardError().toStdString();
  EXPECT_EQ(ReadAll(Path("many/b.txt")), "b");
}

}  // namespace
}  // namespace lmzip::app::test
