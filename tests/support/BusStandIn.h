#pragma once
// A desktop service that a test stands in for: one object on the session bus,
// on a connection of its own (as the real service's would be), its name owned
// before the constructor returns. Calls arrive on the main loop.

#include <gio/gio.h>

namespace testing_support {

class BusStandIn {
 public:
  BusStandIn(const char* introspectionXml, const char* path, const char* name, const GDBusInterfaceVTable& vtable,
             void* handler) {
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (address)
      m_bus = g_dbus_connection_new_for_address_sync(
          address, GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
          nullptr, nullptr, nullptr);
    g_free(address);
    if (!m_bus) return;
    m_info = g_dbus_node_info_new_for_xml(introspectionXml, nullptr);
    m_object = g_dbus_connection_register_object(m_bus, path, m_info->interfaces[0], &vtable, handler, nullptr,
                                                 nullptr);
    GVariant* reply = g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", name, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                  -1, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
  }
  ~BusStandIn() {
    if (!m_bus) return;
    g_dbus_connection_unregister_object(m_bus, m_object);
    g_dbus_node_info_unref(m_info);
    g_object_unref(m_bus);
  }
  BusStandIn(const BusStandIn&) = delete;
  BusStandIn& operator=(const BusStandIn&) = delete;

  // False without a session bus (the test is not under dbus-run-session).
  bool Serving() const { return m_bus && m_object; }

 private:
  GDBusConnection* m_bus = nullptr;
  GDBusNodeInfo* m_info = nullptr;
  guint m_object = 0;
};

}  // namespace testing_support
