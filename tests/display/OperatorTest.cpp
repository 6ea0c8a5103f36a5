// An operator at the screen: a window manager and a tray host run (with-desktop),
// xdotool clicks and types into the real windows, the terminal talks to the
// reference server on loopback.

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <regex>
#include <thread>

#include "BusStandIn.h"
#include "LogCapture.h"
#include "PumpMainThread.h"
#include "ReferenceServer.h"
#include "TestTerminal.h"
#include "WaitFor.h"
#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"
#include "form/Dui_RegisterWnd.h"
#include "payloads/JsonUtil.h"
#include "socket/MessageIds.h"
#include "system/NetworkTables.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogCapture;
using testing_support::PumpUntil;
using testing_support::ReferenceServer;
using Terminal = testing_support::TestTerminal;

// Runs a shell command and answers what it printed, without the last line feed.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  char line[256];
  while (pipe && fgets(line, sizeof line, pipe)) output += line;
  if (pipe) pclose(pipe);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// xdotool bounded: a --sync search for a window that never shows fails the test
// after a minute instead of hanging it.
std::string XdotoolCommand(const std::string& args) { return "timeout 60 xdotool " + args; }

std::string RunXdotool(const std::string& args) { return RunCommand(XdotoolCommand(args)); }

// The same from the main thread, which keeps serving GTK and the terminal's bus meanwhile.
std::string Command(const std::string& command) {
  std::string output;
  std::atomic<bool> done{false};
  std::thread runner([&] {
    output = RunCommand(command);
    done = true;
  });
  PumpUntil([&] { return done.load(); });
  runner.join();
  return output;
}

std::string Xdotool(const std::string& args) { return Command(XdotoolCommand(args)); }

// The X window of a shown window, by its title.
std::string WindowId(const std::string& title) {
  return Xdotool("search --sync --onlyvisible --name '^" + title + "$' | head -n 1");
}

void Draw() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

// Mouse buttons as xdotool numbers them.
constexpr int kLeftButton = 1;
constexpr int kWheelDown = 5;

// A click at the middle of a control, where the window shows it now. `windowId`
// is the X window of the control's window or, for a companion, of its host.
void Click(const std::string& windowId, ui::Control* control, int button = kLeftButton) {
  ui::Window* window = control->GetWindow();
  window->UpdateLayout();
  Draw();
  const ui::Rect& pos = control->GetPos();
  int x = (pos.left + pos.right) / 2, y = (pos.top + pos.bottom) / 2;
  if (const ui::Window* host = window->Host()) {
    x += window->GetWindowRect().left - host->GetWindowRect().left;
    y += window->GetWindowRect().top - host->GetWindowRect().top;
  }
  Xdotool("mousemove --sync --window " + windowId + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
          std::to_string(button));
}

// Keyboard text: xdotool types a character outside the keyboard map by remapping
// a key for a moment, which a client may read too late; typed texts here keep to
// the map (ASCII).
void TypeInto(const std::string& windowId, ui::Control* field, const std::string& text) {
  Click(windowId, field);
  Draw();  // the click's focus change before the first key
  Xdotool("key --clearmodifiers ctrl+a BackSpace");
  Xdotool("type --delay 30 '" + text + "'");
  ASSERT_TRUE(PumpUntil([&] { return field->Text() == text; }, std::chrono::seconds(10))) << field->Name();
}

GtkWindow* GtkWindowOf(ui::Window& window) {
  return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(window.Native()->ChildContainer())));
}

bool Iconified(ui::Window& window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(window)));
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED);
}

// A screenshot of the window into the test output; false when it shows one colour only.
bool Screenshot(ui::Window& window, const std::string& name) {
  const fs::path folder = fs::path(VIREO_SCREENSHOT_DIR);
  fs::create_directories(folder);
  const ui::Rect& rect = window.GetWindowRect();
  GdkPixbuf* shot =
      gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.left, rect.top, rect.Width(), rect.Height());
  if (!shot) return false;
  gdk_pixbuf_save(shot, (folder / (name + ".png")).c_str(), "png", nullptr, nullptr);
  const guchar* pixels = gdk_pixbuf_get_pixels(shot);
  const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
  bool varied = false;
  for (int y = 0; y < gdk_pixbuf_get_height(shot) && !varied; y += 4)
    for (int x = 0; x < gdk_pixbuf_get_width(shot) && !varied; x += 4)
      varied = std::memcmp(pixels + y * stride + x * channels, pixels, 3) != 0;
  g_object_unref(shot);
  return varied;
}

