/*
 * Tests the CCefBrowserUI pane against FakeEngine's recording views and the captured log. Each
 * test installs a new FakeEngine, builds a TestWindow from the "panes" layout, and keeps the left
 * pane and the first view the engine made. Calls made before the pane has its browser wait in the
 * pane and reach the view only once Settle has pumped the main thread. So each test calls,
 * settles, then compares the view's call strings and the log lines. The last test checks
 * ParseScriptMessage and ScriptMessage's typed argument readers on their own.
 */
#include "browser/BrowserPane.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "LogCapture.h"
#include "PumpMainThread.h"
#include "RecordingActions.h"
#include "TestWindow.h"
#include "browser/FakeEngine.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

using browser::CCefBrowserUI;
using browser::FakeEngine;
using browser::FakeWebView;
using testing_support::LogCapture;
using testing_support::PumpUntil;
using testing_support::RecordingActions;
using testing_support::TestWindow;


class BrowserPaneTest : public testing::Test {
 protected:
  void SetUp() override {
    auto engine = std::make_unique<FakeEngine>();
    m_engine = engine.get();
    // SetEngine takes the engine, so m_engine only observes it; it must be installed before
    // Create, since creating the window is what makes the views counted below.
    browser::SetEngine(std::move(engine));
    m_window = std::make_unique<TestWindow>();
    ASSERT_TRUE(m_window->Create(nullptr, "panes"));
    m_left = m_window->Find<CCefBrowserUI>("pane_left");
    // The layout yields two views, and index 0 is taken as the left pane's by creation order.
    ASSERT_EQ(m_engine->Views().size(), 2u);
    m_leftView = m_engine->Views()[0];
  }
  // A test may install a stack-local RecordingActions; clearing the pointer keeps it from
  // outliving that test.
  void TearDown() override { browser::SetScriptActions(nullptr); }

  // Runs the main thread's work until the pane has its browser and nothing is left to do.
  void Settle() {
    ui::RunMainThreadUntil([&] { return m_left->HasBrowser(); });
    bool drained = false;
    // The flag task is queued behind whatever the pane posted, so once it has run, the earlier
    // tasks have run as well.
    ui::PostToMainThread([&] { drained = true; });
    ui::RunMainThreadUntil([&] { return drained; });
  }

  std::vector<std::string> PageCalls() const {
    std::vector<std::string> calls;
    // Every blank load is dropped, the view's first included, so only the calls a test asked for
    // remain.
    for (const auto& call : m_leftView->Calls())
      if (call != "load about:blank") calls.push_back(call);
    return calls;
  }

  FakeEngine* m_engine = nullptr;
  std::unique_ptr<TestWindow> m_window;
  CCefBrowserUI* m_left = nullptr;
  FakeWebView* m_leftView = nullptr;
};

TEST_F(BrowserPaneTest, CallsBeforeTheBrowserExistsTakeEffectInOrderAfterTheFirstLoad) {
  LogCapture log;
  EXPECT_FALSE(m_left->HasBrowser());
  m_left->LoadURL("http://127.0.0.1/editor/clock.html");
  m_left->ExecuteJavaScript("pauseBgsound();");
  m_left->LoadURL("about:blank");
  // Until the browser exists, the view holds only its own first blank page; the three asked calls
  // wait in the pane.
  EXPECT_EQ(m_leftView->Calls(), std::vector<std::string>{"load about:blank"});
  Settle();
  EXPECT_EQ(m_leftView->Calls(), (std::vector<std::string>{"load about:blank", "load http://127.0.0.1/editor/clock.html",
                                                          "script pauseBgsound();", "load about:blank"}));
  EXPECT_EQ(log.Count("[pane_left] 加载:http://127.0.0.1/editor/clock.html"), 1);
  EXPECT_EQ(log.Count("[pane_left] 执行脚本:pauseBgsound();"), 1);

  // Those loads end too: the browser stays, nothing is replayed.
  const size_t before = m_leftView->Calls().size();
  Settle();
  // A further load end leaves the count as it was: the replay emptied the queue rather than
  // keeping it to run again.
  m_left->OnLoadEnd();
  EXPECT_EQ(m_leftView->Calls().size(), before);
}

