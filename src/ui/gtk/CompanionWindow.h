#pragma once
// A window drawn inside its host's toplevel rather than as one of its own: it
// is placed in screen coordinates like any window and shows, moves and
// minimises with its host. No compositor places it, lists it in a task switcher
// or lets a user close it on its own.

#include "ui/Painter.h"
#include "ui/gtk/ControlMirror.h"

namespace ui {

class ToplevelWindow;

class CompanionWindow : public NativeWindow {
 public:
  CompanionWindow(Window& model, Window& host, ToplevelWindow& hostNative);

  void SetVisible(bool visible) override;
  void SetGeometry(const Rect& screenRect) override;
  void SetMinimized(bool) override {}
  void SetEnabled(bool enabled) override;
  void SetTopmost(bool) override {}
  void Sync() override { m_mirror.Sync(); }
  void* ChildContainer() override { return m_mirror.Fixed(); }

 private:
  Window& m_host;
  ControlMirror m_mirror;
};

}  // namespace ui
