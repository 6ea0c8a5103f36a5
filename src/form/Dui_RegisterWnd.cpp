/*
 * Runs enrolment over a three-page tab layout. OnConnect checks the address and asks the host to
 * connect and fetch the area list; OnConnected then fills the building combo. Choosing a building
 * fills floors 1..floorNumber, and choosing a floor fills its rooms. Each programmatic selection
 * raises "itemselect", so one choice chains into the next. Host answers come back through a poster
 * and run on the main thread only while the window exists. m_connecting blocks a second connect
 * meanwhile.
 */
#include "form/Dui_RegisterWnd.h"

#include <glog/logging.h>

#include "form/Dui_MessageBox.h"
#include "payloads/JsonUtil.h"
#include "tools/TextCodec.h"
#include "tools/TextToInt.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace form {
namespace {

// Screens up to this wide get the small layout and lower list items.
constexpr int kSmallScreenWidth = 1600;
// The building drop box is this wide and one row height per listed area high; for example, 5 areas
// give "630,320".
constexpr int kBuildingDropWidth = 630;
constexpr int kBuildingDropRowHeight = 64;

// Control names of one page. kPages is indexed by the tab layout's current page, so its order must
// match the layout's pages.
struct PageParts {
  const char* textContainer;
  const char* body;
  const char* topSpacer;
  const char* bottomSpacer;
};

constexpr PageParts kPages[] = {
    {"frametab1_hlayout_text_container", "frametab1_vlayout_page", "frametab1_header_bottom_blank",
     "frametab1_hlayout_bottom"},
    {"frametab2_hlayout_text_container", "frametab2_vlayout_page", "frametab2_header_bottom_blank",
     "frametab2_hlayout_bottom"},
    {"frametab3_hlayout_text_container", "frametab3_vlayout_page", "frametab3_header_bottom_blank",
     "frametab3_hlayout_bottom"},
};

// The screen is read at each call, not cached.
bool SmallScreen() { return ui::CurrentPainter().ScreenSize().cx <= kSmallScreenWidth; }

// The user data of the selected item, or `none` when nothing is selected.
std::string SelectedData(const ui::Combo* combo, const char* none) {
  const int index = combo->CurSel();
  // Index -1, meaning nothing is selected, returns `none`.
  return index < 0 ? none : combo->Item(index)->UserData();
}

// An address to try: a host, and a port from 1 to 65535.
bool WellFormedAddress(const std::string& ip, const std::string& port) {
  std::wstring widePort;
  tools::ToWideText(port, widePort);
  int number = 0;
  // The port must parse as a whole number from 1 to 65535: "8080" passes, while "0", "70000" or
  // text that does not parse fails. The IP is only checked for being non-empty.
  return !ip.empty() && tools::TextToInt(widePort, number) && number >= 1 && number <= 65535;
}

}  // namespace

std::string Dui_RegisterWnd::LayoutFile() const {
  // Screens up to 1600 pixels wide get the 756 layout, wider ones the 1080 layout.
  return SmallScreen() ? "Dui_RegisterWnd_756.xml" : "Dui_RegisterWnd_1080.xml";
}

void Dui_RegisterWnd::InitWindow() {
  // These controls are looked up once and cached for the enrolment steps below.
  m_pTabs = Find<ui::TabLayout>("tlay_main_frame");
  m_pBuildings = Find<ui::Combo>("frametab2_cbo_20");
  m_pFloors = Find<ui::Combo>("frametab2_cbo_24");
  m_pRooms = Find<ui::Combo>("frametab2_cbo_62");
  MoveWindow(ui::CurrentPainter().ScreenRect());
  m_pTopButtonWnd = std::make_unique<Dui_TopButtonWnd>(*this, m_host);
  // Unlike the frame's top buttons, these are created with this window as their owner.
  m_pTopButtonWnd->CreateHidden(this);
}

