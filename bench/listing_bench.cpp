// The archive listing on the real window: an archive of N entries made by Python's zipfile is
// opened in TFormMainZip, shown on the offscreen platform, once in the flat list of every entry
// (every row shown: the sorts and the find work over all of them) and once in the folder view (the
// top folder's rows shown); in each, the time until it is listed, then each column's header
// clicked twice (ascending, then descending), then a find typed one key at a time; each time runs
// until the list is painted again. The rival of the sort in the flat list is Qt's stock
// QSortFilterProxyModel over the same ArchiveModel, sorting by the same keys (its sort role) in the
// same view. Goals with 70,000 entries, by wall and CPU time: listed within 1 s, a sort and a key
// of the find under 0.1 s each; the program's peak memory (resident set) under 200 MB.
// Usage: bench_lmzip_listing [ENTRIES...] (default 10000 70000)
#include <sys/resource.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <QLineEdit>
#include "lmzip/app/archive_listing.h"
#include "lmzip/app/lmz_settings.h"

#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace {

using lmzip::app::TFormMainZip;

constexpr double kGoalSeconds = 0.1;      // a sort, a key of the find
constexpr double kOpenGoalSeconds = 1.0;  // opening until listed
constexpr double kMemoryGoalMb = 200;     // peak resident set

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

// N entries in 97 folders with spread dates, sizes and compression, written by Python's zipfile.
bool MakeArchive(const QString& path, int entries) {
  const char* script = R"(
import sys, zipfile
n = int(sys.argv[2])
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    for i in range(n):
        info = zipfile.ZipInfo('dir%d/File%06d_%d.txt' % (i % 97, (i * 7919) % n, i),
                               date_time=(1990 + i % 30, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0))
        info.compress_type = zipfile.ZIP_DEFLATED if i % 3 else zipfile.ZIP_STORED
        z.writestr(info, (b'%d ' % i) * (i % 500))
)";
  QProcess python;
  python.start("python3", {"-c", script, path, QString::number(entries)});
  return python.waitForFinished(600000) && python.exitCode() == 0;
}

// Wall and CPU seconds (this thread's: the list is the GUI thread's alone) until `action` is done
// and the window has painted its result. On a shared machine the CPU time is the steadier one.
struct Time {
  double wall, cpu;
};

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

Time Measure(const std::function<void()>& action) {
  QElapsedTimer wall;
  wall.start();
  const double cpu = ThreadCpuSeconds();
  action();
  QApplication::processEvents();
  return {double(wall.nsecsElapsed()) / 1e9, ThreadCpuSeconds() - cpu};
}

// The goal `goal` seconds against a time, by wall and by CPU: "met"/"MISSED" for each.
QString Verdict(double goal, const Time& t) {
  auto one = [goal](double seconds) { return QString(seconds <= goal ? "met" : "MISSED"); };
  return QString("goal %1 s: wall %2, CPU %3").arg(goal, 0, 'f', 1).arg(one(t.wall), one(t.cpu));
}

