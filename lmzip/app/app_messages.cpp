// Message boxes of the archiver, with the test hook.
#include "lmzip/app/app_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace lmzip::app {

namespace {
// Shows message boxes, or passes their kind and text to a script so that no window opens. The
// script is one shared instance, which the three message methods test first; while it is empty,
// the real boxes appear.
AppMessages::Script& script() {
  static AppMessages::Script instance;
  return instance;
}

QString title() { return QApplication::applicationDisplayName(); }
}  // namespace

// Replaces the previous script; an empty one brings the real boxes back.
void AppMessages::SetScript(Script s) { script() = std::move(s); }

void AppMessages::Information(QWidget* parent, const QString& text) {
  if (script()) {
    script()(MessageKind::Information, text);
    return;
  }
  QMessageBox::information(parent, title(), text);
}

void AppMessages::Error(QWidget* parent, const QString& text) {
  if (script()) {
    script()(MessageKind::Error, text);
    return;
  }
  QMessageBox::critical(parent, title(), text);
}

bool AppMessages::Question(QWidget* parent, const QString& text) {
  // Here the script's result is the user's answer; the other two methods ignore it.
  if (script()) return script()(MessageKind::Question, text);
  return QMessageBox::question(parent, title(), text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace lmzip::app