void Dui_RegisterWnd::Notify(const ui::Notification& notification) {
  const std::string& type = notification.type;
  const std::string& sender = notification.sender;
  // The page is centred anew on first show and on every tab change.
  if (type == "windowinit" || (type == "tabselect" && sender == "tlay_main_frame")) {
    CenterPage();
  } else if (type == "click" && sender == "frametab1_btn_26") {
    OnConnect();
  } else if (type == "click" && sender == "frametab2_btn_30") {
    // The middle page's button only re-enables the register button, which OnRegister disables
    // after each send.
    FindControl("frametab3_btn_34")->SetEnabled(true);
  } else if (type == "click" && sender == "frametab3_btn_34") {
    OnRegister();
  } else if (type == "click" && sender == "frametab2_btn_28") {
    m_host.StopTcpClient();
  } else if (type == "itemselect" && sender == "frametab2_cbo_20") {
    OnBuildingSelected();
  } else if (type == "itemselect" && sender == "frametab2_cbo_24") {
    OnFloorSelected();
  }
  // The base sees every notification after the handling here.
  CDuiDialog::Notify(notification);
}

void Dui_RegisterWnd::CenterPage() {
  if (!m_pTabs) return;
  const int page = m_pTabs->CurSel();
  if (page < 0 || page >= static_cast<int>(std::size(kPages))) return;
  // The layout is updated first, so the heights measured below are current.
  UpdateLayout();
  const PageParts& parts = kPages[page];
  // For example, a client 1080 high with a text container 200 high and a body 600 high gives each
  // spacer 140.
  const int gap = (ClientRect().Height() - FindControl(parts.textContainer)->GetPos().Height() -
                   FindControl(parts.body)->GetPos().Height()) /
                  2;
  FindControl(parts.topSpacer)->SetFixedHeight(gap);
  FindControl(parts.bottomSpacer)->SetFixedHeight(gap);
}

void Dui_RegisterWnd::CoverScreen(const ui::Rect& screen) {
  MoveWindow(screen);
  CenterPage();
}

Dui_RegisterWnd::~Dui_RegisterWnd() = default;

void Dui_RegisterWnd::OnConnect() {
  // A second click while a connect is under way does nothing.
  if (Connecting()) return;
  const std::string ip = FindControl("frametab1_ipaddr")->Text();
  const std::string port = FindControl("frametab1_port")->Text();
  if (!WellFormedAddress(ip, port)) {
    Dui_MessageBox::Show(this, "请输入正确的平台地址和端口");
    return;
  }
  ShowConnecting(true);
  // The answers reach the window only through the poster: it may be gone by then.
  const auto post = PosterWhileAlive();
  // A failed connect posts OnConnected(false) at once. A successful one first asks for the area
  // list and then posts its result. `this` is used only inside posted tasks.
  m_host.ConnectServer(ip, port, [&host = m_host, post, this](bool connected) {
    if (!connected) return post([this] { OnConnected(false, {}); });
    host.AskAreaList([post, this](std::vector<dal::BuildingInfo> areas) {
      post([this, areas = std::move(areas)]() mutable { OnConnected(true, std::move(areas)); });
    });
  });
}

void Dui_RegisterWnd::ShowConnecting(bool connecting) {
  m_connecting = connecting;
  ui::Control* button = FindControl("frametab1_btn_26");
  // The label is saved when a connect starts and put back when it ends.
  if (connecting) m_connectLabel = button->Text();
  button->SetText(connecting ? "正在连接…" : m_connectLabel);
  for (const char* control : {"frametab1_btn_26", "frametab1_ipaddr", "frametab1_port"})
    FindControl(control)->SetEnabled(!connecting);
}

void Dui_RegisterWnd::OnConnected(bool connected, std::vector<dal::BuildingInfo> areas) {
  ShowConnecting(false);
  if (!connected) {
    Dui_MessageBox::Show(this, "无法连接基础平台，请稍后重试！");
    return;
  }
  // Page 1 is selected before the combos are refilled.
  m_pTabs->SelectItem(1);
  m_areaList = std::move(areas);
  m_pBuildings->RemoveAll();
  m_pFloors->RemoveAll();
  m_pRooms->RemoveAll();
  // Buildings with no floors are left out of the combo but stay in m_areaList, and they still
  // count toward the drop box height.
  for (const auto& building : m_areaList)
    if (building.floorNumber > 0) AddItem(m_pBuildings, building.buildingName, std::to_string(building.buildingId));
  m_pBuildings->SetAttribute("dropboxsize", std::to_string(kBuildingDropWidth) + "," +
                                                std::to_string(kBuildingDropRowHeight * m_areaList.size()));
  // A choice made here raises "itemselect" as a user's would: floors and rooms follow.
  if (m_pBuildings->Count() > 0) m_pBuildings->SelectItem(0);
}

