#pragma once
// The full-screen enrolment window, in three pages: the platform's address and
// port (connect), then building, floor and room from the server's tree, then the
// device's name and position (register). The registration's reply is the
// session's business; a login hides this window. Closing it ends the program.
// Its layout follows the screen's width.

#include <memory>
#include <string>
#include <vector>

#include "dal/ApiRecords.h"
#include "form/CDuiDialog.h"
#include "form/Dui_TopButtonWnd.h"
#include "form/RegisterWndHost.h"

namespace ui {
class Combo;
class TabLayout;
}  // namespace ui

namespace form {

class Dui_RegisterWnd : public CDuiDialog {
 public:
  explicit Dui_RegisterWnd(RegisterWndHost& host) : CDuiDialog("RegisterWnd", "Dui_RegisterWnd_1080.xml"), m_host(host) {}
  ~Dui_RegisterWnd() override;
  std::string LayoutFile() const override;
  // An enrolment left open must still be readable when someone comes to it.
  bool KeepsDisplayAwake() const override { return true; }

  Dui_TopButtonWnd* TopButtons() const { return m_pTopButtonWnd.get(); }

  // Gives the current page's two spacers half of the height its text and body leave free.
  void CenterPage();
  // Over the whole of `screen`, the page centred anew.
  void CoverScreen(const ui::Rect& screen);
  // Whether a connect (discovery, link, area list) is under way.
  bool Connecting() const { return m_connecting; }

 protected:
  void InitWindow() override;
  void Notify(const ui::Notification& notification) override;
  bool HandleMessage(const ui::WindowMessage& message) override;
  void OnFinalMessage() override;

 private:
  // Page 0's connect: the page stays, with a message, when the address is not well
  // formed or the site cannot be reached; otherwise page 1 with the building list.
  // The server's answers come later (its requests may take a minute), the address
  // and the button insensitive meanwhile; an answer that comes once the window
  // is gone reaches nothing.
  void OnConnect();
  void OnConnected(bool connected, std::vector<dal::BuildingInfo> areas);
  void ShowConnecting(bool connecting);
  // Every building that has floors; its floors "1楼" … follow the choice.
  void OnBuildingSelected();
  // "未选中" and the rooms of the chosen floor.
  void OnFloorSelected();
  // Sends the registration once; the button waits for "frametab2_btn_30" to be clicked again.
  void OnRegister();
  const dal::BuildingInfo* SelectedBuilding() const;
  void AddItem(ui::Combo* combo, const std::string& text, const std::string& userData) const;

  RegisterWndHost& m_host;
  std::unique_ptr<Dui_TopButtonWnd> m_pTopButtonWnd;
  std::vector<dal::BuildingInfo> m_areaList;
  ui::TabLayout* m_pTabs = nullptr;
  ui::Combo* m_pBuildings = nullptr;
  ui::Combo* m_pFloors = nullptr;
  ui::Combo* m_pRooms = nullptr;
  bool m_connecting = false;
  std::string m_connectLabel;  // the button's text while no connect runs
};

}  // namespace form
