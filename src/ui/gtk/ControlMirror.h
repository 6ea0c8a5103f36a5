#pragma once
// A window's control tree mirrored into a GtkFixed: each control a widget at its
// computed rectangle, with its texts, images and selection. Where the fixed
// lives (a toplevel, or inside another window) is its owner's business.

#include <gtk/gtk.h>

#include <map>
#include <optional>
#include <string>

#include "ui/Geometry.h"

namespace ui {

class Control;
class Window;

class ControlMirror {
 public:
  explicit ControlMirror(Window& model);
  ~ControlMirror();
  ControlMirror(const ControlMirror&) = delete;
  ControlMirror& operator=(const ControlMirror&) = delete;

  // Held by the mirror, so it outlives a container destroyed before it.
  GtkWidget* Fixed() const { return m_fixed; }
  void SetSize(int width, int height);
  // Passes on what changed since the last sync.
  void Sync();

 private:
  struct Widgets {
    GtkWidget* background = nullptr;
    GtkWidget* content = nullptr;
    // As of the last sync.
    std::optional<Rect> placed;
    std::string drawnColor;
    std::string drawnImage;
  };

  void SyncTree(Control& control);
  void SyncControl(Control& control);
  GtkWidget* MakeContent(Control& control);
  static void UpdateContent(Control& control, GtkWidget* widget);
  static bool Syncing(gpointer widget);

  Window& m_model;
  GtkWidget* m_fixed = nullptr;
  std::map<const Control*, Widgets> m_widgets;
  bool m_syncing = false;
};

}  // namespace ui
