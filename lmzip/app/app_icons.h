// The archiver's icons: taken from the freedesktop icon theme where it has them, otherwise the
// style's own standard pixmaps, so that no button is ever blank. The program icon and the start-up
// dialog's crosses are drawn here.
#pragma once

#include <QColor>
#include <QIcon>

namespace lmzip::app {

enum class AppIconId { New, Open, Add, Extract, Delete, View, Test };

// Chooses a theme when the platform set none (a bare X server or the offscreen platform).
void SelectIconTheme();
QIcon AppIcon(AppIconId id);
QIcon CrossIcon(const QColor& colour);
QIcon ProgramIcon();

}  // namespace lmzip::app
