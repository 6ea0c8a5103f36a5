/*
 * Drives the three-page terminal registration window through a recording host. The address page
 * connects through the host, the host's area list fills the building, floor and room combos on the
 * second page, and the third page sends the registration as JSON through the host. Connecting is
 * asynchronous, so each test pumps the main loop with PumpUntil until the window no longer reports
 * Connecting. The VIREO_SCREEN variable, set before the window is created, picks the layout file
 * and the item sizes.
 */
#include "form/Dui_RegisterWnd.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

#include "LogCapture.h"
#include "PumpMainThread.h"
#include "ui/MainLoop.h"
#include "ui/Controls.h"

namespace {

using testing_support::LogCapture;
using testing_support::PumpUntil;

// Records each connect address, registration body and stop; the other overrides return fixed
// values so that the window's output can be checked exactly.
class RecordingRegisterHost : public form::RegisterWndHost {
 public:
  // Answered at once, or held until Release, which answers from a thread of its
  // own as the network does.
  void ConnectServer(const std::string& ip, const std::string& port, std::function<void(bool)> connected) override {
    connects.push_back(ip + ":" + port);
    if (holding) held = std::move(connected);
    else connected(connectResult);
  }
  void Release() {
    // Takes the held callback out, leaving held empty, and runs it on a new thread that is joined
    // before returning, so the answer arrives off the main thread as a network answer would.
    std::thread([answer = std::exchange(held, nullptr), result = connectResult] { answer(result); }).join();
  }
  size_t Connects() const { return connects.size(); }
  void AskAreaList(std::function<void(std::vector<dal::BuildingInfo>)> areas) override { areas(areaList); }
  std::string LocalIp() override { return "192.0.2.7"; }
  int TerminalType() override { return 22; }
  void SendRegistration(const std::string& body) override { sent.push_back(body); }
  void StopTcpClient() override { ++stops; }
  ui::Window* ContentFrameWindow() override { return nullptr; }
  bool IsMuted() const override { return false; }
  void SetMuted(bool) override {}
  void SetMinimized(bool) override {}
  int TraySetting() const override { return 0; }
  void EndTerminalAtOnce() override {}

  bool connectResult = true;
  bool holding = false;  // a connect waits for Release
  std::function<void(bool)> held;
  std::vector<dal::BuildingInfo> areaList;
  std::vector<std::string> connects;
  std::vector<std::string> sent;
  int stops = 0;
};

// Building A (id 7) has no floors; B (id 9) has three, the second with rooms 201 and 202.
std::vector<dal::BuildingInfo> TwoBuildings() {
  dal::BuildingInfo a{7, "A", "", 0, {}};
  // Floor 1 has no rooms; floor 2 holds rooms 21 and 22, named 201 and 202.
  dal::BuildingInfo b{9, "B", "", 3, {{1, {}}, {2, {{21, "201"}, {22, "202"}}}}};
  return {a, b};
}

std::vector<std::string> Texts(const ui::Combo* combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo->Count(); ++i) texts.push_back(combo->Item(i)->Text());
  return texts;
}

class RegisterWndTest : public testing::Test {
 protected:
  void SetUp() override { Open("1920x1080"); }
  // The variable is removed so that a screen size chosen here does not reach later tests.
  void TearDown() override { unsetenv("VIREO_SCREEN"); }

  // Replaces any open window, destroying the old one, after setting the screen size the new window
  // is created for.
  void Open(const char* screen) {
    setenv("VIREO_SCREEN", screen, 1);
    ui::SetResourceFolder(std::string(VIREO_BIN_DIR) + "/skin/");
    window = std::make_unique<form::Dui_RegisterWnd>(host);
    ASSERT_TRUE(window->Create(nullptr, "终端注册窗口"));
  }
  void Click(const char* button) { window->Find<ui::Button>(button)->Activate(); }
  void Type(const char* field, const std::string& text) { window->FindControl(field)->SetText(text); }
  ui::Combo* Combo(const char* name) { return window->Find<ui::Combo>(name); }
  int Page() { return window->Find<ui::TabLayout>("tlay_main_frame")->CurSel(); }
  void Connect() {
    Type("frametab1_ipaddr", "127.0.0.1");
    Type("frametab1_port", "8080");
    Click("frametab1_btn_26");
    WaitForConnect();
  }
  // Fails the test if the answer to a connect is not handled within PumpUntil's wait.
  void WaitForConnect() { ASSERT_TRUE(PumpUntil([&] { return !window->Connecting(); })); }
  Json::Value LastSent() {
    Json::Value root;
    EXPECT_TRUE(Json::Reader().parse(host.sent.back(), root)) << host.sent.back();
    return root;
  }

  RecordingRegisterHost host;
  std::unique_ptr<form::Dui_RegisterWnd> window;
};

