#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/Painter.h"

namespace ui {

// A GtkStatusIcon in an XEmbed tray; `failed` runs when no tray host took it.
std::unique_ptr<TrayIcon> MakeStatusIconTray(Window& owner, const std::string& tip, std::function<void()> failed);

}  // namespace ui
