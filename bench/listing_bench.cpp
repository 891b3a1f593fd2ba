// The archive listing's column sort, timed on the real window: an archive of N entries made by
// Python's zipfile is opened in TFormMainZip, shown on the offscreen platform, and each column's
// header is clicked twice (ascending, then descending). The time of a click runs until the list
// is painted again. The rival is Qt's stock QSortFilterProxyModel over the same ArchiveModel,
// sorting by the same keys (its sort role) in the same view, and the goal a sort of 70,000 entries
// in under 0.3 s.
// Usage: bench_lmzip_listing [ENTRIES...] (default 10000 70000)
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

#include "lmzip/app/archive_listing.h"
#include "lmzip/app/lmz_settings.h"
#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace {

using lmzip::app::TFormMainZip;

constexpr double kGoalSeconds = 0.3;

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

void Run(const QString& folder, int entries) {
  const QString archive = folder + QString("/listing-%1.zip").arg(entries);
  if (!MakeArchive(archive, entries)) {
    std::printf("python3 could not write %s\n", qPrintable(archive));
    return;
  }
  lmzip::app::TLMZSettings settings;
  settings.Load();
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
  std::printf("\n%d entries (opened and listed in %.2f s)\n", list->model()->rowCount(), open.wall);
  // The rival shows the same rows through the stock proxy, by the same keys, in a view of the same
  // size beside the window.
  QSortFilterProxyModel stock;
  stock.setSourceModel(window.Listing());
  stock.setSortRole(lmzip::app::ArchiveModel::kSortKeyRole);
  QTreeView rival;
  rival.setRootIsDecorated(false);
  rival.setUniformRowHeights(true);
  rival.setModel(&stock);
  rival.resize(list->size());
  for (int column = 0; column < lmzip::app::ColumnCount; ++column)
    rival.setColumnWidth(column, list->columnWidth(column));
  rival.show();
  std::printf("%-11s %15s %15s %15s %10s %10s\n", "column", "asc wall/cpu", "desc wall/cpu", "qt wall/cpu", "qt/ours",
              "goal/ours");
  QHeaderView* header = list->header();
  for (int column = 0; column < lmzip::app::ColumnCount; ++column) {
    // From the archive's order each time, as after opening it.
    window.OpenArchiveFile(archive);
    const Time ascending = Measure([&] { emit header->sectionClicked(column); });
    const Time descending = Measure([&] { emit header->sectionClicked(column); });
    window.OpenArchiveFile(archive);
    QApplication::processEvents();
    const Time qt = Measure([&] { stock.sort(column, Qt::AscendingOrder); });
    stock.sort(-1);
    // Ratios of CPU times, against the slower of the two clicks.
    const double ours = std::max(ascending.cpu, descending.cpu);
    std::printf("%-11s %7.3f/%-7.3f %7.3f/%-7.3f %7.3f/%-7.3f %9.1fx %9.1fx\n", lmzip::app::kColumns[column].caption,
                ascending.wall, ascending.cpu, descending.wall, descending.cpu, qt.wall, qt.cpu, qt.cpu / ours,
                kGoalSeconds / ours);
  }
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
      "bench_lmzip_listing: seconds per header click until the list is painted (wall/CPU); qt: the "
      "stock QSortFilterProxyModel by the same keys; ratios of CPU times, above 1: ours is faster, within the "
      "%.1f s goal\n",
      kGoalSeconds);
  for (const QString& size : sizes) Run(folder.path(), size.toInt());
  return 0;
}