// The scrolled list of the window's open drop-down, or nullptr.
GtkWidget* ShownDropDown(ui::Window& window) {
  GtkWidget* found = nullptr;
  gtk_container_forall(GTK_CONTAINER(GtkWindowOf(window)), [](GtkWidget* child, gpointer data) {
    if (GTK_IS_POPOVER(child) && gtk_widget_get_mapped(child))
      *static_cast<GtkWidget**>(data) = gtk_bin_get_child(GTK_BIN(child));
  }, &found);
  return found;
}

std::vector<int> RowHeights(GtkWidget* scroller) {
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(scroller));
  GtkWidget* list = GTK_IS_VIEWPORT(viewport) ? gtk_bin_get_child(GTK_BIN(viewport)) : viewport;
  std::vector<int> heights;
  GList* rows = gtk_container_get_children(GTK_CONTAINER(list));
  for (GList* row = rows; row; row = row->next) heights.push_back(gtk_widget_get_allocated_height(GTK_WIDGET(row->data)));
  g_list_free(rows);
  return heights;
}

// The combo box an accessibility tool finds in a window by the text it shows.
AtkObject* AccessibleCombo(AtkObject* node, const std::string& text, int depth = 0) {
  if (atk_object_get_role(node) == ATK_ROLE_COMBO_BOX && text == (atk_object_get_name(node) ?: "")) return node;
  if (depth > 30) return nullptr;
  for (int i = 0; i < atk_object_get_n_accessible_children(node); ++i) {
    AtkObject* child = atk_object_ref_accessible_child(node, i);
    if (!child) continue;
    AtkObject* found = AccessibleCombo(child, text, depth + 1);
    g_object_unref(child);
    if (found) return found;
  }
  return nullptr;
}

bool HasState(AtkObject* accessible, AtkStateType state) {
  AtkStateSet* states = atk_object_ref_state_set(accessible);
  const bool has = atk_state_set_contains_state(states, state);
  g_object_unref(states);
  return has;
}

// A combo box's items as a tool reads them: the role and name of each item of its list.
std::vector<std::string> AccessibleItems(AtkObject* combo) {
  std::vector<std::string> items;
  if (atk_object_get_n_accessible_children(combo) != 1) return items;
  AtkObject* list = atk_object_ref_accessible_child(combo, 0);
  for (int i = 0; i < atk_object_get_n_accessible_children(list); ++i) {
    AtkObject* item = atk_object_ref_accessible_child(list, i);
    items.push_back(std::string(atk_role_get_name(atk_object_get_role(item))) + " " + (atk_object_get_name(item) ?: ""));
    g_object_unref(item);
  }
  g_object_unref(list);
  return items;
}

