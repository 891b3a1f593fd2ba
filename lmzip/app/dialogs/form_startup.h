// TFormStartup: the start-up dialog shown when the program starts without a job. Each button
// records its choice and closes the dialog; closing it any other way means Ignore.
#pragma once

#include <QDialog>

namespace lmzip::app {

class TFormStartup : public QDialog {
  Q_OBJECT

 public:
  enum Choice { Ignore, New, Open, Exit };
  explicit TFormStartup(QWidget* parent = nullptr);
  Choice Ask();

 private:
  Choice choice = Ignore;
};

}  // namespace lmzip::app
