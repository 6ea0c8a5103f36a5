/*
 * Cover puts the overlay on the frame's rectangle, topmost, and shows it only on request.
 */
#include "form/Dui_TransWnd.h"

#include <glog/logging.h>

namespace form {

void Dui_TransWnd::Cover(const ui::Rect& frame, bool show) {
  MoveWindow(frame);
  SetTopmost(true);
  if (show) ShowWindow(true);
}

void Dui_TransWnd::OnFinalMessage() { LOG(INFO) << "关闭透明窗口"; }

}  // namespace form
