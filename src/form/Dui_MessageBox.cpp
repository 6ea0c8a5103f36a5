/*
 * Shows a modal message built from a layout with two texts and an icon chosen by kind, and returns
 * which button closed it. Show builds the box on the stack. It disables the owner while ShowModal
 * runs and enables it again afterwards.
 */
#include "form/Dui_MessageBox.h"

#include <glog/logging.h>

#include "ui/MainLoop.h"

namespace form {

Dui_MessageBox::Dui_MessageBox(std::string message, std::string secondText, int iconKind)
    : CDuiDialog("Dui_MessageBox", "Dui_MessageBox.xml"),
      m_message(std::move(message)),
      m_secondText(std::move(secondText)),
      m_iconKind(iconKind) {}

void Dui_MessageBox::InitWindow() {
  FindControl("lbl_tip_text")->SetText(m_message);
  FindControl("lbl_asis_text")->SetText(m_secondText);
  // Kinds 0 and 1 pick one of two icons; any other kind keeps the layout's own icon.
  if (m_iconKind == 0) FindControl("lbl_tip_pic")->SetAttribute("bkimage", "1080/退出登录提示/图标（大）---操作确认.png");
  else if (m_iconKind == 1) FindControl("lbl_tip_pic")->SetAttribute("bkimage", "1080/退出登录提示/图标（大）---操作提示.png");
}

void Dui_MessageBox::Notify(const ui::Notification& notification) {
  CDuiDialog::Notify(notification);
  if (notification.type != "click") return;
  // btn_ok closes with 1 and btn_close with 2; other clicks leave the box open.
  if (notification.sender == "btn_ok") Close(1);
  else if (notification.sender == "btn_close") Close(2);
}

int Dui_MessageBox::Show(ui::Window* owner, const std::string& message, const std::string& secondText,
                         int iconKind) {
  CHECK(ui::OnMainThread()) << "a message box runs on the main thread";
  Dui_MessageBox box(message, secondText, iconKind);
  // A box that cannot be created counts as confirmed (1).
  if (!box.Create(owner, "提示", ui::Stacking::kTopmost)) return 1;
  if (ui::CurrentPainter().Headless()) {
    LOG(INFO) << "提示:" << message << " " << secondText;
    box.Close(1);
    return 1;
  }
  box.CenterWindow();
  // Modal: the owner takes no input until the box is closed.
  if (owner) owner->SetEnabled(false);
  const int result = box.ShowModal();
  if (owner) owner->SetEnabled(true);
  return result;
}

}  // namespace form
