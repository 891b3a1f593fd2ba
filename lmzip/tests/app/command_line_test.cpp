// The command line: parsing, and each job through the built lmzip program (which closes itself
// after an extract or add job) or, where the window stays open, in process.
#include <QFile>
#include <QProcess>
#include <QTreeView>

#include "gui_util.h"
#include "lmzip/app/command_line.h"
#include "lmzip/engine/archive/lmzip.h"

namespace lmzip::app::test {
namespace {

// Checks the parser alone first, then whole jobs in two ways. RunProgram starts the built
// executable as a separate process and the test judges the files or archive it leaves behind,
// while the tests that need the window create it in the test process with the same kind of
// argument list and read its state and the recorded messages. The job tests share one small source
// folder, packed by MakeArchiveOfIn where an archive is needed.
TEST(CommandLineParse, SwitchesNamesAndArguments) {
  // Rows are filled by position, so the six flags must stay in this order: two swapped bools would
  // still compile.
  struct Case {
    QStringList args;
    bool extract, add, batch, paths, recurse, usage;
    QString archive;
    QStringList arguments;
  } cases[] = {
      {{"-e", "-p", "/a/B.zip", "/Out Dir"}, true, false, false, true, false, false, "/a/B.zip", {"/Out Dir"}},
      {{"-A", "-R", "-P", "X.ZIP", "/in/One", "/in/Two"},
       false,
       true,
       false,
       true,
       true,
       false,
       "X.ZIP",
       {"/in/One", "/in/Two"}},
      {{"/e", "/b", "z.zip"}, true, false, true, false, false, false, "z.zip", {}},
      {{"z.zip", "-x", "q"}, false, false, false, false, false, false, "z.zip", {}},  // unknown switch, one character
      {{"-p", "-?", "-e", "z.zip"}, false, false, false, true, false, true, "", {}},  // "?" stops the parse
      {{"-eXtract", "z.zip"}, true, false, false, false, false, false, "z.zip", {}},  // second character names it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    // In the row "z.zip -x q" the unknown switch sets no flag, and the q after it must not turn up
    // in Arguments either.
    const TCommandLine line = TCommandLine::Parse(c.args);
    EXPECT_EQ(line.Extract, c.extract);
    EXPECT_EQ(line.Add, c.add);
    EXPECT_EQ(line.Batch, c.batch);
    EXPECT_EQ(line.Paths, c.paths);
    EXPECT_EQ(line.Recurse, c.recurse);
    EXPECT_EQ(line.ShowUsage, c.usage);
    EXPECT_EQ(line.Archive, c.archive);
    EXPECT_EQ(line.Arguments, c.arguments);
  }
  // Open() holds for an archive name without a job switch; adding -e makes it false.
  EXPECT_TRUE(TCommandLine::Parse({"a.zip"}).Open());
  EXPECT_FALSE(TCommandLine::Parse({"-e", "a.zip"}).Open());
  EXPECT_TRUE(IsJobArchiveName("a.ZIP"));
  EXPECT_TRUE(IsJobArchiveName("a.Exe"));
  EXPECT_FALSE(IsJobArchiveName("a.tar"));
}

// One file lies at the top of in/ and one in a sub-folder, so that keeping paths and recursing
// each give a visibly different result.
class CommandLineJobTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Write("in/top.txt", QByteArray("top file\n").repeated(100));
    Write("in/sub/inner.txt", QByteArray("inner file\n").repeated(100));
  }

  // Runs build/bin/lmzip with `args` in `workDir`; it must close itself.
  void RunProgram(const QStringList& args, const QString& workDir) {
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the child run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Settings and data go below the test folder, so a run neither reads nor changes those of the
    // user.
    env.insert("XDG_CONFIG_HOME", Path("config"));
    env.insert("XDG_DATA_HOME", Path("data"));
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(workDir);
    program.start(LMZIP_BIN_DIR "/lmzip", args);
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(program.waitForStarted());
    const bool closed = program.waitForFinished(60000);
    // The kill has to come before the ASSERT, which would return and skip it.
    if (!closed) program.kill();
    ASSERT_TRUE(closed) << "lmzip did not close after its job";
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  }

  QString MakeArchiveOfIn() {
    const QString archive = Path("in.zip");
    // EXPECT, because ASSERT cannot be used in a function that returns a value. The count of 2
    // shows that the pattern also reached in/sub.
    EXPECT_EQ(ZipWithEngine(archive, {"*.*"}, Path("in")), 2);
    return archive;
  }
};

