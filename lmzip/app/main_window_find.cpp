// TFormMainZip: the find bar above the listing. Ctrl+F shows it and puts the cursor in its
// field; each keystroke narrows the rows to the entries whose name or folder holds the text
// (without regard to case) and the bar counts them; Escape clears the text and hides the bar.
#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <functional>

#include "lmzip/app/main_window.h"
#include "lmzip/app/model/archive_model.h"
#include "lmzip/app/model/listing_proxy.h"

namespace lmzip::app {

namespace {

// Escape in the field ends the find; Enter and Down move on to the rows found (Enter is the
// window's Extract key elsewhere: typing a name and pressing it must not extract).
class FindField : public QLineEdit {
 public:
  FindField(QWidget* parent, std::function<void()> onEscape, std::function<void()> onLeave)
      : QLineEdit(parent), onEscape(std::move(onEscape)), onLeave(std::move(onLeave)) {}

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return true;
      }
    }
    return QLineEdit::event(event);
  }
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Escape:
        onEscape();
        return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Down:
        onLeave();
        return;
      default:
        break;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::function<void()> onEscape;
  std::function<void()> onLeave;
};

}  // namespace

QWidget* TFormMainZip::CreateFindBar() {
  findBar = new QWidget(this);
  findBar->setObjectName("FindBar");
  auto* label = new QLabel("&Find:", findBar);
  findEdit = new FindField(
      findBar, [this] { EndFind(); },
      [this] {
        list->setFocus(Qt::TabFocusReason);
        if (!list->currentIndex().isValid() && sorted->rowCount() > 0) list->setCurrentIndex(sorted->index(0, 0));
      });
  findEdit->setObjectName("FindEdit");
  findEdit->setPlaceholderText("Name or folder");
  findEdit->setClearButtonEnabled(true);
  label->setBuddy(findEdit);
  findCount = new QLabel(findBar);
  findCount->setObjectName("FindCount");
  auto* layout = new QHBoxLayout(findBar);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(label);
  layout->addWidget(findEdit, 1);
  layout->addWidget(findCount);
  connect(findEdit, &QLineEdit::textChanged, this, &TFormMainZip::ApplyFind);
  findBar->hide();
  return findBar;
}

void TFormMainZip::Find() {
  // The rows' case-folded paths are made now, not on the first key.
  sorted->PrepareFilter();
  findBar->show();
  findEdit->setFocus(Qt::ShortcutFocusReason);
  findEdit->selectAll();
}

void TFormMainZip::EndFind() {
  findEdit->clear();
  findBar->hide();
  list->setFocus();
}

void TFormMainZip::ApplyFind(const QString& text) {
  sorted->SetFilterText(text);
  UpdateFindCount();
}

void TFormMainZip::UpdateFindCount() {
  if (sorted->FilterText().isEmpty()) {
    findCount->clear();
    return;
  }
  const int shown = sorted->rowCount();
  const int all = listing->EntryCount();
  findCount->setText(shown == 0 ? QString("No entry matches") : QString("%1 of %2 entries").arg(shown).arg(all));
}

}  // namespace lmzip::app