// Clicks the message box's ok button once it shows, from a thread of its own:
// the box runs a modal loop inside the click that opened it.
class MessageBoxCloser {
 public:
  // Filters stay for the process: the filter holds what it writes, and a later
  // test's closer is not reached through an earlier one that is gone.
  MessageBoxCloser() : m_seen(std::make_shared<Seen>()) {
    ui::AddMessageFilter([seen = m_seen](ui::Window& window, const ui::WindowMessage& message) {
      if (window.ClassName() == "Dui_MessageBox" && message.id == ui::MessageId::kShowWindow && message.shown) {
        std::lock_guard<std::mutex> guard(seen->lock);
        if (seen->watching) seen->box = &window;
      }
      return false;
    });
  }
  // Starts watching for a box over `owner`; its screenshot is saved under `name`.
  void Expect(ui::Window& owner, const std::string& name) {
    m_owner = &owner;
    m_thread = std::thread([this, name] {
      ui::Window* box = nullptr;
      for (int wait = 0; !box && wait < 1200; ++wait) {  // a minute; the test fails without a box
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard<std::mutex> guard(m_seen->lock);
        box = m_seen->box;
      }
      if (!box) return;
      const std::string id = RunXdotool("search --sync --onlyvisible --name '^提示$' | head -n 1");
      std::this_thread::sleep_for(std::chrono::milliseconds(700));  // drawn
      std::atomic<bool> shot{false};
      ui::PostToMainThread([&] {
        ownerDisabled = box->Native() && !m_owner->IsEnabled();
        screenshotVaried = Screenshot(*box, name);
        okCenter = box->FindControl("btn_ok")->GetPos();
        shot = true;
      });
      while (!shot) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Dragged by its caption band first. The window manager takes the move over
      // once the terminal has read the press: nudge the pointer until the box
      // follows, then take it 120, 80 pixels from where it was pressed.
      const auto position = [](const std::string& shell) {
        return std::pair{std::atoi(shell.c_str() + shell.find("X=") + 2),
                         std::atoi(shell.c_str() + shell.find("Y=") + 2)};
      };
      const auto origin = [&] { return position(RunXdotool("getwindowgeometry --shell " + id)); };
      const auto before = origin();
      RunXdotool("mousemove --sync --window " + id + " 100 24 mousedown 1");
      const auto pressedAt = position(RunXdotool("getmouselocation --shell"));
      for (int nudge = 0; nudge < 40 && origin() == before; ++nudge) {
        RunXdotool("mousemove_relative --sync 1 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      RunXdotool("mousemove --sync " + std::to_string(pressedAt.first + 120) + " " +
                 std::to_string(pressedAt.second + 80));
      const std::pair target{before.first + 120, before.second + 80};
      for (int wait = 0; wait < 100 && origin() != target; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      RunXdotool("mouseup 1");
      const auto after = origin();
      draggedBy = {after.first - before.first, after.second - before.second};
      RunXdotool("mousemove --sync --window " + id + " " + std::to_string((okCenter.left + okCenter.right) / 2) +
                 " " + std::to_string((okCenter.top + okCenter.bottom) / 2) + " click 1");
    });
  }
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }
  ~MessageBoxCloser() {
    Join();
    std::lock_guard<std::mutex> guard(m_seen->lock);
    m_seen->watching = false;
  }

  std::atomic<bool> screenshotVaried{false};
  std::atomic<bool> ownerDisabled{false};
  std::pair<int, int> draggedBy;  // read after Join

 private:
  struct Seen {
    std::mutex lock;
    bool watching = true;
    ui::Window* box = nullptr;
  };
  std::shared_ptr<Seen> m_seen;
  ui::Window* m_owner = nullptr;
  ui::Rect okCenter;
  std::thread m_thread;
};

TEST(Operator, EnrolsATerminalOnTheScreen) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  Terminal terminal("[Version]\ntype=22\n");
  terminal.app->Init();
  form::Dui_RegisterWnd* window = terminal.app->RegisterWnd();
  ASSERT_TRUE(window->IsShown());
  const std::string id = WindowId("终端注册窗口");
  ASSERT_FALSE(id.empty());
  Draw();
  EXPECT_TRUE(Screenshot(*window, "operator_register_page1"));

  // A port where nothing listens first: the box, and the page stays.
  MessageBoxCloser closer;
  closer.Expect(*window, "operator_message_box");
  TypeInto(id, window->FindControl("frametab1_ipaddr"), "127.0.0.1");
  TypeInto(id, window->FindControl("frametab1_port"), "1");
  Click(id, window->FindControl("frametab1_btn_26"));
  closer.Join();
  EXPECT_TRUE(closer.screenshotVaried);
  EXPECT_TRUE(closer.ownerDisabled) << "the owner takes no input while the box runs";
  EXPECT_TRUE(window->IsEnabled());
  EXPECT_EQ(closer.draggedBy, (std::pair{120, 80})) << "dragged by its caption";
  EXPECT_EQ(log.Count("无法连接基础平台，请稍后重试！"), 0) << "shown on a display, not logged";
  auto* tabs = window->Find<ui::TabLayout>("tlay_main_frame");
  EXPECT_EQ(tabs->CurSel(), 0);

