#pragma once
// The native side of windows. The model (windows and controls) is the truth;
// a painter mirrors it: GTK on a display, nothing at all when headless.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/Geometry.h"

namespace ui {

class Window;

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual void SetGeometry(const Rect& screenRect) = 0;
  virtual void SetMinimized(bool minimized) = 0;
  // A disabled window takes no input (the owner of a modal box).
  virtual void SetEnabled(bool enabled) = 0;
  // Kept above the windows that are not.
  virtual void SetTopmost(bool topmost) = 0;
  // Mirrors the window's control tree: positions, visibility, texts, images.
  virtual void Sync() = 0;
  // Where child views (browser panes) are placed; nullptr when headless.
  virtual void* ChildContainer() = 0;
};

// A window's icon in the notification area; gone with the object. A double click
// reaches the window as MessageId::kTrayDoubleClick.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
};

class Painter {
 public:
  virtual ~Painter() = default;
  virtual std::unique_ptr<NativeWindow> CreateNative(Window& window, Window* owner) = 0;
  // The primary monitor's rectangle on the screen.
  virtual Rect ScreenRect() = 0;
  Size ScreenSize() {
    const Rect screen = ScreenRect();
    return Size{screen.Width(), screen.Height()};
  }
  // `changed` runs on the main thread after the monitors changed (a projector
  // plugged in or out, a size or position changed), once per burst of changes.
  virtual void WatchScreen(std::function<void()> changed) = 0;
  virtual bool Headless() const = 0;
  // While any window that shows the terminal is in sight, the display stays on.
  virtual void KeepDisplayAwake(bool awake) = 0;
  // An icon for `owner` with the tip `tip`. `failed` runs once, on the main thread,
  // when no tray shows it (no tray host, or no display).
  virtual std::unique_ptr<TrayIcon> CreateTrayIcon(Window& owner, const std::string& tip,
                                                   std::function<void()> failed) = 0;
};

// The painter every window uses; headless until the program picks another.
Painter& CurrentPainter();
void SetPainter(std::unique_ptr<Painter> painter);

// Draws nothing; the screen is VIREO_SCREEN=WxH, or 1920x1080.
std::unique_ptr<Painter> MakeHeadlessPainter();

}  // namespace ui
