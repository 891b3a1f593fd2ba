// Desktop notifications at the end of long runs.
#include "lmzip/app/desktop_notifier.h"

#include <QApplication>
#include <QDBusMessage>
#include <QFileInfo>
#include <QVariantMap>

namespace lmzip::app {

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent), connection(QDBusConnection::sessionBus()) {}

void DesktopNotifier::RunStarted(const QString& what) {
  runName = what;
  runTime.start();
}

void DesktopNotifier::RunEnded(const QString& archiveName, bool windowActive) {
  if (!runTime.isValid()) return;
  const qint64 elapsed = runTime.elapsed();
  runTime.invalidate();
  if (!Wanted(elapsed, minimumMs, windowActive)) return;
  Notify(runName + " finished", QFileInfo(archiveName).fileName());
}

void DesktopNotifier::Notify(const QString& summary, const QString& body) {
  if (!connection.isConnected()) return;
  QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "Notify");
  // app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout (-1: the
  // server's default). The desktop entry hint lets the server group it with the program.
  call << QApplication::applicationDisplayName() << 0u << QString("lmzip") << summary << body << QStringList()
       << QVariantMap{{"desktop-entry", QString("lmzip")}} << -1;
  connection.send(call);
}

}  // namespace lmzip::app