TEST_F(RegisterWndTest, TheAreaListsFollowTheChoices) {
  host.areaList = TwoBuildings();
  Connect();
  EXPECT_EQ(host.connects, std::vector<std::string>{"127.0.0.1:8080"});
  EXPECT_EQ(Page(), 1);
  auto* buildings = Combo("frametab2_cbo_20");
  // Building A, which has no floors, is left out of the list; each item's user data holds the
  // building id.
  ASSERT_EQ(Texts(buildings), std::vector<std::string>{"B"});
  EXPECT_EQ(buildings->Item(0)->UserData(), "9");
  EXPECT_EQ(buildings->Attribute("dropboxsize"), "630,128");
  EXPECT_EQ(Texts(Combo("frametab2_cbo_24")), (std::vector<std::string>{"1楼", "2楼", "3楼"}));
  // Until a floor is chosen, the room combo holds only its placeholder.
  EXPECT_EQ(Texts(Combo("frametab2_cbo_62")), std::vector<std::string>{"未选中"});
  // Choosing the second floor (2楼) fills in the rooms after the placeholder, each carrying its
  // room id, and leaves the placeholder selected.
  Combo("frametab2_cbo_24")->SelectItem(1);
  EXPECT_EQ(Texts(Combo("frametab2_cbo_62")), (std::vector<std::string>{"未选中", "201", "202"}));
  EXPECT_EQ(Combo("frametab2_cbo_62")->Item(2)->UserData(), "22");
  EXPECT_EQ(Combo("frametab2_cbo_62")->CurSel(), 0);
}

// Registering needs no connect: with nothing chosen, building and room go as "0" and the floor as
// the number 1. Ids travel as strings and the floor as a number, and Ip and Type come from the
// host.
TEST_F(RegisterWndTest, RegisteringSendsTheChoicesOnceUntilTheNextPage) {
  Type("frametab3_redt_20", "一号楼大厅");
  Type("frametab3_redt_24", "东侧");
  Click("frametab3_btn_34");
  ASSERT_EQ(host.sent.size(), 1u);
  Json::Value sent = LastSent();
  EXPECT_EQ(sent["BuildingId"], "0") << "nothing chosen";
  EXPECT_EQ(sent["FloorNumber"], 1);
  EXPECT_EQ(sent["RoomId"], "0");
  EXPECT_EQ(sent["DeviceName"], "一号楼大厅");
  EXPECT_EQ(sent["Position"], "东侧");
  EXPECT_EQ(sent["Ip"], "192.0.2.7");
  EXPECT_EQ(sent["Type"], 22);
  Click("frametab3_btn_34");
  EXPECT_EQ(host.sent.size(), 1u) << "disabled until the area page's next button";

  host.areaList = TwoBuildings();
  Connect();
  Combo("frametab2_cbo_24")->SelectItem(1);
  // The area page's next button moves to the third page and enables registering again.
  Click("frametab2_btn_30");
  EXPECT_EQ(Page(), 2);
  Click("frametab3_btn_34");
  ASSERT_EQ(host.sent.size(), 2u);
  sent = LastSent();
  EXPECT_EQ(sent["BuildingId"], "9");
  EXPECT_EQ(sent["FloorNumber"], 2);
  EXPECT_EQ(sent["RoomId"], "0") << "未选中";
  // Room index 1 is 201, whose id 21 is sent once the next button has been pressed again.
  Combo("frametab2_cbo_62")->SelectItem(1);
  Click("frametab2_btn_30");
  Click("frametab3_btn_34");
  EXPECT_EQ(LastSent()["RoomId"], "21");
}

TEST_F(RegisterWndTest, MalformedInputIsRefusedWithAMessage) {
  const struct {
    const char* ip;
    const char* port;
    bool tried;
  } cases[] = {{"", "80", false},       {"127.0.0.1", "", false},      {"127.0.0.1", "0", false},
               {"127.0.0.1", "65536", false}, {"127.0.0.1", "8o", false}, {"127.0.0.1", "65535", true}};
  for (const auto& c : cases) {
    LogCapture log;
    host.connects.clear();
    Type("frametab1_ipaddr", c.ip);
    Type("frametab1_port", c.port);
    Click("frametab1_btn_26");
    // Waited on even when the input is refused, so each case starts with no connect in flight.
    WaitForConnect();
    EXPECT_EQ(host.connects.size(), c.tried ? 1u : 0u) << c.ip << ":" << c.port;
    EXPECT_EQ(log.Count("请输入正确的平台地址和端口"), c.tried ? 0 : 1) << c.ip << ":" << c.port;
  }
  LogCapture log;
  // With no device name, nothing is sent and a message is logged.
  Click("frametab3_btn_34");
  EXPECT_TRUE(host.sent.empty());
  EXPECT_EQ(log.Count("请输入设备名称"), 1);
}

TEST_F(RegisterWndTest, AFailedConnectKeepsTheAddressPage) {
  host.connectResult = false;
  LogCapture log;
  Connect();
  // A failed answer shows its message and leaves the window on the address page.
  EXPECT_EQ(log.Count("无法连接基础平台，请稍后重试！"), 1);
  EXPECT_EQ(Page(), 0);
}

