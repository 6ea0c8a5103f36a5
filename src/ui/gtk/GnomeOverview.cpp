/*
 * Sets GNOME Shell's OverviewActive property to false through the standard D-Bus Properties
 * interface, without waiting. Success is logged, and any error, such as no shell on the bus, is
 * dropped.
 */
#include "ui/gtk/GnomeOverview.h"

#include <glog/logging.h>

namespace ui {

void LeaveGnomeOverview(GDBusConnection* bus) {
  g_dbus_connection_call(
      bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive", g_variant_new_boolean(FALSE)), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
          LOG(INFO) << "已离开 GNOME 概览";
          g_variant_unref(reply);
        } else {
          // Not GNOME, or a shell that refuses: nothing to leave.
          g_error_free(error);
        }
      },
      nullptr);
}

}  // namespace ui
