/*
 * Tests the ui toolkit through TestWindow, whose control tree has named controls such as
 * caption_bar, pages, cbo_building and btn_close. It covers finding controls, layout computed from
 * attributes, notifications named as type:sender, timers on the main loop, handler exceptions
 * being logged, modal runs and hit testing. A recording Painter, installed with ui::SetPainter,
 * shows what the native side is told; each test that installs one puts the headless painter back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "TestWindow.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

using form::HitArea;
using testing_support::LogCapture;
using testing_support::TestWindow;

class WindowTest : public testing::Test {
 protected:
  // Every fixture test gets a fresh window with no parent, and the test stops here if creation
  // fails.
  void SetUp() override { ASSERT_TRUE(m_window.Create(nullptr, "test")); }
  TestWindow m_window;
};

TEST_F(WindowTest, BuildsTheTreeAndFindsControlsByName) {
  EXPECT_EQ(m_window.Root()->Name(), "root");
  EXPECT_EQ(m_window.FindControl("title")->Text(), "标题");
  EXPECT_EQ(m_window.FindControl("btn_close")->ClassName(), "Button");
  EXPECT_EQ(m_window.FindControl("pane_left")->ClassName(), "CefWebKit");
  auto* combo = m_window.Find<ui::Combo>("cbo_building");
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->Count(), 2);
  EXPECT_EQ(combo->Item(1)->UserData(), "4");
  EXPECT_EQ(m_window.FindControl("nothing"), nullptr);
  // The first recorded notification is windowinit, which names no sender.
  EXPECT_EQ(m_window.notifications.front(), "windowinit:");
}

TEST_F(WindowTest, AttributesDriveTheComputedLayout) {
  // 1600x900 window, inset 10 and child padding 5.
  EXPECT_EQ(m_window.FindControl("caption_bar")->GetPos(), (ui::Rect{10, 10, 1590, 50}));
  // The close button is the caption bar's last 40 pixels: 1590-40=1550.
  EXPECT_EQ(m_window.FindControl("btn_close")->GetPos(), (ui::Rect{1550, 10, 1590, 50}));
  // The pages start below the caption bar plus the child padding, 50+5=55, and end at 900-10=890.
  EXPECT_EQ(m_window.FindControl("pages")->GetPos(), (ui::Rect{10, 55, 1590, 890}));
  EXPECT_EQ(m_window.FindControl("icon")->GetPos().Width(), 64);

  // The cell of a page that is not shown is laid out all the same, and follows its parent.
  EXPECT_EQ(m_window.FindControl("cell")->GetPos().Width(), 1580);
  // 790 is half of the cell's 1580.
  EXPECT_EQ(m_window.FindControl("pane_left")->GetPos().Width(), 790);
  m_window.FindControl("pane_left")->SetFixedWidth(1053);
  m_window.UpdateLayout();
  // With pane_left fixed at 1053, pane_right starts at 10+1053=1063 and takes the rest up to 1590.
  EXPECT_EQ(m_window.FindControl("pane_right")->GetPos(), (ui::Rect{1063, 55, 1590, 890}));

  m_window.FindControl("root")->SetAttribute("inset", "0,0,0,72");
  m_window.FindControl("caption_bar")->SetAttribute("height", "60");
  m_window.ResizeClient(1000, 600);
  EXPECT_EQ(m_window.FindControl("caption_bar")->GetPos(), (ui::Rect{0, 0, 1000, 60}));
  // The fourth inset value is the bottom: the pages run from 60+5=65 to 600-72=528.
  EXPECT_EQ(m_window.FindControl("pages")->GetPos(), (ui::Rect{0, 65, 1000, 528}));

  // Lengths past any screen are held to the largest, so the sums of a layout never overflow.
  m_window.FindControl("caption_bar")->SetAttribute("height", "99999999999");
  m_window.FindControl("caption_bar")->SetAttribute("padding", "-2147483648,0,0,2147483647");
  m_window.FindControl("root")->SetAttribute("childpadding", "2147483647");
  m_window.UpdateLayout();
  // The height and the left padding are held to plus and minus kLargestLength instead of wrapping.
  EXPECT_EQ(m_window.FindControl("caption_bar")->GetPos(), (ui::Rect{-ui::kLargestLength, 0, 1000, ui::kLargestLength}));
  // Three lengths each held to kLargestLength add up exactly here, without wrapping.
  EXPECT_EQ(m_window.FindControl("pages")->GetPos().top, 3 * ui::kLargestLength);

  m_window.FindControl("icon")->SetAttribute("bkimage", "1080/天气/雨.png");
  EXPECT_EQ(m_window.FindControl("icon")->BkImage(), "1080/天气/雨.png");
}

TEST_F(WindowTest, NotificationsCarryTheSendersName) {
  m_window.notifications.clear();
  m_window.Find<ui::Button>("btn_close")->Activate();
  m_window.Find<ui::Option>("opt_mute")->Selected(true);
  m_window.Find<ui::Combo>("cbo_building")->SelectItem(1);
  m_window.Find<ui::TabLayout>("pages")->SelectItem(1);
  m_window.FindControl("btn_close")->SetEnabled(false);
  // The expected list holds four notifications, so this second click adds none.
  m_window.Find<ui::Button>("btn_close")->Activate();  // a disabled button stays quiet
  EXPECT_EQ(m_window.notifications, (std::vector<std::string>{"click:btn_close", "selectchanged:opt_mute",
                                                              "itemselect:cbo_building", "tabselect:pages"}));
  EXPECT_TRUE(m_window.Find<ui::Option>("opt_mute")->IsSelected());
  // Selecting item 1 sets the combo's text to that item's text.
  EXPECT_EQ(m_window.Find<ui::Combo>("cbo_building")->Text(), "体育馆");
  // Selecting tab 1 hides page0 and shows pane_left.
  EXPECT_FALSE(m_window.FindControl("page0")->IsShown());
  EXPECT_TRUE(m_window.FindControl("pane_left")->IsShown());
}

TEST_F(WindowTest, TimersFireOnTheMainThread) {
  m_window.messages.clear();
  m_window.SetTimer(7, 10);
  ui::PostToMainThread([] {});
  const auto fired = [&] {
    for (const auto& message : m_window.messages)
      if (message.id == ui::MessageId::kTimer && message.timerId == 7) return true;
    return false;
  };
  // The window's message handler runs wherever the timer fires; the loop only runs here.
  ui::RunMainThreadUntil(fired);
  EXPECT_TRUE(fired());
  // Stops timer 7, so it does not keep firing after the test.
  m_window.KillTimer(7);
}

// A handler's exception must not leave the GLib callback: that would end the process.
TEST(WindowHandlers, AnExceptionInATimerOrNotificationIsLoggedAndTheLoopGoesOn) {
  struct ThrowingWindow : TestWindow {
    int ticks = 0;
    // Each tick is counted before the throw, so the count shows that the loop went on after a
    // failed handler.
    bool HandleMessage(const ui::WindowMessage& message) override {
      if (message.id == ui::MessageId::kTimer) {
        ++ticks;
        throw std::runtime_error("tick");
      }
      return TestWindow::HandleMessage(message);
    }
    void Notify(const ui::Notification& notification) override {
      if (notification.type == "click") throw std::runtime_error("click");
    }
  } window;
  ASSERT_TRUE(window.Create(nullptr, "test"));
  LogCapture log;
  window.SetTimer(3, 10);
  // Reaching two ticks means the main loop survived the first exception.
  ui::RunMainThreadUntil([&] { return window.ticks >= 2; });
  window.KillTimer(3);
  window.Find<ui::Button>("btn_close")->Activate();
  // Each exception is logged once at ERROR, with its message after the prefix: two ticks give two
  // entries, one click gives one.
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "窗口消息处理异常:tick"), 2);
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "窗口通知处理异常:click"), 1);
}

TEST_F(WindowTest, AModalRunReturnsItsCloseResult) {
  // The close is posted from another thread and only runs once ShowModal runs the main loop, so
  // ShowModal returns the value given to Close.
  std::thread([this] { ui::PostToMainThread([this] { m_window.Close(2); }); }).join();
  EXPECT_EQ(m_window.ShowModal(), 2);
  // After the modal run the window is gone, and its final message was delivered.
  EXPECT_FALSE(m_window.IsWindow());
  EXPECT_TRUE(m_window.finalMessage);
}

TEST_F(WindowTest, HitTestFindsSizingEdgesCaptionAndClient) {
  const struct {
    int x, y;
    HitArea area;
  } cases[] = {
      {1, 1, HitArea::kTopLeft},      {800, 2, HitArea::kTop},         {1598, 1, HitArea::kTopRight},
      {2, 400, HitArea::kLeft},       {1598, 400, HitArea::kRight},    {1, 898, HitArea::kBottomLeft},
      {800, 898, HitArea::kBottom},   {1598, 898, HitArea::kBottomRight},
      {300, 20, HitArea::kCaption},   // the title label in the caption band
      {1570, 20, HitArea::kClient},   // the close button in the caption band
      {300, 400, HitArea::kClient},
  };
  // Points within a few pixels of the 1600x900 border are sizing areas. The caption band counts as
  // caption except where a control, such as the close button, sits, which is client.
  for (const auto& c : cases) EXPECT_EQ(m_window.NcHitTest(c.x, c.y), c.area) << c.x << "," << c.y;
}

// Records what the native side is told.
class RecordingPainter : public ui::Painter {
 public:
  // Records only visibility, minimizing and topmost calls into the painter's own calls vector. It
  // holds a reference, so the painter must outlive every window made through it.
  class Native : public ui::NativeWindow {
   public:
    explicit Native(std::vector<std::string>& calls) : m_calls(calls) {}
    void SetVisible(bool visible) override { m_calls.push_back(visible ? "visible" : "invisible"); }
    void SetGeometry(const ui::Rect&) override {}
    void SetMinimized(bool minimized) override { m_calls.push_back(minimized ? "iconify" : "deiconify"); }
    void SetEnabled(bool) override {}
    void SetTopmost(bool topmost) override { m_calls.push_back(topmost ? "topmost" : "not topmost"); }
    void Sync() override {}
    void* ChildContainer() override { return nullptr; }

   private:
    std::vector<std::string>& m_calls;
  };
  std::unique_ptr<ui::NativeWindow> CreateNative(ui::Window&, ui::Window*) override {
    return std::make_unique<Native>(calls);
  }
  ui::Rect ScreenRect() override { return {0, 0, 1920, 1080}; }
  void WatchScreen(std::function<void()>) override {}
  bool Headless() const override { return true; }
  void KeepDisplayAwake(bool awake) override { calls.push_back(awake ? "awake" : "may sleep"); }
  std::unique_ptr<ui::TrayIcon> CreateTrayIcon(ui::Window&, const std::string&, std::function<void()>) override {
    return nullptr;
  }

  std::vector<std::string> calls;
};

TEST(WindowNative, ShowingAnIconifiedWindowBringsItBack) {
  auto painter = std::make_unique<RecordingPainter>();
  RecordingPainter* recording = painter.get();
  // The painter takes ownership; the raw pointer stays usable because the windows, which live in
  // an inner block, are gone before the painter is replaced.
  ui::SetPainter(std::move(painter));
  {
    TestWindow window;
    ASSERT_TRUE(window.Create(nullptr, "test"));
    window.ShowWindow(true);
    window.Minimize();
    recording->calls.clear();
    window.ShowWindow(true);
    EXPECT_FALSE(window.IsMinimized());
    // Showing a minimized window first deiconifies it, then makes it visible.
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"deiconify", "visible"}));
    recording->calls.clear();
    window.ShowWindow(true);
    EXPECT_EQ(recording->calls, std::vector<std::string>{"visible"}) << "a window in sight is only shown";
  }
  ui::SetPainter(ui::MakeHeadlessPainter());
}

// Only a window made topmost asks to be kept above the others (the message box).
TEST(WindowNative, OnlyATopmostWindowIsKeptAbove) {
  auto painter = std::make_unique<RecordingPainter>();
  RecordingPainter* recording = painter.get();
  ui::SetPainter(std::move(painter));
  {
    TestWindow plain, above;
    ASSERT_TRUE(plain.Create(nullptr, "plain"));
    // A plain window sends no topmost call at all, not even "not topmost".
    EXPECT_TRUE(recording->calls.empty());
    ASSERT_TRUE(above.Create(nullptr, "above", ui::Stacking::kTopmost));
    EXPECT_EQ(recording->calls, std::vector<std::string>{"topmost"});
  }
  ui::SetPainter(ui::MakeHeadlessPainter());
}

class ShowingWindow : public TestWindow {
 public:
  // Marks the windows whose being in sight should keep the display on.
  bool KeepsDisplayAwake() const override { return true; }
};

// Keeps only the display-awake calls, in order.
std::vector<std::string> AwakeCalls(const std::vector<std::string>& calls) {
  std::vector<std::string> awake;
  for (const auto& call : calls)
    if (call == "awake" || call == "may sleep") awake.push_back(call);
  return awake;
}

// The display stays on while any showing window is in sight, and only then.
TEST(WindowNative, TheDisplayStaysAwakeWhileAShowingWindowIsInSight) {
  auto painter = std::make_unique<RecordingPainter>();
  RecordingPainter* recording = painter.get();
  ui::SetPainter(std::move(painter));
  {
    TestWindow other;
    ASSERT_TRUE(other.Create(nullptr, "other"));
    other.ShowWindow(true);
    EXPECT_TRUE(AwakeCalls(recording->calls).empty()) << "a window that does not show the terminal";

    ShowingWindow frame, enrolment;
    ASSERT_TRUE(frame.Create(nullptr, "frame"));
    ASSERT_TRUE(enrolment.Create(nullptr, "enrolment"));
    EXPECT_TRUE(AwakeCalls(recording->calls).empty()) << "created hidden";
    frame.ShowWindow(true);
    enrolment.ShowWindow(true);
    frame.Minimize();
    // Awake is asked once, when the first showing window comes into sight, and the minimized frame
    // does not end it while enrolment is still visible.
    EXPECT_EQ(AwakeCalls(recording->calls), std::vector<std::string>{"awake"}) << "one window is still in sight";
    enrolment.ShowWindow(false);
    // Hiding the last showing window that is in sight lets the display sleep.
    EXPECT_EQ(AwakeCalls(recording->calls), (std::vector<std::string>{"awake", "may sleep"}));
    frame.Restore();
    EXPECT_EQ(AwakeCalls(recording->calls), (std::vector<std::string>{"awake", "may sleep", "awake"}));
    frame.Close();
    // Closing a window in sight counts as it leaving sight.
    EXPECT_EQ(AwakeCalls(recording->calls), (std::vector<std::string>{"awake", "may sleep", "awake", "may sleep"}));
    recording->calls.clear();
    {
      ShowingWindow destroyedInSight;
      ASSERT_TRUE(destroyedInSight.Create(nullptr, "gone"));
      destroyedInSight.ShowWindow(true);
    }
    // A showing window destroyed while still in sight also lets the display sleep.
    EXPECT_EQ(AwakeCalls(recording->calls), (std::vector<std::string>{"awake", "may sleep"}));
  }
  ui::SetPainter(ui::MakeHeadlessPainter());
}

}  // namespace
