#pragma once
// Tells its owner, on the main thread, that the monitors changed: a size, a
// position, one plugged in or out. A burst of the screen's signals (its size,
// its monitors) becomes one call.

#include <gtk/gtk.h>

#include <functional>

namespace ui {

class ScreenWatch {
 public:
  ScreenWatch() = default;
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // The signals are connected at the first call; a later call replaces `changed`.
  void Start(std::function<void()> changed);

 private:
  static void OnSignal(gpointer self);
  static gboolean OnIdle(gpointer self);

  std::function<void()> m_changed;
  GdkScreen* m_screen = nullptr;
  guint m_idle = 0;
};

}  // namespace ui
