#pragma once
// The overlay the content frame keeps over itself, the frame's size and place.
// It draws nothing and takes no input.

#include "form/CDuiDialog.h"

namespace form {

class Dui_TransWnd : public CDuiDialog {
 public:
  Dui_TransWnd() : CDuiDialog("TransWnd", "Dui_TransWnd.xml") {}
  bool DrawsNothing() const override { return true; }

  // Over `frame`, the frame's size; shown when `show`.
  void Cover(const ui::Rect& frame, bool show);

 protected:
  bool HandleMessage(const ui::WindowMessage& message) override;
  void OnFinalMessage() override;
};

}  // namespace form
