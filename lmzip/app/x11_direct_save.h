// The X side of the direct save (commands/direct_save.h): the property "XdndDirectSave0" (type
// text/plain) on the drag's source window, which holds the suggested file name before the drop and
// the target's URL after it. Qt's X11 platform names as the source window of its drags the window
// that owns the selection XdndSelection once the drag has started; Qt has no call for it, so the
// property is set on that owner from the drag's own event loop. On any other platform (offscreen,
// Wayland) or a build without XCB, Available() is false and the drag carries only its files.
#pragma once

#include <QByteArray>
#include <QString>

namespace lmzip::app::x11_direct_save {

bool Available();
// Sets the suggested name on the source window as soon as the drag that is about to start owns
// XdndSelection (call right before QDrag::exec).
void Offer(const QString& suggestedName);
// The URL the drop target wrote into the property (empty when there is none).
QByteArray TargetUrl();
// Removes the property when the drag has ended.
void Withdraw();

}  // namespace lmzip::app::x11_direct_save
