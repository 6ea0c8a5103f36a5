#pragma once

#include <gio/gio.h>

namespace ui {

// The desktop session's bus, where the session has one; nullptr otherwise. GIO
// would otherwise start a bus of its own through dbus-launch, which nobody ends
// and no desktop listens on. The caller owns the reference.
GDBusConnection* SessionBusIfAny();

// Whether a service owns `name` on `bus` now.
bool NameHasOwner(GDBusConnection* bus, const char* name);

}  // namespace ui
