#pragma once
// The overlay the content frame keeps over itself, the frame's size and place.
// It draws nothing and takes no input.

#include "form/CDuiDialog.h"

namespace form {

class Dui_TransWnd : public CDuiDialog {
 public:
  explicit Dui_TransWnd(ui::Window& frame) : CDuiDialog("TransWnd", "Dui_TransWnd.xml"), m_frame(frame) {}
  bool DrawsNothing() const override { return true; }
  ui::Window* Host() const override { return &m_frame; }

  // Over `frame`, the frame's size; shown when `show`.
  void Cover(const ui::Rect& frame, bool show);

 protected:
  void OnFinalMessage() override;

 private:
  ui::Window& m_frame;
};

}  // namespace form
