// The about box.
#include "lmzip/app/dialogs/form_about.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "lmzip/app/app_icons.h"

namespace lmzip::app {

// Example addresses (reserved domain): the real ones are the publisher's to fill in.
const char* const kMakerWebAddress = "www.lumora.example";

// Builds the whole box once. The version is read here, so it has to be set on the application
// before this dialog is made.
TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName("FormAbout");
  setWindowTitle("About Lumora ZIP");
  auto* icon = new QLabel(this);
  icon->setPixmap(ProgramIcon().pixmap(64, 64));
  auto* text = new QLabel(this);
  text->setTextFormat(Qt::RichText);
  // The label opens clicked links itself. Nothing here listens for link clicks, so without this
  // they would have no effect.
  text->setOpenExternalLinks(true);
  // Both values go into one arg() call: %1 takes the version and %2 the web address in all four
  // places, so a percent sign in the version is not taken for a marker.
  text->setText(QString("<h3>Lumora ZIP %1</h3>"
                        "<p>A zip archiver for the desktop.</p>"
                        "<p>Web site: <a href=\"https://%2/\">%2</a><br>"
                        "Home page: <a href=\"https://%2/lmzip/\">%2/lmzip</a><br>"
                        "Mail: <a href=\"mailto:lmzip@lumora.example\">lmzip@lumora.example</a></p>")
                    .arg(QCoreApplication::applicationVersion(), kMakerWebAddress));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* row = new QHBoxLayout;
  row->addWidget(icon, 0, Qt::AlignTop);
  row->addWidget(text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  // Ties the dialog to the size its contents need, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace lmzip::app
