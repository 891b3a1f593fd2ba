// Desktop notifications: when a run's end calls for one, and the call a real notification service
// receives on a private session bus (a dbus-daemon of the test's own) when a run ends while the
// window is not active.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>

#include "gui_util.h"
#include "lmzip/app/commands/archive_commands.h"
#include "lmzip/app/desktop_notifier.h"

namespace lmzip::app::test {

// A notification service that records what it is asked to show.
class NotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    QString app, icon, summary, body;
    QVariantMap hints;
  };
  QList<Shown> shown;

 public slots:
  uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
              const QStringList&, const QVariantMap& hints, int) {
    shown.append({app, icon, summary, body, hints});
    return static_cast<uint>(shown.size());
  }
};

namespace {

TEST(DesktopNotifierTest, OnlyLongRunsWhileTheWindowIsNotActive) {
  const struct {
    qint64 elapsed;
    bool active;
    bool wanted;
  } cases[] = {
      {6000, false, true}, {5000, false, true}, {4999, false, false}, {6000, true, false}, {0, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DesktopNotifier::Wanted(c.elapsed, DesktopNotifier::kDefaultMinimumMs, c.active), c.wanted)
        << c.elapsed << " " << c.active;
}

class NotifierBusTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
    ASSERT_TRUE(daemon.waitForStarted());
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    serviceBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "notification-service"));
    clientBus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "notifier"));
    ASSERT_TRUE(serviceBus->isConnected() && clientBus->isConnected());
    ASSERT_TRUE(serviceBus->registerObject("/org/freedesktop/Notifications", &service, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceBus->registerService("org.freedesktop.Notifications"));
  }
  void TearDown() override {
    if (clientBus) QDBusConnection::disconnectFromBus("notifier");
    if (serviceBus) QDBusConnection::disconnectFromBus("notification-service");
    if (daemon.state() != QProcess::NotRunning) {
      daemon.kill();
      daemon.waitForFinished();
    }
    GuiTest::TearDown();
  }

  QProcess daemon;
  std::unique_ptr<QDBusConnection> serviceBus, clientBus;
  NotificationService service;
};

// The window is not shown, so not active: a run (made long enough by a zero minimum) notifies
// with the run's name and the archive's; a run under the minimum does not.
TEST_F(NotifierBusTest, RunEndingWhileTheWindowIsNotActiveNotifies) {
  const QString archive = MakeZipWithPython("docs.zip", "z.writestr('a.txt', 'a')");
  auto window = NewWindow();
  window->Notifier()->SetConnection(*clientBus);
  window->Notifier()->SetMinimumMs(0);
  window->OpenArchiveFile(archive);
  QDir().mkpath(Path("out"));
  QDir().mkpath(Path("again"));
  window->Commands().ExtractAllTo(Path("out/"));
  WaitUntil([&] { return !service.shown.isEmpty(); });
  ASSERT_FALSE(service.shown.isEmpty());
  const NotificationService::Shown& last = service.shown.back();
  EXPECT_EQ(last.summary, "Extracting files finished");
  EXPECT_EQ(last.body, "docs.zip");
  EXPECT_EQ(last.icon, "lmzip");
  EXPECT_EQ(last.hints.value("desktop-entry").toString(), "lmzip");

  const qsizetype before = service.shown.size();
  window->Notifier()->SetMinimumMs(3600 * 1000);
  window->Commands().ExtractAllTo(Path("again/"));
  // A round trip on the same connection: anything sent before it has arrived.
  clientBus->interface()->isServiceRegistered("org.freedesktop.Notifications");
  QCoreApplication::processEvents();
  EXPECT_EQ(service.shown.size(), before);
}

}  // namespace
}  // namespace lmzip::app::test

#include "notifier_test.moc"
