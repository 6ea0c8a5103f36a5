#pragma once
// Keeps the display on while the terminal shows: on an X server the screen
// saver suspended and the monitor kept powered (asserted again every minute,
// since other clients may change both), and on a desktop session an idle
// inhibitor on the session bus, taken again when the service comes back. Each
// time the terminal comes into sight, GNOME's overview is left for it.

#include <gio/gio.h>

#include <map>
#include <memory>
#include <string>

namespace ui {

class DisplayAwake {
 public:
  // Learns which ways this session has; each missing one is logged once.
  DisplayAwake();
  ~DisplayAwake();
  DisplayAwake(const DisplayAwake&) = delete;
  DisplayAwake& operator=(const DisplayAwake&) = delete;

  // Main thread.
  void Hold(bool awake);

 private:
  struct Inhibitor;
  static gboolean OnMinute(gpointer data);
  void AssertX11() const;
  void TakeInhibit(Inhibitor& inhibitor);
  void ReleaseInhibit(Inhibitor& inhibitor);

  bool m_holding = false;
  void* m_xDisplay = nullptr;  // the X display, when the session has one with the saver extension
  bool m_dpms = false;
  guint m_minuteTimer = 0;
  GDBusConnection* m_bus = nullptr;
  std::map<std::string, std::unique_ptr<Inhibitor>> m_inhibitors;  // by service name
};

}  // namespace ui