// The server's requests may take a minute: the main thread answers meanwhile, and
// the address and the button take no input until the answer.
TEST_F(RegisterWndTest, TheConnectHoldsNoThreadAndTheAddressIsInsensitive) {
  host.holding = true;
  host.areaList = TwoBuildings();
  Type("frametab1_ipaddr", "127.0.0.1");
  Type("frametab1_port", "8080");
  Click("frametab1_btn_26");
  ASSERT_TRUE(window->Connecting()) << "the click returned while the server is asked";
  // The connect reaches the host from the main loop, after the click has returned.
  ASSERT_TRUE(PumpUntil([&] { return host.Connects() == 1; }));
  auto* button = window->FindControl("frametab1_btn_26");
  EXPECT_EQ(button->Text(), "正在连接…");
  for (const char* control : {"frametab1_btn_26", "frametab1_ipaddr", "frametab1_port"})
    EXPECT_FALSE(window->FindControl(control)->IsEnabled()) << control;
  // The button is disabled, so this click must start no second connect.
  Click("frametab1_btn_26");
  std::atomic<bool> answered{false};
  // A task posted from another thread runs while the connect is held, showing that the main loop
  // is still free.
  std::thread([&] { ui::PostToMainThread([&] { answered = true; }); }).join();
  EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, std::chrono::seconds(5)));
  host.Release();
  WaitForConnect();
  EXPECT_EQ(host.Connects(), 1u) << "a second click while connecting asks nothing";
  EXPECT_EQ(Page(), 1);
  EXPECT_EQ(Texts(Combo("frametab2_cbo_20")), std::vector<std::string>{"B"});
  EXPECT_NE(button->Text(), "正在连接…");
  EXPECT_TRUE(button->IsEnabled());
}

// A window closed while its connect runs does not wait for it; the late answer
// (here a failure, whose box a live window shows) reaches nothing.
TEST_F(RegisterWndTest, AWindowClosedDuringAConnectIgnoresItsAnswer) {
  host.holding = true;
  host.connectResult = false;
  LogCapture log;
  Type("frametab1_ipaddr", "127.0.0.1");
  Type("frametab1_port", "8080");
  Click("frametab1_btn_26");
  ASSERT_TRUE(PumpUntil([&] { return host.Connects() == 1; }));
  // The window goes before its failed answer arrives.
  window.reset();
  host.Release();
  bool marked = false;
  // Posted after the answer's post, so once this runs, the answer has been handled too.
  ui::PostToMainThread([&] { marked = true; });  // after the answer's post
  ASSERT_TRUE(PumpUntil([&] { return marked; }));
  EXPECT_EQ(log.Count("无法连接基础平台，请稍后重试！"), 0);
}

TEST_F(RegisterWndTest, TheBackButtonDropsTheLink) {
  Connect();
  // Going back from the area page stops the TCP client once and returns to the address page.
  Click("frametab2_btn_28");
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(Page(), 0);
}

// The page's text (160) and body (420) leave the rest of 1080 to the two spacers.
TEST_F(RegisterWndTest, EachPageIsCentredVertically) {
  for (const int page : {0, 1, 2}) {
    window->Find<ui::TabLayout>("tlay_main_frame")->SelectItem(page);
    const std::string prefix = "frametab" + std::to_string(page + 1);
    // (1080 − 160 − 420) / 2 = 250 for each spacer, on every page.
    EXPECT_EQ(window->FindControl(prefix + "_header_bottom_blank")->FixedHeight(), 250) << page;
    EXPECT_EQ(window->FindControl(prefix + "_hlayout_bottom")->FixedHeight(), 250) << page;
  }
}

TEST_F(RegisterWndTest, ItsTopButtonsShowAndHideWithIt) {
  form::Dui_TopButtonWnd* buttons = window->TopButtons();
  ASSERT_TRUE(buttons && buttons->IsWindow());
  EXPECT_FALSE(buttons->IsShown());
  window->ShowWindow(true);
  EXPECT_TRUE(buttons->IsShown());
  // The top buttons sit at the screen's top-right corner, their width in from the 1920 edge.
  EXPECT_EQ(buttons->GetWindowRect().left, 1920 - form::kTopButtonsWidth);
  EXPECT_EQ(buttons->GetWindowRect().top, 0);
  window->ShowWindow(false);
  EXPECT_FALSE(buttons->IsShown());
}

TEST_F(RegisterWndTest, TheLayoutAndItemHeightFollowTheScreenWidth) {
  // 1600x900 picks the 756 layout with 54-pixel items, and 1920x1080 the 1080 layout with 64-pixel
  // items; each round opens a new window and connects it afresh.
  for (const auto& [screen, layout, itemHeight] :
       {std::tuple{"1600x900", "Dui_RegisterWnd_756.xml", 54}, {"1920x1080", "Dui_RegisterWnd_1080.xml", 64}}) {
    Open(screen);
    EXPECT_EQ(window->LayoutFile(), layout) << screen;
    host.areaList = TwoBuildings();
    Connect();
    EXPECT_EQ(Combo("frametab2_cbo_24")->Item(0)->FixedHeight(), itemHeight) << screen;
  }
}

}  // namespace