  TypeInto(id, window->FindControl("frametab1_port"), std::to_string(server.WebPort()));
  Click(id, window->FindControl("frametab1_btn_26"));
  ASSERT_TRUE(PumpUntil([&] { return tabs->CurSel() == 1; }));
  auto* buildings = window->Find<ui::Combo>("frametab2_cbo_20");
  ASSERT_EQ(buildings->Count(), 2);
  // The mouse wheel over a combo box steps through its items.
  Click(id, buildings, kWheelDown);
  ASSERT_TRUE(PumpUntil([&] { return buildings->CurSel() == 1; }));
  // To accessibility tools a combo box, collapsed, its buildings as items.
  AtkObject* combo = AccessibleCombo(gtk_widget_get_accessible(GTK_WIDGET(GtkWindowOf(*window))), buildings->Text());
  ASSERT_NE(combo, nullptr) << "no combo box showing " << buildings->Text();
  EXPECT_TRUE(HasState(combo, ATK_STATE_EXPANDABLE));
  EXPECT_FALSE(HasState(combo, ATK_STATE_EXPANDED));
  EXPECT_EQ(AccessibleItems(combo), (std::vector<std::string>{"list item " + buildings->Item(0)->Text(),
                                                              "list item " + buildings->Item(1)->Text()}));
  // Its drop-down as the layout sizes it: 630 wide, 64 for each building, rows 64 high.
  Click(id, buildings);
  GtkWidget* drop = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (drop = ShownDropDown(*window)) != nullptr; }, std::chrono::seconds(10)));
  EXPECT_TRUE(HasState(combo, ATK_STATE_EXPANDED));
  Draw();
  GtkAllocation area;
  gtk_widget_get_allocation(drop, &area);
  EXPECT_EQ(area.width, 630);
  EXPECT_EQ(area.height, 64 * 2);
  EXPECT_EQ(RowHeights(drop), (std::vector<int>{64, 64}));
  Xdotool("key Escape");
  ASSERT_TRUE(PumpUntil([&] { return ShownDropDown(*window) == nullptr; }, std::chrono::seconds(10)));
  EXPECT_TRUE(PumpUntil([&] { return !HasState(combo, ATK_STATE_EXPANDED); }, std::chrono::seconds(10)));
  auto* rooms = window->Find<ui::Combo>("frametab2_cbo_62");
  ASSERT_EQ(rooms->Count(), 2);
  Click(id, rooms, kWheelDown);
  ASSERT_TRUE(PumpUntil([&] { return rooms->CurSel() == 1; }));
  Draw();
  EXPECT_TRUE(Screenshot(*window, "operator_register_page2"));

  Click(id, window->FindControl("frametab2_btn_30"));
  ASSERT_TRUE(PumpUntil([&] { return tabs->CurSel() == 2; }));
  TypeInto(id, window->FindControl("frametab3_redt_20"), "Gym screen 1");
  TypeInto(id, window->FindControl("frametab3_redt_24"), "North wall");
  Draw();
  EXPECT_TRUE(Screenshot(*window, "operator_register_page3"));
  Click(id, window->FindControl("frametab3_btn_34"));

  payloads::RegisterInfo expected;
  expected.BuildingId = "4";
  expected.FloorNumber = 1;
  expected.RoomId = "30";
  expected.DeviceName = "Gym screen 1";
  expected.Position = "North wall";
  expected.Ip = sys::ReadLocalIdentity().ip;
  expected.Type = 22;
  const auto registrations = [&] {
    std::vector<std::string> bodies;
    for (const auto& packet : server.Received(1))
      if (packet["main_type"].asInt() == net::kRegistration) bodies.push_back(packet["body"].asString());
    return bodies;
  };
  ASSERT_TRUE(PumpUntil([&] { return !registrations().empty(); }));
  EXPECT_EQ(registrations(), std::vector<std::string>{payloads::WriteRegisterInfo(expected)});

  // The server's client id, a login, and the content frame with the clock instead.
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && !window->IsShown(); }));
  EXPECT_EQ(terminal.app->Config().ClientId(), 13);
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageClock; }));
  Draw();
  EXPECT_TRUE(Screenshot(*frame, "operator_content_with_top_buttons"));
}

