/*
 * Connects the default screen's size and monitor signals to OnSignal, which schedules at most one
 * idle source. OnIdle clears that source's id and then calls the stored callback, so a burst of
 * signals becomes a single call on the main loop.
 */
#include "ui/gtk/ScreenWatch.h"

namespace ui {

ScreenWatch::~ScreenWatch() {
  if (m_idle) g_source_remove(m_idle);
  if (m_screen) g_signal_handlers_disconnect_by_data(m_screen, this);
}

void ScreenWatch::Start(std::function<void()> changed) {
  m_changed = std::move(changed);
  if (m_screen) return;
  m_screen = gdk_screen_get_default();
  if (!m_screen) return;
  for (const char* signal : {"size-changed", "monitors-changed"})
    g_signal_connect_swapped(m_screen, signal, G_CALLBACK(&ScreenWatch::OnSignal), this);
}

void ScreenWatch::OnSignal(gpointer self) {
  auto* watch = static_cast<ScreenWatch*>(self);
  if (!watch->m_idle) watch->m_idle = g_idle_add(&ScreenWatch::OnIdle, watch);
}

gboolean ScreenWatch::OnIdle(gpointer self) {
  auto* watch = static_cast<ScreenWatch*>(self);
  // The id is cleared before the callback, so a signal that arrives during the callback schedules
  // a fresh call.
  watch->m_idle = 0;
  if (watch->m_changed) watch->m_changed();
  return G_SOURCE_REMOVE;
}

}  // namespace ui
