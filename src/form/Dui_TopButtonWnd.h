#pragma once
// The small window of minimise, mute and close buttons at the top-right corner
// of the window it acts on (the content frame or the registration window). That
// window places, shows and hides it with itself.

#include "form/CDuiDialog.h"
#include "form/TopButtonHost.h"

namespace form {

// The buttons' width: they sit this far left of the target's right edge.
inline constexpr int kTopButtonsWidth = 90;

class Dui_TopButtonWnd : public CDuiDialog {
 public:
  Dui_TopButtonWnd(ui::Window& target, TopButtonHost& host)
      : CDuiDialog("DuiTopButtonWnd", "Dui_TopButtion.xml"), m_target(target), m_host(host) {}

  // Its native window, hidden, owned by `owner` (or by nobody).
  bool CreateHidden(ui::Window* owner);
  // Drawn inside the window it acts on.
  ui::Window* Host() const override { return &m_target; }
  // At the target's top-right corner, shown.
  void PlaceOver(const ui::Rect& target);

 protected:
  void Notify(const ui::Notification& notification) override;
  bool HandleMessage(const ui::WindowMessage& message) override;

 private:
  void MinimizeTarget();

  ui::Window& m_target;
  TopButtonHost& m_host;
};

}  // namespace form
