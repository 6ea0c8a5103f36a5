/*
 * Provides the native side of a window drawn inside its host's toplevel window. A mirror built
 * from the model supplies a fixed widget, which is added to the host as a companion. Screen
 * geometry is turned into margins measured from the host's model rectangle.
 */
#include "ui/gtk/CompanionWindow.h"

#include <algorithm>

#include "ui/Window.h"
#include "ui/gtk/ToplevelWindow.h"

namespace ui {

CompanionWindow::CompanionWindow(Window& model, Window& host, ToplevelWindow& hostNative)
    : m_host(host), m_mirror(model) {
  // Starts hidden, so the companion appears only after SetVisible(true).
  gtk_widget_hide(m_mirror.Fixed());
  hostNative.AddCompanion(m_mirror.Fixed(), model.DrawsNothing());
}

void CompanionWindow::SetVisible(bool visible) { gtk_widget_set_visible(m_mirror.Fixed(), visible); }

void CompanionWindow::SetGeometry(const Rect& rect) {
  const Rect& host = m_host.GetWindowRect();
  // Margins are offsets from the host, floored at 0, so a companion above or left of the host is
  // pinned to its edge. Example: host at (100,100) and rectangle at (150,120) give margins 50 and
  // 20.
  gtk_widget_set_margin_start(m_mirror.Fixed(), std::max(0, rect.left - host.left));
  gtk_widget_set_margin_top(m_mirror.Fixed(), std::max(0, rect.top - host.top));
  m_mirror.SetSize(rect.Width(), rect.Height());
}

// An insensitive widget takes no input.
void CompanionWindow::SetEnabled(bool enabled) { gtk_widget_set_sensitive(m_mirror.Fixed(), enabled); }

}  // namespace ui
