// DesktopNotifier: tells the desktop that a long run has ended while the user was looking
// elsewhere, through the freedesktop notification service (org.freedesktop.Notifications on the
// session bus; KDE, GNOME, Xfce and the others all serve it). Without a session bus or a service
// nothing is shown and nothing fails. GUI thread only.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

namespace lmzip::app {

class DesktopNotifier : public QObject {
  Q_OBJECT

 public:
  // Runs shorter than this end without a notification: the user has hardly looked away.
  static constexpr qint64 kDefaultMinimumMs = 5000;

  explicit DesktopNotifier(QObject* parent = nullptr);

  // Whether a run of `elapsedMs` ending now calls for a notification.
  static bool Wanted(qint64 elapsedMs, qint64 minimumMs, bool windowActive) {
    return !windowActive && elapsedMs >= minimumMs;
  }

  // The bus the notifications go to (the session bus unless set; tests give their own).
  void SetConnection(const QDBusConnection& bus) { connection = bus; }
  void SetMinimumMs(qint64 ms) { minimumMs = ms; }

  // A run named `what` started; RunEnded notifies when it was long and `windowActive` is false.
  void RunStarted(const QString& what);
  void RunEnded(const QString& archiveName, bool windowActive);
  // Sends one notification (no wait for the service's answer).
  void Notify(const QString& summary, const QString& body);

 private:
  QDBusConnection connection;
  qint64 minimumMs = kDefaultMinimumMs;
  QElapsedTimer runTime;
  QString runName;
};

}  // namespace lmzip::app
