// The direct save's property on the drag's source window, over Qt's own XCB connection.
#include "lmzip/app/x11_direct_save.h"

#include <QGuiApplication>
#include <QTimer>

#if defined(LMZIP_WITH_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace lmzip::app::x11_direct_save {

#if defined(LMZIP_WITH_XCB) && QT_CONFIG(xcb)

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The drag's source window: the owner of XdndSelection, which Qt sets when the drag starts.
xcb_window_t SourceWindow(xcb_connection_t* c) {
  ReplyPtr<xcb_get_selection_owner_reply_t> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, Atom(c, "XdndSelection")), nullptr), &std::free);
  return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

}  // namespace

bool Available() { return Connection() != nullptr; }

void Offer(const QString& suggestedName) {
  const QByteArray name = suggestedName.toUtf8();
  // Runs in the drag's event loop, the selection already taken: the drop cannot come before.
  QTimer::singleShot(0, qGuiApp, [name] {
    xcb_connection_t* c = Connection();
    if (!c) return;
    const xcb_window_t source = SourceWindow(c);
    if (source == XCB_WINDOW_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, source, Atom(c, "XdndDirectSave0"), Atom(c, "text/plain"), 8,
                        static_cast<uint32_t>(name.size()), name.constData());
    xcb_flush(c);
  });
}

QByteArray TargetUrl() {
  xcb_connection_t* c = Connection();
  if (!c) return {};
  const xcb_window_t source = SourceWindow(c);
  if (source == XCB_WINDOW_NONE) return {};
  // A URL is short; 64 KiB (in 4-byte units) is far beyond any path.
  ReplyPtr<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, source, Atom(c, "XdndDirectSave0"), XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                 16384),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                    xcb_get_property_value_length(reply.get()));
}

void Withdraw() {
  xcb_connection_t* c = Connection();
  if (!c) return;
  const xcb_window_t source = SourceWindow(c);
  if (source != XCB_WINDOW_NONE) xcb_delete_property(c, source, Atom(c, "XdndDirectSave0"));
  xcb_flush(c);
}

#else

bool Available() { return false; }
void Offer(const QString&) {}
QByteArray TargetUrl() { return {}; }
void Withdraw() {}

#endif

}  // namespace lmzip::app::x11_direct_save
