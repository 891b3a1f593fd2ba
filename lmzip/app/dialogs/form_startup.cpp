// The start-up dialog.
#include "lmzip/app/dialogs/form_startup.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "lmzip/app/app_icons.h"

namespace lmzip::app {

TFormStartup::TFormStartup(QWidget* parent) : QDialog(parent) {
  setObjectName("FormStartup");
  setWindowTitle("Starting Lumora ZIP");
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(12);
  grid->addWidget(new QLabel("To start working with Lumora ZIP, please\nchoose one of the following actions:", this), 0,
                  0, 1, 2);
  struct Row {
    Choice choice;
    const char* text;
    const char* name;
    QIcon icon;
  };
  const Row rows[] = {
      {New, "Create a new ZIP archive", "ButtonNew", AppIcon(AppIconId::New)},
      {Open, "Open an existing ZIP archive", "ButtonOpen", AppIcon(AppIconId::Open)},
      {Ignore, "Ignore this screen", "ButtonIgnore", CrossIcon(Qt::gray)},
      {Exit, "&Exit this program", "ButtonExit", CrossIcon(Qt::red)},
  };
  int line = 1;
  for (const Row& row : rows) {
    auto* button = new QToolButton(this);
    button->setObjectName(row.name);
    button->setIcon(row.icon);
    button->setIconSize(QSize(24, 24));
    button->setAutoRaise(false);
    auto* label = new QLabel(row.text, this);
    label->setBuddy(button);
    const Choice c = row.choice;
    connect(button, &QToolButton::clicked, this, [this, c] {
      choice = c;
      accept();
    });
    grid->addWidget(button, line, 0);
    grid->addWidget(label, line, 1);
    ++line;
  }
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

TFormStartup::Choice TFormStartup::Ask() {
  choice = Ignore;
  exec();
  return choice;
}

}  // namespace lmzip::app
