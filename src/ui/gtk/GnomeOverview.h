#pragma once

#include <gio/gio.h>

namespace ui {

// GNOME Shell opens its overview at every log-in, over the windows: a terminal
// started with the session would wait there for somebody's click. Asks the
// shell, where it runs on `bus`, to leave the overview.
void LeaveGnomeOverview(GDBusConnection* bus);

}  // namespace ui
