#include "ui/gtk/ToplevelWindow.h"

#include <gdk/gdkx.h>

#include "ui/Window.h"

namespace ui {

namespace {

// The primary monitor, else the first; nullptr without one.
GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  return monitor;
}

// Full screen on the primary monitor, not on whichever the window was last on.
void FullscreenOnPrimary(GtkWindow* window) {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* primary = PrimaryMonitor();
  for (int number = 0; display && primary && number < gdk_display_get_n_monitors(display); ++number) {
    if (gdk_display_get_monitor(display, number) != primary) continue;
    gtk_window_fullscreen_on_monitor(window, gdk_display_get_default_screen(display), number);
    return;
  }
  gtk_window_fullscreen(window);
}

}  // namespace

Rect PrimaryMonitorRect() {
  GdkMonitor* monitor = PrimaryMonitor();
  if (!monitor) return Rect{0, 0, 1920, 1080};
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);
  return Rect{geometry.x, geometry.y, geometry.x + geometry.width, geometry.y + geometry.height};
}

ToplevelWindow::ToplevelWindow(Window& model, Window* owner) : m_model(model), m_mirror(model) {
  m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(m_window), model.Title().c_str());
  gtk_window_set_decorated(GTK_WINDOW(m_window), FALSE);
  if (owner && owner->Native()) {
    auto* ownerNative = static_cast<ToplevelWindow*>(owner->Native());
    gtk_window_set_transient_for(GTK_WINDOW(m_window), GTK_WINDOW(ownerNative->m_window));
  }
  m_overlay = gtk_overlay_new();
  gtk_container_add(GTK_CONTAINER(m_window), m_overlay);
  gtk_container_add(GTK_CONTAINER(m_overlay), m_mirror.Fixed());
  gtk_widget_show(m_overlay);
  if (model.DrawsNothing()) {
    // Empty shapes: nothing drawn, every click passes through (no compositor is needed).
    cairo_region_t* empty = cairo_region_create();
    gtk_widget_shape_combine_region(m_window, empty);
    gtk_widget_input_shape_combine_region(m_window, empty);
    cairo_region_destroy(empty);
  }
  // A press that no control takes reaches the window: on the caption band it drags it.
  gtk_widget_add_events(m_window, GDK_BUTTON_PRESS_MASK);
  g_signal_connect(m_window, "button-press-event", G_CALLBACK(&ToplevelWindow::OnPress), this);
  g_signal_connect(m_window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                     static_cast<Window*>(data)->Close(0);
                     return TRUE;
                   }),
                   &m_model);
}

ToplevelWindow::~ToplevelWindow() { gtk_widget_destroy(m_window); }

void ToplevelWindow::SetVisible(bool visible) {
  if (visible) gtk_widget_show(m_window);
  else gtk_widget_hide(m_window);
}

// Compositors place toplevels as they like (Wayland ignores positions, panels
// push windows down): a window over the whole monitor asks to be full screen,
// which every session honours and which covers the desktop's panels.
void ToplevelWindow::SetGeometry(const Rect& rect) {
  m_mirror.SetSize(rect.Width(), rect.Height());
  const bool fullscreen = rect == PrimaryMonitorRect();
  if (fullscreen) FullscreenOnPrimary(GTK_WINDOW(m_window));
  else if (m_fullscreen) gtk_window_unfullscreen(GTK_WINDOW(m_window));
  m_fullscreen = fullscreen;
  // Placed all the same: an X session without a window manager honours only this.
  gtk_window_move(GTK_WINDOW(m_window), rect.left, rect.top);
  gtk_window_resize(GTK_WINDOW(m_window), std::max(1, rect.Width()), std::max(1, rect.Height()));
}

void ToplevelWindow::SetEnabled(bool enabled) { gtk_widget_set_sensitive(m_window, enabled); }
void ToplevelWindow::SetTopmost(bool topmost) { gtk_window_set_keep_above(GTK_WINDOW(m_window), topmost); }

void ToplevelWindow::SetMinimized(bool minimized) {
  if (minimized) {
    m_iconified = true;
    gtk_window_iconify(GTK_WINDOW(m_window));
    return;
  }
  const bool askedIconified = m_iconified;
  m_iconified = false;
  GdkWindow* window = gtk_widget_get_window(m_window);
  if (GDK_IS_X11_DISPLAY(gtk_widget_get_display(m_window))) {
    // Deiconifying a window that is not iconified raises it: over the top bar, say.
    if (window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_ICONIFIED))
      gtk_window_deiconify(GTK_WINDOW(m_window));
    return;
  }
  // Wayland neither reports a minimised window nor has a request to bring one
  // back; a window mapped anew shows again.
  if (askedIconified && gtk_widget_get_visible(m_window)) {
    gtk_widget_hide(m_window);
    gtk_widget_show(m_window);
  }
}

void ToplevelWindow::AddCompanion(GtkWidget* companion, bool passThrough) {
  gtk_widget_set_halign(companion, GTK_ALIGN_START);
  gtk_widget_set_valign(companion, GTK_ALIGN_START);
  gtk_overlay_add_overlay(GTK_OVERLAY(m_overlay), companion);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(m_overlay), companion, passThrough);
}

gboolean ToplevelWindow::OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
  // In window coordinates: the press may come from a control's own drawing area.
  int originX = 0, originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(widget), &originX, &originY);
  auto* self = static_cast<ToplevelWindow*>(data);
  const int x = static_cast<int>(event->x_root) - originX, y = static_cast<int>(event->y_root) - originY;
  if (!self->m_model.IsCaptionAt(x, y)) return FALSE;
  gtk_window_begin_move_drag(GTK_WINDOW(widget), event->button, static_cast<int>(event->x_root),
                             static_cast<int>(event->y_root), event->time);
  return TRUE;
}

}  // namespace ui