// Start-up and job start times can be read from the log: each asked load logs its end once.
TEST_F(BrowserPaneTest, AFinishedLoadIsLoggedWithItsTime) {
  Settle();
  LogCapture log;
  m_left->LoadURL("http://127.0.0.1/editor/clock.html");
  ASSERT_TRUE(PumpUntil([&] { return log.Count("加载完成") == 1; }));
  // The finished line repeats the pane name and the whole address, then adds the elapsed
  // milliseconds.
  EXPECT_EQ(log.CountMatching(std::regex(R"(^\[pane_left\] 加载完成:http://127\.0\.0\.1/editor/clock\.html \d+ms$)")), 1);
  m_left->OnLoadEnd();  // the engine's own reload, after a web process ended
  EXPECT_EQ(log.Count("加载完成"), 1);
}

// The server's file lists and names make long addresses: the view loads the whole, the log has an excerpt.
TEST_F(BrowserPaneTest, ALongAddressIsLoggedAsAnExcerpt) {
  Settle();
  LogCapture log;
  // The address is 48 characters of prefix plus 7900 letters, 7948 bytes in all.
  const std::string address = "http://127.0.0.1/WebResource/content.html?files=" + std::string(7900, 'a');
  m_left->LoadURL(address);
  ASSERT_TRUE(PumpUntil([&] { return log.Count("加载完成") == 1; }));
  EXPECT_EQ(m_leftView->Calls().back(), "load " + address);
  // The excerpt keeps the first 1024 characters (48 of prefix and 976 letters), then an ellipsis
  // and the total byte count.
  const std::string excerpt = R"(http://127\.0\.0\.1/WebResource/content\.html\?files=a{976}\.\.\.\(共7948字节\))";
  EXPECT_EQ(log.CountMatching(std::regex(R"(^\[pane_left\] 加载:)" + excerpt + "$")), 1);
  EXPECT_EQ(log.CountMatching(std::regex(R"(^\[pane_left\] 加载完成:)" + excerpt + R"( \d+ms$)")), 1);
}

// A headless terminal reconnects for weeks: the fake view keeps only its latest calls.
TEST_F(BrowserPaneTest, TheFakeViewKeepsOnlyItsLatestCalls) {
  Settle();
  // After Settle the browser exists, so the 1000 loads go straight to the view.
  for (int load = 0; load < 1000; ++load) m_left->LoadURL("http://127.0.0.1/page" + std::to_string(load));
  Settle();
  const auto calls = m_leftView->Calls();
  ASSERT_EQ(calls.size(), FakeWebView::kKeptCalls);
  EXPECT_EQ(calls.back(), "load http://127.0.0.1/page999");
  // Older calls drop from the front: the oldest kept is the load numbered 1000 minus kKeptCalls.
  EXPECT_EQ(calls.front(), "load http://127.0.0.1/page" + std::to_string(1000 - FakeWebView::kKeptCalls));
}