// Matches the building combo's user data against the ids in m_areaList. Returns null when nothing
// is selected or when no building with floors has that id.
const dal::BuildingInfo* Dui_RegisterWnd::SelectedBuilding() const {
  const std::string id = SelectedData(m_pBuildings, "");
  for (const auto& building : m_areaList)
    if (building.floorNumber > 0 && std::to_string(building.buildingId) == id) return &building;
  return nullptr;
}

void Dui_RegisterWnd::OnBuildingSelected() {
  const dal::BuildingInfo* building = SelectedBuilding();
  if (!building) return;
  m_pFloors->RemoveAll();
  // For example, floorNumber 3 gives items with data "1", "2" and "3".
  for (int floor = 1; floor <= building->floorNumber; ++floor)
    AddItem(m_pFloors, std::to_string(floor) + "楼", std::to_string(floor));
  if (m_pFloors->Count() > 0) m_pFloors->SelectItem(0);
}

void Dui_RegisterWnd::OnFloorSelected() {
  const dal::BuildingInfo* building = SelectedBuilding();
  if (!building) return;
  // The floor is taken from the item's position, not its data: index 0 is floor 1.
  const int floor = m_pFloors->CurSel() + 1;
  m_pRooms->RemoveAll();
  // The first item, with data "0", stands for no room and is selected by default.
  AddItem(m_pRooms, "未选中", "0");
  for (const auto& floorInfo : building->buildingFloors)
    if (floorInfo.buildFloor == floor)
      for (const auto& room : floorInfo.floorRooms) AddItem(m_pRooms, room.roomName, std::to_string(room.roomId));
  m_pRooms->SelectItem(0);
}

void Dui_RegisterWnd::AddItem(ui::Combo* combo, const std::string& text, const std::string& userData) const {
  combo->AddItem(text, userData);
  // Each new item is 54 high on small screens and 64 otherwise.
  combo->Item(combo->Count() - 1)->SetFixedHeight(SmallScreen() ? 54 : 64);
}

void Dui_RegisterWnd::OnRegister() {
  payloads::RegisterInfo info;
  info.DeviceName = FindControl("frametab3_redt_20")->Text();
  if (info.DeviceName.empty()) {
    Dui_MessageBox::Show(this, "请输入设备名称");
    return;
  }
  // The button stays disabled until the middle page's button is clicked, so one click sends once.
  FindControl("frametab3_btn_34")->SetEnabled(false);
  // When a combo has nothing selected, the defaults are building "0", floor 1 and room "0".
  info.BuildingId = SelectedData(m_pBuildings, "0");
  std::wstring floor;
  tools::ToWideText(SelectedData(m_pFloors, "1"), floor);
  tools::TextToInt(floor, info.FloorNumber);
  info.RoomId = SelectedData(m_pRooms, "0");
  info.Position = FindControl("frametab3_redt_24")->Text();
  info.Ip = m_host.LocalIp();
  info.Type = m_host.TerminalType();
  // The written record is converted from the local encoding to UTF-8 before it is sent.
  m_host.SendRegistration(tools::LocalToUtf8(payloads::WriteRegisterInfo(info)));
}

bool Dui_RegisterWnd::HandleMessage(const ui::WindowMessage& message) {
  const bool buttons = m_pTopButtonWnd && m_pTopButtonWnd->IsWindow();
  switch (message.id) {
    case ui::MessageId::kShowWindow:
      // Without a top-button window, show messages are still reported as handled.
      if (!buttons) return true;
      if (message.shown) m_pTopButtonWnd->PlaceOver(GetWindowRect());
      else m_pTopButtonWnd->ShowWindow(false);
      return true;
    case ui::MessageId::kMove:
      if (buttons && IsShown()) m_pTopButtonWnd->PlaceOver(GetWindowRect());
      return true;
    case ui::MessageId::kTimer:
      // Timer messages are treated as handled with nothing done.
      return true;
    default:
      return false;
  }
}

void Dui_RegisterWnd::OnFinalMessage() {
  // Closing enrolment also closes the frame if it is still a window, then quits the main loop.
  if (ui::Window* frame = m_host.ContentFrameWindow(); frame && frame->IsWindow()) frame->Close(1);
  ui::QuitMainLoop(0);
  LOG(INFO) << "程序退出";
}

}  // namespace form
