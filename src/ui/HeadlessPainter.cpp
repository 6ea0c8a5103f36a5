/*
 * Provides a Painter that draws nothing and is the process-wide painter until SetPainter replaces
 * it. Each native window it creates ignores every call, and its screen size comes from the
 * environment.
 */
#include <cstdlib>

#include "ui/Painter.h"

namespace ui {
namespace {

class HeadlessWindow : public NativeWindow {
 public:
  void SetVisible(bool) override {}
  void SetGeometry(const Rect&) override {}
  void SetMinimized(bool) override {}
  void SetEnabled(bool) override {}
  void SetTopmost(bool) override {}
  void Sync() override {}
  // Headless windows have nowhere to put child views.
  void* ChildContainer() override { return nullptr; }
};

class HeadlessPainter : public Painter {
 public:
  std::unique_ptr<NativeWindow> CreateNative(Window&, Window*) override { return std::make_unique<HeadlessWindow>(); }
  Rect ScreenRect() override {
    // Expects "WxH", e.g. "1280x720" gives {0,0,1280,720}. A value without 'x', or with a
    // non-positive or non-numeric side, falls back to the default.
    const char* configured = std::getenv("VIREO_SCREEN");
    if (configured) {
      const std::string text(configured);
      const auto x = text.find('x');
      if (x != std::string::npos) {
        const Size size{std::atoi(text.substr(0, x).c_str()), std::atoi(text.substr(x + 1).c_str())};
        if (size.cx > 0 && size.cy > 0) return Rect{0, 0, size.cx, size.cy};
      }
    }
    return Rect{0, 0, 1920, 1080};
  }
  // The screen of a headless terminal never changes.
  void WatchScreen(std::function<void()>) override {}
  bool Headless() const override { return true; }
  void KeepDisplayAwake(bool) override {}
  std::unique_ptr<TrayIcon> CreateTrayIcon(Window&, const std::string&, std::function<void()> failed) override {
    // Reports failure at once, inside the call, and never gives an icon.
    failed();
    return nullptr;
  }
};

// Created on first use. SetPainter assigns through this same reference, which destroys the
// previous painter.
std::unique_ptr<Painter>& Current() {
  static std::unique_ptr<Painter> painter = MakeHeadlessPainter();
  return painter;
}

}  // namespace

std::unique_ptr<Painter> MakeHeadlessPainter() { return std::make_unique<HeadlessPainter>(); }

Painter& CurrentPainter() { return *Current(); }

void SetPainter(std::unique_ptr<Painter> painter) { Current() = std::move(painter); }

}  // namespace ui