// A large school district: 5 000 buildings (an answer of over 1 MB). The list is
// built once, the drop-down opens at its layout's width and at most half the
// monitor high, scrolled, and the main thread keeps answering throughout.
TEST(Operator, AListOfThousandsOfBuildingsStaysUsable) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  Json::Value buildings(Json::arrayValue);
  for (int id = 1; id <= 5000; ++id) {
    Json::Value building;
    building["buildingId"] = id;
    building["buildingName"] = "第" + std::to_string(id) + "教学楼";
    building["schoolId"] = "S001";
    building["floorNumber"] = 2;
    building["buildingFloors"] = Json::arrayValue;
    buildings.append(building);
  }
  Json::Value answer;
  answer["error"] = 0;
  answer["msg"] = "";
  answer["data"] = buildings;
  Json::Value script;
  script["path"] = "/api/manage/v2/buildingFloorRoomSimple";
  script["body"] = Json::FastWriter().write(answer);
  server.Post("/admin/http", script);

  Terminal terminal("[Version]\ntype=22\n");
  terminal.app->Init();
  form::Dui_RegisterWnd* window = terminal.app->RegisterWnd();
  // The search fails while the previous test's windows are still being destroyed.
  std::string id;
  for (int attempt = 0; attempt < 20 && id.empty(); ++attempt) id = WindowId("终端注册窗口");
  ASSERT_FALSE(id.empty());
  TypeInto(id, window->FindControl("frametab1_ipaddr"), "127.0.0.1");
  TypeInto(id, window->FindControl("frametab1_port"), std::to_string(server.WebPort()));
  const auto answers = [&] {
    std::atomic<bool> answered{false};
    std::thread([&] { ui::PostToMainThread([&] { answered = true; }); }).join();
    return PumpUntil([&] { return answered.load(); }, std::chrono::seconds(2));
  };
  Click(id, window->FindControl("frametab1_btn_26"));
  auto* tabs = window->Find<ui::TabLayout>("tlay_main_frame");
  ASSERT_TRUE(PumpUntil([&] { return tabs->CurSel() == 1; }));
  EXPECT_TRUE(answers()) << "after the list arrived";
  auto* combo = window->Find<ui::Combo>("frametab2_cbo_20");
  ASSERT_EQ(combo->Count(), 5000);
  Click(id, combo);
  GtkWidget* drop = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (drop = ShownDropDown(*window)) != nullptr; }, std::chrono::seconds(10)));
  EXPECT_TRUE(answers()) << "with the drop-down open";
  Draw();
  GtkAllocation area;
  gtk_widget_get_allocation(drop, &area);
  EXPECT_EQ(area.width, 630);
  EXPECT_LE(area.height, 1080 / 2);
  EXPECT_EQ(RowHeights(drop).size(), 5000u);
  Xdotool("key Escape");
  ASSERT_TRUE(PumpUntil([&] { return ShownDropDown(*window) == nullptr; }, std::chrono::seconds(10)));
  Click(id, combo, kWheelDown);
  EXPECT_TRUE(PumpUntil([&] { return combo->CurSel() == 1; }));
}

TEST(Operator, ATrayTerminalGoesToTheTrayAndComesBackOnADoubleClick) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22, 1));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
  const std::string frameId = WindowId("校园广播信息发布终端");
  ASSERT_FALSE(frameId.empty());
  Click(frameId, frame->TopButtons()->FindControl("btn_close"));
  ASSERT_TRUE(PumpUntil([&] { return Iconified(*frame); })) << "the window manager iconifies it";

  // The alarm brings the frame back with its page; its end sends a tray terminal back to the tray.
  server.Push(1, net::kBusiness, net::kWarningStart, "");
  ASSERT_TRUE(PumpUntil([&] { return !Iconified(*frame) && frame->SelectedPage() == form::kPageAlarm; }));
  Draw();
  EXPECT_TRUE(Screenshot(*frame, "operator_alarm_over_the_tray"));
  server.Push(1, net::kBusiness, net::kWarningCancel, "");
  ASSERT_TRUE(PumpUntil([&] { return Iconified(*frame); }));

  const std::string panel = Xdotool("search --sync --classname '^panel$' | head -n 1");
  ASSERT_FALSE(panel.empty());
  Xdotool("mousemove --sync --window " + panel + " 12 12 click 1");
  Draw();
  EXPECT_TRUE(Iconified(*frame)) << "a single click does nothing";
  Xdotool("mousemove --sync --window " + panel + " 12 12 click --repeat 2 --delay 80 1");
  EXPECT_TRUE(PumpUntil([&] { return !Iconified(*frame); }));
  EXPECT_FALSE(frame->IsMinimized());
  EXPECT_EQ(log.Count("Tray Icon Failed..."), 0);
}

