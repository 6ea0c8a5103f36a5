/*
 * Decides whether a session bus exists before asking GIO for one, and asks the bus daemon whether
 * a name has an owner.
 */
#include "ui/gtk/SessionBus.h"

#include <glog/logging.h>

#include <cstdlib>
#include <filesystem>

namespace ui {

GDBusConnection* SessionBusIfAny() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ignored;
  // A bus socket in the runtime folder counts even without the address variable. A filesystem
  // error reads as no socket.
  const bool userBus = runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored);
  if ((!address || !*address) && !userBus) return nullptr;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    LOG(INFO) << "无法连接会话总线:" << error->message;
    g_error_free(error);
  }
  return bus;
}

bool NameHasOwner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  // A failed call, with no answer or a reply of the wrong type, reads as no owner.
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

}  // namespace ui
