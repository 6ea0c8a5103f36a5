/*
 * Runs the small minimise, mute and close window. CreateHidden makes it hidden, and PlaceOver then
 * moves it to the target's top-right corner and shows it topmost. Notify turns button events into
 * calls on the host, and HandleMessage brings the mute option back in line with the host whenever
 * the window is shown.
 */
#include "form/Dui_TopButtonWnd.h"

#include "ui/Controls.h"

namespace form {
namespace {

// A tool window with a modal frame (the original platform's numbers).

}  // namespace

bool Dui_TopButtonWnd::CreateHidden(ui::Window* owner) {
  if (!Create(owner, "顶部控制按钮")) return false;
  ShowWindow(false);
  return true;
}

void Dui_TopButtonWnd::PlaceOver(const ui::Rect& target) {
  const ui::Rect& own = GetWindowRect();
  // The window keeps its own size and its left edge sits kTopButtonsWidth left of the target's
  // right edge. For example, with target right 1920, top 0 and an own size of 90×40, the result is
  // {1830, 0, 1920, 40}.
  MoveWindow({target.right - kTopButtonsWidth, target.top, target.right - kTopButtonsWidth + own.Width(),
              target.top + own.Height()});
  SetTopmost(true);
  ShowWindow(true);
}

void Dui_TopButtonWnd::MinimizeTarget() {
  m_target.Minimize();
  m_host.SetMinimized(true);
}

void Dui_TopButtonWnd::Notify(const ui::Notification& notification) {
  const std::string& sender = notification.sender;
  if (notification.type == "click" && sender == "btn_min") {
    MinimizeTarget();
  } else if (notification.type == "click" && sender == "btn_close") {
    // A tray setting of exactly 1 turns close into minimise; any other value ends the terminal.
    if (m_host.TraySetting() == 1) MinimizeTarget();
    else m_host.EndTerminalAtOnce();
  } else if (notification.type == "selectchanged" && sender == "opt_mute") {
    m_host.SetMuted(static_cast<ui::Option*>(notification.control)->IsSelected());
  }
  // The base class sees every notification, including those handled above.
  CDuiDialog::Notify(notification);
}

bool Dui_TopButtonWnd::HandleMessage(const ui::WindowMessage& message) {
  // Only kShowWindow is answered with true.
  if (message.id != ui::MessageId::kShowWindow) return false;
  // Shown again: the pages that play now hear the mute state again.
  if (message.shown) Find<ui::Option>("opt_mute")->Selected(m_host.IsMuted());
  return true;
}

}  // namespace form