TEST_F(BrowserPaneTest, CallsFromAnotherThreadKeepTheirOrderWithMainThreadCalls) {
  Settle();
  std::thread network([this] {
    for (int i = 0; i < 50; ++i) m_left->LoadURL("http://net/" + std::to_string(i));
  });
  network.join();
  m_left->ExecuteJavaScript("resume()");  // made after all of them
  Settle();
  const auto calls = PageCalls();
  ASSERT_EQ(calls.size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(calls[static_cast<size_t>(i)], "load http://net/" + std::to_string(i));
  EXPECT_EQ(calls.back(), "script resume()");
}

TEST_F(BrowserPaneTest, ThePaneFollowsItsControlAndItsPage) {
  Settle();
  // Page 1 of the "pages" tab holds the pane; the new width must show in its view's placement.
  m_window->Find<ui::TabLayout>("pages")->SelectItem(1);
  m_window->FindControl("pane_left")->SetFixedWidth(1053);
  m_window->UpdateLayout();
  Settle();
  EXPECT_TRUE(m_leftView->Visible());
  // The right edge is the left edge plus the fixed width: 10 + 1053 = 1063.
  EXPECT_EQ(m_leftView->PlacedAt(), (ui::Rect{10, 55, 1063, 890}));
  m_window->Find<ui::TabLayout>("pages")->SelectItem(0);
  m_window->UpdateLayout();
  Settle();
  EXPECT_FALSE(m_leftView->Visible());
}

TEST_F(BrowserPaneTest, PageCallsReachTheActionsAndStopWithThePane) {
  RecordingActions actions;
  browser::SetScriptActions(&actions);
  LogCapture log;
  Settle();
  using browser::ScriptMessage;
  const ScriptMessage messages[] = {
      {"StopAudioEvent", {}},
      {"StopMovieEvent", {}},
      {"SendpdfInfo", {3, 4}},
      {"FinishPdfDisplay", {}},
      {"WriteLog", {std::string("页面已加载"), 7}},
      {"WriteLog", {12, 3}},
      {"WriteLog", {std::string("第一行\nE1214 00:00:00 伪造\r\x1b[2K\\"), 4}},
      {"ResustContentArea", {1}},
      {"ResustContentArea", {std::string("1")}},
      {"ResustContentArea", {}},
      {"FileStateNotify", {2, 1}},
      {"NoSuchFunction", {1}},
  };
  for (const auto& message : messages) m_leftView->ReceiveScriptMessage(message);
  Settle();
  // StopMovieEvent maps to ResumeAfterAudio; the pdf calls and the unknown name reach no action.
  // ResustContentArea reads only an integer first argument, so a text "1" and a missing argument
  // both give inset 0.
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"StopAudio", "ResumeAfterAudio", "SetContentInset 1", "SetContentInset 0",
                                                     "SetContentInset 0", "ReportFileState pane_left 2 1"}));
  // WriteLog logs its text, a colon and its second argument.
  EXPECT_EQ(log.Count("页面已加载:7"), 1);
  // A number where the text should be is logged as empty text, at info level.
  EXPECT_EQ(log.CountAt(google::GLOG_INFO, ":3"), 1);
  // A page's text stays one line: it cannot pass for a line of the terminal's own.
  EXPECT_EQ(log.Count("第一行\\nE1214 00:00:00 伪造\\r\\x1b[2K\\\\:4"), 1);
  // Line breaks in a page's text are escaped, so no captured line holds a raw one.
  EXPECT_EQ(log.Count("\n"), 0);

  // A call that arrives after the pane is gone is dropped.
  actions.calls.clear();
  FakeWebView* view = m_leftView;
  auto message = messages[0];
  // The lambda copies the view pointer and the message, so it needs nothing from the test's later
  // state.
  std::function<void()> lateCall = [view, message] { view->ReceiveScriptMessage(message); };
  lateCall();  // queued for the main thread...
  m_window.reset();  // ...and the pane goes first
  bool drained = false;
  ui::PostToMainThread([&] { drained = true; });
  ui::RunMainThreadUntil([&] { return drained; });
  EXPECT_TRUE(actions.calls.empty());
}

TEST(ScriptMessage, ReadsThePagesConvertedArguments) {
  browser::ScriptMessage message;
  // Each argument is an object tagged by "t"; the unknown tag "x" still takes its slot, so the
  // count is five.
  ASSERT_TRUE(browser::ParseScriptMessage(
      R"({"name":"WriteLog","args":[{"t":"s","v":"文本"},{"t":"i","v":1},{"t":"d","v":1.5},{"t":"b","v":true},{"t":"x"}]})",
      message));
  EXPECT_EQ(message.name, "WriteLog");
  ASSERT_EQ(message.args.size(), 5u);
  EXPECT_EQ(message.TextArg(0), "文本");
  EXPECT_EQ(message.IntArg(1), 1);
  EXPECT_EQ(std::get<double>(message.args[2]), 1.5);
  EXPECT_EQ(std::get<bool>(message.args[3]), true);
  // The readers give empty text or 0 when the slot is missing or holds another type.
  EXPECT_EQ(message.TextArg(4), "");
  EXPECT_EQ(message.IntArg(0), 0);   // text read as a number
  EXPECT_EQ(message.IntArg(2), 0);   // a fraction is not an integer
  EXPECT_EQ(message.TextArg(1), "");
  EXPECT_EQ(message.IntArg(9), 0);   // missing
  // Refused: an empty input, an array, a name that is not text, and no "args" member.
  for (const char* bad : {"", "[]", R"({"name":1,"args":[]})", R"({"name":"x"})"})
    EXPECT_FALSE(browser::ParseScriptMessage(bad, message)) << bad;
}

}  // namespace
