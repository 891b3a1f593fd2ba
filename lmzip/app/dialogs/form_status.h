// TFormStatus: the small floating window that says what the program is doing while it loads an
// archive, removes entries or makes a self-extractor. Shown without blocking; it closes when the
// StatusWindowScope that showed it ends (also on failure).
#pragma once

#include <QDialog>

class QLabel;

namespace lmzip::app {

class TFormStatus : public QDialog {
  Q_OBJECT

 public:
  explicit TFormStatus(QWidget* parent = nullptr);
  void Show(const QString& title, const QString& text);

 private:
  QLabel* label;
};

// Shows the status window (and the hourglass cursor) for the lifetime of the scope.
class StatusWindowScope {
 public:
  StatusWindowScope(QWidget* parent, const QString& title, const QString& text);
  ~StatusWindowScope();
  StatusWindowScope(const StatusWindowScope&) = delete;
  StatusWindowScope& operator=(const StatusWindowScope&) = delete;

 private:
  TFormStatus* window;
};

}  // namespace lmzip::app
