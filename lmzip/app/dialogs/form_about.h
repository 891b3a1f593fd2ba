// The about box: program name, version and links to the maker's site, the product's home page and
// a mail address. OK closes it.
#pragma once

#include <QDialog>

namespace lmzip::app {

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAbout(QWidget* parent = nullptr);
};

// The maker's web address (also shown in the main window's caption).
extern const char* const kMakerWebAddress;

}  // namespace lmzip::app
