// Theme icons with built-in fallbacks.
#include "lmzip/app/app_icons.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace lmzip::app {

// Supplies icons from the icon theme, the widget style or its own painting. This function switches
// to Adwaita when the theme name is empty or "hicolor" and a search path holds that folder;
// otherwise the theme stays. AppIcon() looks names up in the current theme, so the choice should
// come first.
void SelectIconTheme() {
  const QString current = QIcon::themeName();
  if (!current.isEmpty() && current != "hicolor") return;
  for (const QString& dir : QIcon::themeSearchPaths()) {
    if (QDir(dir + "/Adwaita").exists()) {
      QIcon::setThemeName("Adwaita");
      return;
    }
  }
}

QIcon AppIcon(AppIconId id) {
  struct Source {
    const char* themeName;
    QStyle::StandardPixmap fallback;
  };
  // Rows follow the order of AppIconId, whose value is the index: View is 5 and gets "zoom-in". A
  // new id needs its row at the same position.
  static const Source kSources[] = {
      {"document-new", QStyle::SP_FileIcon},
      {"document-open", QStyle::SP_DialogOpenButton},
      {"list-add", QStyle::SP_FileDialogNewFolder},
      {"document-save-as", QStyle::SP_DialogSaveButton},
      {"edit-delete", QStyle::SP_TrashIcon},
      {"zoom-in", QStyle::SP_FileDialogContentsView},
      {"dialog-information", QStyle::SP_DialogApplyButton},
  };
  const Source& s = kSources[static_cast<int>(id)];
  return QIcon::fromTheme(s.themeName, QApplication::style()->standardIcon(s.fallback));
}

QIcon CrossIcon(const QColor& colour) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Round caps add 2 pixels beyond the ends at 5 and 19, which still fits the 24-pixel square.
  p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(5, 5, 19, 19);
  p.drawLine(19, 5, 5, 19);
  return QIcon(pixmap);
}

QIcon ProgramIcon() {
  // A folder-coloured box with a zipper down its middle.
  QPixmap pixmap(64, 64);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x8a, 0x5a, 0x10), 2));
  p.setBrush(QColor(0xf0, 0xb4, 0x3c));
  p.drawRoundedRect(QRectF(6, 10, 52, 46), 5, 5);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x50, 0x50, 0x50));
  // Seven rows, y = 12 to 48; the right-hand teeth sit 3 lower, so the two sides interlock.
  for (int y = 12; y < 50; y += 6) {
    p.drawRect(QRectF(28, y, 4, 3));
    p.drawRect(QRectF(32, y + 3, 4, 3));
  }
  // Painted last, to cover the lowest teeth.
  p.setBrush(QColor(0x30, 0x30, 0x30));
  p.drawRoundedRect(QRectF(26, 48, 12, 8), 2, 2);
  return QIcon(pixmap);
}

}  // namespace lmzip::app
