#pragma once
// A window of its own for the compositor: a GtkWindow holding an overlay, whose
// main child is the window's controls and whose other children are the
// companion windows drawn inside it.

#include <gtk/gtk.h>

#include "ui/Painter.h"
#include "ui/gtk/ControlMirror.h"

namespace ui {

class ToplevelWindow : public NativeWindow {
 public:
  ToplevelWindow(Window& model, Window* owner);
  ~ToplevelWindow() override;

  void SetVisible(bool visible) override;
  void SetGeometry(const Rect& screenRect) override;
  void SetMinimized(bool minimized) override;
  void SetEnabled(bool enabled) override;
  void SetTopmost(bool topmost) override;
  void Sync() override { m_mirror.Sync(); }
  void* ChildContainer() override { return m_mirror.Fixed(); }

  // A companion's controls above this window's; `passThrough` lets input reach what lies below.
  void AddCompanion(GtkWidget* companion, bool passThrough);
  GtkWidget* Widget() const { return m_window; }

 private:
  static gboolean OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data);

  Window& m_model;
  ControlMirror m_mirror;
  GtkWidget* m_window = nullptr;
  GtkWidget* m_overlay = nullptr;
  bool m_fullscreen = false;
  // Asked to iconify and not brought back since: not every backend reports the state.
  bool m_iconified = false;
};

// The primary monitor's rectangle; 1920x1080 at the origin when there is none.
Rect PrimaryMonitorRect();

}  // namespace ui