// A box shown for the rules (a login reply that says the device is gone) waits
// for a person; the rules do not: an alarm meanwhile sounds and shows at once
// under the box, and the box's OK then ends the program. The box's modal loop
// holds the main thread, so a person's thread pushes the alarm and looks.
TEST(Operator, AnAlarmTakesEffectWhileABoxWaitsForAPerson) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageClock; }));

  MessageBoxCloser closer;
  std::atomic<bool> boxShown{false}, alarmSounded{false};
  std::atomic<int> pageUnderBox{-1};
  std::thread person([&] {
    boxShown = !RunXdotool("search --sync --onlyvisible --name '^提示$' | head -n 1").empty();
    if (!boxShown) return;
    server.Push(1, net::kBusiness, net::kWarningStart, "");
    alarmSounded = testing_support::WaitFor([&] { return log.Count("开始播放警报") == 1; });
    // The windows run under the box: the alarm page shows there.
    testing_support::WaitFor([&] {
      ui::PostToMainThread([&] { pageUnderBox = frame->SelectedPage(); });
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return pageUnderBox == form::kPageAlarm;
    });
    closer.Expect(*frame, "operator_box_over_the_alarm");
  });
  server.Push(1, net::kBusiness, net::kLogin, R"({"DeviceRt":{"Id":-5},"Time":"","TodayJob":[],"LiveJob":null})");
  EXPECT_TRUE(PumpUntil([&] { return !frame->IsWindow(); }, std::chrono::minutes(3))) << "the box's OK ends the program";
  person.join();
  closer.Join();
  EXPECT_TRUE(boxShown);
  EXPECT_TRUE(alarmSounded);
  EXPECT_EQ(pageUnderBox, form::kPageAlarm);
}

struct Rgb {
  int r, g, b;
};

Rgb ScreenPixel(int x, int y) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  const guchar* pixel = gdk_pixbuf_get_pixels(shot);
  const Rgb rgb{pixel[0], pixel[1], pixel[2]};
  g_object_unref(shot);
  return rgb;
}

bool Near(Rgb a, Rgb b) {
  constexpr int tolerance = 6;
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::ostream& operator<<(std::ostream& out, Rgb rgb) {
  return out << "rgb(" << rgb.r << "," << rgb.g << "," << rgb.b << ")";
}

// The clock page's edge and the bar (#F0102A4C over the frame's #0B1E3A).
constexpr Rgb kClockEdge{0x0B, 0x1E, 0x3A};
constexpr Rgb kBar{0x10, 0x29, 0x4B};

TEST(Operator, TheFrameCoversTheMonitorWithTheBarAlongItsBottomAndTheButtonsAtItsTopRight) {
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageClock; }));
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(*frame)));
  ASSERT_TRUE(PumpUntil([&] { return gdk_window_get_state(native) & GDK_WINDOW_STATE_FULLSCREEN; }))
      << "a frame over the whole monitor is full screen: above any panel, wherever a compositor puts windows";
  Draw();
  Draw();
  EXPECT_TRUE(Screenshot(*frame, "operator_frame_with_bar_and_buttons"));
  EXPECT_PRED2(Near, ScreenPixel(2, 2), kClockEdge);
  EXPECT_PRED2(Near, ScreenPixel(1700, 2), kClockEdge);
  EXPECT_PRED2(Near, ScreenPixel(2, 1080 - 73), kClockEdge);
  EXPECT_PRED2(Near, ScreenPixel(2, 1080 - 36), kBar) << "the bar along the bottom";
  EXPECT_PRED2(Near, ScreenPixel(1917, 1080 - 2), kBar);
  EXPECT_FALSE(Near(ScreenPixel(1920 - 45, 15), kClockEdge)) << "the buttons at the top right";

  // No companion is a window of its own: none for a task switcher, none for a compositor to move.
  for (const char* title : {"顶部控制按钮", "TopBar", "TransWnd"})
    EXPECT_EQ(Xdotool(std::string("search --onlyvisible --name '^") + title + "$'"), "") << title;

  // Three buttons side by side in 90 pixels at the right edge, each label whole.
  auto* buttons = GTK_CONTAINER(frame->TopButtons()->Native()->ChildContainer());
  std::vector<std::pair<int, int>> spans;
  GList* children = gtk_container_get_children(buttons);
  for (GList* child = children; child; child = child->next) {
    if (!GTK_IS_BUTTON(child->data) || !gtk_widget_get_visible(GTK_WIDGET(child->data))) continue;
    GtkAllocation button;
    gtk_widget_get_allocation(GTK_WIDGET(child->data), &button);
    spans.emplace_back(button.x, button.x + button.width);
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(child->data));
    int least = 0, natural = 0;
    gtk_widget_get_preferred_width(label, &least, &natural);
    EXPECT_LE(natural, button.width) << gtk_button_get_label(GTK_BUTTON(child->data));
  }
  g_list_free(children);
  std::sort(spans.begin(), spans.end());
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans.front().first, 0);
  EXPECT_EQ(spans.back().second, form::kTopButtonsWidth);
  for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first) << "overlap";
}