// One view of the archive in a new window: the flat list of every entry (sorts and the find over
// every row, every row shown) or the folder view (the top folder's rows shown, sorts over every
// row, the find over the whole tree below the top).
void RunView(const QString& archive, bool flat) {
  lmzip::app::TLMZSettings settings;
  settings.Load();
  settings.FlatView = flat;
  settings.SortColumn = -1;
  TFormMainZip window(settings, {});
  // The start-up dialog appears once the window is shown: dismissed, as a user who ignores it.
  bool dismissed = false;
  QTimer dismiss;
  QObject::connect(&dismiss, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->close();
      dismissed = true;
    }
  });
  dismiss.start(10);
  window.show();
  while (!dismissed) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  dismiss.stop();
  const Time open = Measure([&] { window.OpenArchiveFile(archive); });
  QTreeView* list = window.ListViewFiles();
  std::printf("\n%s: %d rows shown\nopened and listed in %.3f s wall, %.3f s CPU (%s)\n",
              flat ? "flat list of all entries" : "folder view", list->model()->rowCount(), open.wall, open.cpu,
              qPrintable(Verdict(kOpenGoalSeconds, open)));
  // The rival (in the flat list only, where it shows the same rows) is the stock proxy by the same
  // keys, in a view of the same size beside the window.
  QSortFilterProxyModel stock;
  stock.setSourceModel(window.Listing());
  stock.setSortRole(lmzip::app::ArchiveModel::kSortKeyRole);
  QTreeView rival;
  if (flat) {
    rival.setRootIsDecorated(false);
    rival.setUniformRowHeights(true);
    rival.setModel(&stock);
    rival.resize(list->size());
    for (int column = 0; column < lmzip::app::ColumnCount; ++column)
      rival.setColumnWidth(column, list->columnWidth(column));
    rival.show();
  }
  std::printf("%-11s %15s %15s %15s %10s %10s\n", "column", "asc wall/cpu", "desc wall/cpu", "qt wall/cpu", "qt/ours",
              "goal/ours");
  QHeaderView* header = list->header();
  Time slowestSort{0, 0};
  for (int column = 0; column < lmzip::app::ColumnCount; ++column) {
    // From the archive's order each time, as after opening it.
    window.OpenArchiveFile(archive);
    const Time ascending = Measure([&] { emit header->sectionClicked(column); });
    const Time descending = Measure([&] { emit header->sectionClicked(column); });
    slowestSort = {std::max({slowestSort.wall, ascending.wall, descending.wall}),
                   std::max({slowestSort.cpu, ascending.cpu, descending.cpu})};
    // Ratios of CPU times, against the slower of the two clicks.
    const double ours = std::max(ascending.cpu, descending.cpu);
    std::printf("%-11s %7.3f/%-7.3f %7.3f/%-7.3f ", lmzip::app::kColumns[column].caption, ascending.wall, ascending.cpu,
                descending.wall, descending.cpu);
    if (flat) {
      window.OpenArchiveFile(archive);
      QApplication::processEvents();
      const Time qt = Measure([&] { stock.sort(column, Qt::AscendingOrder); });
      stock.sort(-1);
      std::printf("%7.3f/%-7.3f %9.1fx ", qt.wall, qt.cpu, qt.cpu / ours);
    } else {
      std::printf("%15s %10s ", "-", "-");
    }
    std::printf("%9.1fx\n", kGoalSeconds / ours);
  }
  std::printf("slowest click %.3f s wall, %.3f s CPU (%s)\n", slowestSort.wall, slowestSort.cpu,
              qPrintable(Verdict(kGoalSeconds, slowestSort)));
  // The find, typed one key at a time as a user types it, then taken back; each key until painted.
  window.Find();
  QLineEdit* find = window.FindEdit();
  const QString typed = "file00042";
  std::printf("find %-26s %10s %10s %8s\n", "(key: text)", "wall", "cpu", "rows");
  Time slowestKey{0, 0};
  auto key = [&](const QString& text) {
    const Time t = Measure([&] { find->setText(text); });
    slowestKey = {std::max(slowestKey.wall, t.wall), std::max(slowestKey.cpu, t.cpu)};
    std::printf("     %-26s %10.3f %10.3f %8d\n", qPrintable('"' + text + '"'), t.wall, t.cpu,
                list->model()->rowCount());
  };
  for (int n = 1; n <= typed.size(); ++n) key(typed.left(n));
  for (int n = typed.size() - 1; n >= 0; --n) key(typed.left(n));
  std::printf("slowest key %.3f s wall, %.3f s CPU (%s)\n", slowestKey.wall, slowestKey.cpu,
              qPrintable(Verdict(kGoalSeconds, slowestKey)));
  window.EndFind();
}

void Run(const QString& folder, int entries) {
  const QString archive = folder + QString("/listing-%1.zip").arg(entries);
  if (!MakeArchive(archive, entries)) {
    std::printf("python3 could not write %s\n", qPrintable(archive));
    return;
  }
  std::printf("\n== %d entries\n", entries);
  RunView(archive, true);
  RunView(archive, false);
  const double peak = PeakResidentMb();
  std::printf("\npeak resident memory so far %.0f MB (goal %.0f MB: %s)\n", peak, kMemoryGoalMb,
              peak <= kMemoryGoalMb ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings and desktop files of this run stay in its own folder.
  QTemporaryDir folder(QDir::tempPath() + "/lmzip-bench-listing-XXXXXX");
  qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
  qputenv("XDG_DATA_HOME", folder.path().toUtf8());
  QApplication app(argc, argv);
  QApplication::setApplicationName("lmzip");
  QStringList sizes = QApplication::arguments().mid(1);
  if (sizes.isEmpty()) sizes = {"10000", "70000"};
  std::printf(
      "bench_lmzip_listing: seconds per header click and per key of the find until the list is painted "
      "(wall/CPU); qt: the stock QSortFilterProxyModel by the same keys; ratios of CPU times, above 1: ours is "
      "faster, within the %.1f s goal\n",
      kGoalSeconds);
  for (const QString& size : sizes) Run(folder.path(), size.toInt());
  return 0;
}