TEST_F(CommandLineJobTest, ExtractJobWithAndWithoutPaths) {
  const QString archive = MakeArchiveOfIn();
  RunProgram({"-e", "-p", archive, Path("with")}, home.path());
  EXPECT_TRUE(QFile::exists(Path("with/sub/inner.txt")));
  // Upper-case switches; without p the files land flat.
  RunProgram({"-E", archive, Path("flat")}, home.path());
  EXPECT_TRUE(QFile::exists(Path("flat/inner.txt")));
  EXPECT_TRUE(QFile::exists(Path("flat/top.txt")));
}

TEST_F(CommandLineJobTest, ExtractJobWithoutTargetUsesTheCurrentDirectory) {
  const QString archive = MakeArchiveOfIn();
  // The folder must exist before the program is started in it.
  QDir().mkpath(Path("cwd"));
  RunProgram({"-e", "-p", archive}, Path("cwd"));
  EXPECT_TRUE(QFile::exists(Path("cwd/top.txt")));
  EXPECT_TRUE(QFile::exists(Path("cwd/sub/inner.txt")));
}

TEST_F(CommandLineJobTest, AddJobFilesAndFolders) {
  struct Case {
    QStringList switches;
    QStringList names;  // sorted; "@" stands for the test folder without its leading "/"
  } cases[] = {
      {{"-a", "-r", "-p"}, {"@/in/sub/inner.txt", "@/in/top.txt"}},
      {{"-a", "-p"}, {"@/in/top.txt"}},          // without r: the folder's own files only
      {{"-a", "-r"}, {"inner.txt", "top.txt"}},  // without p: no directories
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.switches.join(' ').toStdString());
    const QString archive = Path(QString("added%1.zip").arg(n++));
    RunProgram(c.switches + QStringList{archive, Path("in") + "/"}, home.path());
    QStringList names = EntryNames(archive);
    // Sorted because the order of entries in the archive is not what is tested.
    names.sort();
    QStringList expected;
    // With a test folder /tmp/x, "@/in/top.txt" becomes "tmp/x/in/top.txt". The loop copies each
    // name because replace() changes it in place.
    for (QString name : c.names) expected << name.replace("@", home.path().mid(1));
    EXPECT_EQ(names, expected);
  }
  // A single file added to the existing archive.
  RunProgram({"-a", Path("added2.zip"), Path("in/sub/inner.txt")}, home.path());
  // The third case left inner.txt and top.txt here. Adding inner.txt again without -p gives the
  // same stored name, so the count stays 2 instead of growing to 3.
  EXPECT_EQ(EntryNames(Path("added2.zip")).size(), 2);
}

TEST_F(CommandLineJobTest, OpenJobListsTheArchiveAndStaysOpen) {
  const QString archive = MakeArchiveOfIn();
  auto window = NewWindow({archive});
  window->show();
  // The job runs from the event loop once the window is shown, so the rows have to be waited for.
  WaitUntil([&] { return RowCount(*window) == 2; });
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(settings->LastArchiveFolder, home.path());
}

TEST_F(CommandLineJobTest, OtherExtensionsDoNothing) {
  const QString archive = MakeArchiveOfIn();
  // The copy has the bytes of a valid zip, so only its extension can keep the job from running.
  QFile::copy(archive, Path("in.tar"));
  auto window = NewWindow({"-e", Path("in.tar"), Path("out")});
  window->RunStartup();
  EXPECT_FALSE(QFile::exists(Path("out")));
  EXPECT_TRUE(window->LMZip().ZipName().empty());
}

TEST_F(CommandLineJobTest, BatchAndUsageShowTheirMessages) {
  auto batch = NewWindow({"-b", "x.zip"});
  batch->RunStartup();
  EXPECT_EQ(messages.back().text, "Batch file processing not yet implemented");
  messages.clear();
  auto usage = NewWindow({"-?", "-e", "x.zip"});
  // The usage text is already recorded once the window is constructed, without RunStartup; the
  // earlier clear() makes the count exact.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_TRUE(messages[0].text.startsWith("Usage: \n\nexpand zipfile with path info:\n-e -p zipfile"));
  // The parse ended at "-?", so the -e after it never became a job.
  EXPECT_FALSE(usage->CommandLine().HasJob());  // the start-up dialog follows
}

TEST_F(CommandLineJobTest, FailedJobReportsAndStaysOpen) {
  // The target lies below a plain file: it cannot be made.
  const QString archive = MakeArchiveOfIn();
  Write("plain", "a file");
  auto window = NewWindow({"-e", archive, Path("plain/out")});
  window->show();
  WaitUntil([&] { return !messages.empty(); });
  EXPECT_EQ(messages.front().kind, MessageKind::Error);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->ProgressPanel()->isHidden());
}

}  // namespace
}  // namespace lmzip::app::test