constexpr const char* kWatcherXml = R"(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
  </interface>
</node>)";

// A desktop's StatusNotifierItem host, as far as the items see it: the watcher.
// It records each item.
class NotifierWatcherStandIn {
 public:
  std::string sender;  // the item's bus name
  std::string item;    // the object path or name it registered

 private:
  static void OnCall(GDBusConnection*, const gchar* caller, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<NotifierWatcherStandIn*>(data);
    if (std::string(method) == "RegisterStatusNotifierItem") {
      const gchar* item = nullptr;
      g_variant_get(parameters, "(&s)", &item);
      self->sender = caller;
      self->item = item;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
  static GVariant* OnGet(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
                         GError**, gpointer) {
    const std::string name(property);
    if (name == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (name == "ProtocolVersion") return g_variant_new_int32(0);
    return g_variant_new_strv(nullptr, 0);
  }
  static constexpr GDBusInterfaceVTable kVtable = {&NotifierWatcherStandIn::OnCall, &NotifierWatcherStandIn::OnGet,
                                                   nullptr, {}};

  // Its name owned at once: the terminal asks whether a host is there as it starts.
  testing_support::BusStandIn m_service{kWatcherXml, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                        kVtable, this};
};

// Run with VIREO_NO_TRAY=1 under a session bus of the test's own: a desktop whose only tray is a
// StatusNotifierItem host (GNOME with its AppIndicator extension, KDE).
TEST(Operator, WithANotifierHostATrayTerminalIsAnItemWhoseMenuBringsItBack) {
  const char* noTray = std::getenv("VIREO_NO_TRAY");
  if (!noTray || std::string(noTray) != "1") GTEST_SKIP() << "an XEmbed tray host runs";
  NotifierWatcherStandIn watcher;
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22, 1));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && !watcher.item.empty(); }));
  EXPECT_EQ(log.Count("托盘图标:StatusNotifierItem"), 1);

  const std::string frameId = WindowId("校园广播信息发布终端");
  Click(frameId, frame->TopButtons()->FindControl("btn_close"));
  ASSERT_TRUE(PumpUntil([&] { return Iconified(*frame); })) << "to the tray";

  // What a host does when the item's menu entry is chosen.
  const std::string item = watcher.item[0] == '/' ? watcher.item : "/StatusNotifierItem";
  const std::string menuPath = Command("gdbus call --session --dest " + watcher.sender + " --object-path " + item +
                                       " --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu"
                                       " | sed -n \"s/.*'\\(.*\\)'.*/\\1/p\"");
  ASSERT_FALSE(menuPath.empty());
  const std::string layout = Command("gdbus call --session --dest " + watcher.sender + " --object-path " + menuPath +
                                     " --method com.canonical.dbusmenu.GetLayout -- 0 -1 '@as []'");
  std::smatch entry;
  ASSERT_TRUE(std::regex_search(layout, entry, std::regex(R"(\((\d+), \{[^}]*'label': <'显示终端'>)"))) << layout;
  Command("gdbus call --session --dest " + watcher.sender + " --object-path " + menuPath +
          " --method com.canonical.dbusmenu.Event " + entry[1].str() + " \"'clicked'\" '<int32 0>' 'uint32 0'");
  EXPECT_TRUE(PumpUntil([&] { return !Iconified(*frame); }));
  EXPECT_FALSE(frame->IsMinimized());
  EXPECT_EQ(log.Count("Tray Icon Failed..."), 0);
}

// Run with VIREO_NO_TRAY=1 (no tray host on the desktop): the terminal goes on without its icon.
TEST(Operator, WithoutATrayHostTheIconFailureIsLoggedOnce) {
  const char* noTray = std::getenv("VIREO_NO_TRAY");
  if (!noTray || std::string(noTray) != "1") GTEST_SKIP() << "a tray host runs";
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown(); }));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("Tray Icon Failed...") == 1; }));
  EXPECT_TRUE(PumpUntil([&] { return frame->SelectedPage() == form::kPageClock; }));
  EXPECT_EQ(log.Count("Tray Icon Failed..."), 1);
}

}  // namespace
