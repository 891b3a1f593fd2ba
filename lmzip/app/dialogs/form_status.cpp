// The floating status window.
#include "lmzip/app/dialogs/form_status.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace lmzip::app {

TFormStatus::TFormStatus(QWidget* parent) : QDialog(parent) {
  setObjectName("FormStatus");
  label = new QLabel(this);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  label->setMinimumWidth(240);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 16, 20, 16);
  layout->addWidget(label);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormStatus::Show(const QString& title, const QString& text) {
  setWindowTitle(title);
  label->setText(text);
  show();
  QApplication::processEvents();
}

StatusWindowScope::StatusWindowScope(QWidget* parent, const QString& title, const QString& text)
    : window(new TFormStatus(parent)) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  window->Show(title, text);
}

StatusWindowScope::~StatusWindowScope() {
  delete window;
  QApplication::restoreOverrideCursor();
}

}  // namespace lmzip::app
