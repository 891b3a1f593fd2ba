// The desktop's ways into the file-manager jobs: the desktop entry's actions, Dolphin's service
// menus, the Nautilus scripts and the Thunar actions each offer "Extract Here", "Extract To…" and
// "Compress…" with the right command, and "Extract Here" run as each desktop runs it extracts
// through the built lmzip.
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include "gui_util.h"

namespace lmzip::app::test {
namespace {

const QString kData = LMZIP_APP_DATA_DIR;

struct MenuItem {
  QString name;
  QString command;  // with the desktop's placeholder (%F), or a script's path
};

// The "[Desktop Action X]" groups of a desktop file: Name and Exec.
QList<MenuItem> DesktopActions(const QString& file) {
  QList<MenuItem> items;
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
  MenuItem current;
  bool inAction = false;
  for (const QString& line : QString::fromUtf8(in.readAll()).split('\n')) {
    if (line.startsWith('[')) {
      if (inAction) items << current;
      inAction = line.startsWith("[Desktop Action ");
      current = {};
    } else if (inAction && line.startsWith("Name=")) {
      current.name = line.mid(5);
    } else if (inAction && line.startsWith("Exec=")) {
      current.command = line.mid(5);
    }
  }
  if (inAction) items << current;
  return items;
}

QList<MenuItem> ThunarActions() {
  QFile in(kData + "/thunar/uca.xml");
  EXPECT_TRUE(in.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(in.readAll());
  QList<MenuItem> items;
  const QRegularExpression action("<name>([^<]*)</name>.*?<command>([^<]*)</command>",
                                  QRegularExpression::DotMatchesEverythingOption);
  for (auto m = action.globalMatch(text); m.hasNext();) {
    const auto match = m.next();
    items << MenuItem{match.captured(1), match.captured(2)};
  }
  return items;
}

QStringList Names(const QList<MenuItem>& items) {
  QStringList names;
  for (const MenuItem& item : items) names << item.name;
  names.sort();
  return names;
}

class DesktopIntegrationTest : public GuiTest {
 protected:
  // Runs `program` with `args` in `folder` with the built lmzip first on PATH; its exit code.
  int RunThere(const QString& folder, const QString& program, const QStringList& args) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", QString(LMZIP_BIN_DIR) + ":" + env.value("PATH"));
    run.setProcessEnvironment(env);
    run.setWorkingDirectory(folder);
    // Found on that PATH, as the desktop finds it (QProcess looks in its own).
    run.start(QStandardPaths::findExecutable(program, env.value("PATH").split(':')), args);
    EXPECT_TRUE(run.waitForFinished(60000)) << program.toStdString();
    return run.exitStatus() == QProcess::NormalExit ? run.exitCode() : -1;
  }
};

TEST_F(DesktopIntegrationTest, EveryDesktopOffersTheThreeJobs) {
  const QStringList three = {"Compress…", "Extract Here", "Extract To…"};
  const QList<MenuItem> entry = DesktopActions(kData + "/lmzip.desktop");
  QList<MenuItem> dolphin = DesktopActions(kData + "/servicemenus/lmzip-extract.desktop");
  dolphin += DesktopActions(kData + "/servicemenus/lmzip-compress.desktop");
  const QList<MenuItem> thunar = ThunarActions();
  QList<MenuItem> nautilus;
  for (const QString& name : QDir(kData + "/nautilus-scripts").entryList(QDir::Files))
    nautilus << MenuItem{name, kData + "/nautilus-scripts/" + name};
  for (const auto& [desktop, items] : {std::pair{"desktop entry", entry}, std::pair{"Dolphin", dolphin},
                                       std::pair{"Thunar", thunar}, std::pair{"Nautilus", nautilus}}) {
    SCOPED_TRACE(desktop);
    EXPECT_EQ(Names(items), three);
    for (const MenuItem& item : items) {
      if (std::string(desktop) == "Nautilus") {
        EXPECT_TRUE(QFileInfo(item.command).isExecutable()) << item.command.toStdString();
        continue;
      }
      const QString job = item.name == "Compress…" ? "--compress" : item.name == "Extract Here" ? "--extract-here"
                                                                                             : "--extract-to";
      EXPECT_EQ(item.command, "lmzip " + job + " %F");
    }
  }
  // KDE runs only executable service menus.
  for (const char* menu : {"lmzip-extract.desktop", "lmzip-compress.desktop"})
    EXPECT_TRUE(QFileInfo(kData + "/servicemenus/" + menu).isExecutable()) << menu;
}

TEST_F(DesktopIntegrationTest, DesktopEntryValidates) {
  const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
  if (validate.isEmpty()) GTEST_SKIP() << "desktop-file-validate is not installed (scripts/deps.sh)";
  QProcess run;
  run.start(validate, {kData + "/lmzip.desktop"});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
  EXPECT_EQ(run.readAll(), "");
}

// "Extract Here" as each desktop runs it: the entry's and the menus' commands with the archive for
// %F, the Nautilus script in the archive's folder with its name.
TEST_F(DesktopIntegrationTest, ExtractHereRunsAsEachDesktopRunsIt) {
  QDir().mkpath(Path("dl"));
  const QString archive = MakeZipWithPython("dl/many.zip", "z.writestr('a.txt', 'a')\nz.writestr('b.txt', 'b')");
  QList<MenuItem> runs;
  for (const QList<MenuItem>& items :
       {DesktopActions(kData + "/lmzip.desktop"), DesktopActions(kData + "/servicemenus/lmzip-extract.desktop"),
        ThunarActions()})
    for (const MenuItem& item : items)
      if (item.name == "Extract Here") runs << item;
  ASSERT_EQ(runs.size(), 3);
  int n = 1;
  for (const MenuItem& run : runs) {
    SCOPED_TRACE(run.command.toStdString());
    QStringList words = run.command.split(' ');
    const QString program = words.takeFirst();
    words.replaceInStrings("%F", archive);
    EXPECT_EQ(RunThere(Path("dl"), program, words), 0);
    const QString made = n == 1 ? Path("dl/many") : Path(QString("dl/many (%1)").arg(n));
    EXPECT_TRUE(QFile::exists(made + "/b.txt")) << made.toStdString();
    ++n;
  }
  EXPECT_EQ(RunThere(Path("dl"), kData + "/nautilus-scripts/Extract Here", {"many.zip"}), 0);
  EXPECT_TRUE(QFile::exists(Path("dl/many (4)/a.txt")));
}

}  // namespace
}  // namespace lmzip::app::test
