#pragma once

#include <memory>
#include <string>

#include "ui/Painter.h"

namespace ui {

// An icon for desktops whose tray is a StatusNotifierItem host (no XEmbed tray:
// GNOME with its AppIndicator extension, KDE, newer panels). Its menu's
// "显示终端" reaches `owner` as the tray's double click does.
std::unique_ptr<TrayIcon> MakeNotifierItemTray(Window& owner, const std::string& tip);

}  // namespace ui
