/*
 * Implements Painter over GTK. A window whose host already has a native window becomes a
 * CompanionWindow inside the host's toplevel; every other window gets a ToplevelWindow of its own.
 * The painter owns one DisplayAwake and one ScreenWatch for its whole life. It chooses a tray
 * implementation at each call by probing the session bus for a StatusNotifierItem watcher.
 */
#include "ui/gtk/GtkPainter.h"

#include <gtk/gtk.h>

#include "ui/Window.h"
#include "ui/gtk/CompanionWindow.h"
#include "ui/gtk/DisplayAwake.h"
#include "ui/gtk/NotifierItemTray.h"
#include "ui/gtk/ScreenWatch.h"
#include "ui/gtk/SessionBus.h"
#include "ui/gtk/StatusIconTray.h"
#include "ui/gtk/ToplevelWindow.h"

namespace ui {
namespace {

class GtkPainter : public Painter {
 public:
  std::unique_ptr<NativeWindow> CreateNative(Window& window, Window* owner) override {
    Window* host = window.Host();
    // A host without a native window yet leaves the window to become a toplevel of its own.
    if (host && host->Native())
      return std::make_unique<CompanionWindow>(window, *host, *static_cast<ToplevelWindow*>(host->Native()));
    return std::make_unique<ToplevelWindow>(window, owner);
  }
  Rect ScreenRect() override { return PrimaryMonitorRect(); }
  void WatchScreen(std::function<void()> changed) override { m_screenWatch.Start(std::move(changed)); }
  bool Headless() const override { return false; }
  void KeepDisplayAwake(bool awake) override { m_awake.Hold(awake); }
  std::unique_ptr<TrayIcon> CreateTrayIcon(Window& owner, const std::string& tip,
                                           std::function<void()> failed) override {
    // A desktop with a StatusNotifierItem host has no XEmbed tray, or only one that
    // translates into it; an XEmbed tray host may still start after the terminal.
    GDBusConnection* bus = SessionBusIfAny();
    const bool notifierHost = bus && NameHasOwner(bus, "org.kde.StatusNotifierWatcher");
    // SessionBusIfAny gives a reference, which is dropped once the probe is done.
    if (bus) g_object_unref(bus);
    if (notifierHost) return MakeNotifierItemTray(owner, tip);
    return MakeStatusIconTray(owner, tip, std::move(failed));
  }

 private:
  DisplayAwake m_awake;
  ScreenWatch m_screenWatch;
};

}  // namespace

std::unique_ptr<Painter> OpenGtkPainter(int* argc, char*** argv) {
  // Returns null when GTK cannot open a display; otherwise GTK is ready for every window this
  // painter creates.
  if (!gtk_init_check(argc, argv)) return nullptr;
  return std::make_unique<GtkPainter>();
}

}  // namespace ui
