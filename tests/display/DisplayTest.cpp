#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "LogCapture.h"
#include "PumpMainThread.h"
#include "RecordingActions.h"
#include "browser/BrowserPane.h"
#include "form/CDuiDialog.h"
#include "ui/Controls.h"
#include "ui/MainLoop.h"

namespace {

namespace fs = std::filesystem;
using browser::CCefBrowserUI;
using testing_support::LogCapture;
using testing_support::PumpUntil;
using testing_support::RecordingActions;


// Any window of the skin, with real panes.
class SkinWindow : public form::CDuiDialog {
 public:
  explicit SkinWindow(const std::string& layout) : form::CDuiDialog("SkinWindow", layout) {
    ui::SetResourceFolder(std::string(VIREO_BIN_DIR) + "/skin/");
  }

 protected:
  std::unique_ptr<ui::Control> CreateControl(const std::string& className) override {
    if (className == "CefWebKit") return std::make_unique<CCefBrowserUI>();
    return nullptr;
  }
};


std::vector<WebKitWebView*> WebViewsOf(ui::Window& window) {
  std::vector<WebKitWebView*> views;
  GList* children = gtk_container_get_children(GTK_CONTAINER(window.Native()->ChildContainer()));
  for (GList* child = children; child; child = child->next)
    if (WEBKIT_IS_WEB_VIEW(child->data)) views.push_back(WEBKIT_WEB_VIEW(child->data));
  g_list_free(children);
  return views;
}

// The pages that the tests write; the folder goes when the test run ends.
const fs::path& PageFolder() {
  static const struct Folder {
    fs::path path = fs::temp_directory_path() / ("vireo-pages-" + std::to_string(getpid()));
    ~Folder() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}

std::string PageFile(const std::string& name, const std::string& html) {
  const fs::path& folder = PageFolder();
  fs::create_directories(folder);
  std::ofstream(folder / name) << html;
  return "file://" + (folder / name).string();
}

void SaveScreenshot(ui::Window& window, const std::string& name) {
  const fs::path folder = fs::path(VIREO_SCREENSHOT_DIR);
  fs::create_directories(folder);
  const ui::Rect& rect = window.GetWindowRect();
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), rect.left, rect.top, rect.Width(),
                                               rect.Height());
  ASSERT_NE(shot, nullptr) << name;
  EXPECT_TRUE(gdk_pixbuf_save(shot, (folder / (name + ".png")).c_str(), "png", nullptr, nullptr));
  g_object_unref(shot);
}

// The content frame's window created at 1600x900 and shown, its panes with it.
bool ShowContentFrame(SkinWindow& frame) {
  if (!frame.Create(nullptr, "content", ui::Stacking::kNormal, {0, 0, 1600, 900})) return false;
  frame.ShowWindow(true);
  return true;
}

// Lets GTK and WebKit draw what the model says.
void Draw(std::chrono::milliseconds time = std::chrono::milliseconds(800)) {
  const auto until = std::chrono::steady_clock::now() + time;
  PumpUntil([&] { return std::chrono::steady_clock::now() > until; });
}

// A pane added to a created window (it joins like any other), and the window shown.
CCefBrowserUI* AddPane(SkinWindow& window, const std::string& name) {
  auto pane = std::make_unique<CCefBrowserUI>();
  pane->SetAttribute("name", name);
  CCefBrowserUI* raw = pane.get();
  window.Root()->Add(std::move(pane));
  raw->SetWindow(&window);
  raw->DoInit();
  window.ShowWindow(true);
  return raw;
}

const char kCallingPage[] = R"(<!doctype html><html><head><meta charset="utf-8"></head><body>
<iframe srcdoc="<script>WriteLog('iframe', 11)</script>"></iframe>
<script>
  window.onerror = function () { WriteLog('script error', -1); };
  var results = [
    StopMovieEvent(), SendpdfInfo(3, 4), FinishPdfDisplay(),
    ResustContentArea(1.0), ResustContentArea("1"),
    FileStateNotify(2, 1), WriteLog(5, 2), WriteLog('页面', 7), StopAudioEvent()
  ];
  WriteLog('undefined:' + results.every(function (r) { return r === undefined; }), 0);
</script></body></html>)";

TEST(Display, PagesCallTheSevenFunctionsInEveryFrameAndEveryLoad) {
  RecordingActions actions;
  browser::SetScriptActions(&actions);
  LogCapture log;
  SkinWindow window("Dui_TransWnd.xml");
  ASSERT_TRUE(window.Create(nullptr, "bridge", ui::Stacking::kNormal, {0, 0, 800, 600}));
  CCefBrowserUI* raw = AddPane(window, "bridge_pane");

  raw->LoadURL(PageFile("calls.html", kCallingPage));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("undefined:") > 0 && log.Count("iframe:11") > 0; }));
  EXPECT_EQ(log.Count("undefined:true:0"), 1);
  EXPECT_EQ(log.Count("script error"), 0);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"SetContentInset 1", "SetContentInset 0",
                                                     "ReportFileState bridge_pane 2 1", "StopAudio",
                                                     "ResumeAfterAudio"}));
  EXPECT_EQ(log.CountAt(google::GLOG_INFO, "页面:7"), 1);
  EXPECT_GE(log.Count(":2"), 1);  // WriteLog with a number first: empty text before the ':'

  raw->LoadURL(PageFile("again.html", "<script>WriteLog('second page', 2)</script>"));
  EXPECT_TRUE(PumpUntil([&] { return log.Count("second page:2") > 0; }));
  browser::SetScriptActions(nullptr);

  // A right click finds its menu already handled: nothing is shown.
  const auto views = WebViewsOf(window);
  ASSERT_EQ(views.size(), 1u);
  WebKitContextMenu* menu = webkit_context_menu_new();
  GdkEvent* click = gdk_event_new(GDK_BUTTON_PRESS);
  gboolean handled = FALSE;
  g_signal_emit_by_name(views[0], "context-menu", menu, click, nullptr, &handled);
  EXPECT_TRUE(handled);
  gdk_event_free(click);
  g_object_unref(menu);
}

// A page (any page the server shows) calling the terminal in a loop for 30 s:
// what it costs in log and reports stays bounded, and the main thread, which
// starts every broadcast, keeps answering.
TEST(Display, APageCallingInALoopCostsBoundedLogAndReports) {
  RecordingActions actions;
  browser::SetScriptActions(&actions);
  LogCapture log;
  SkinWindow window("Dui_TransWnd.xml");
  ASSERT_TRUE(window.Create(nullptr, "flood", ui::Stacking::kNormal, {0, 0, 800, 600}));
  CCefBrowserUI* raw = AddPane(window, "flood_pane");

  constexpr int kFloodSeconds = 30;
  raw->LoadURL(PageFile("flood.html", R"(<script>
    var end = Date.now() + )" + std::to_string(kFloodSeconds * 1000) + R"(, n = 0;
    function flood() {
      for (var i = 0; i < 500 && Date.now() < end; ++i) { WriteLog('flood ' + n++, 1); FileStateNotify(n % 3, 1); }
      if (Date.now() < end) setTimeout(flood, 0);
      else setTimeout(function () { WriteLog('flood over', 2); }, 6000);
    }
    flood();
  </script>)"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("flood ") >= 60; }));
  std::atomic<bool> answered{false};
  std::thread([&] { ui::PostToMainThread([&] { answered = true; }); }).join();
  EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, std::chrono::seconds(5))) << "the main thread answers";
  ASSERT_TRUE(PumpUntil([&] { return log.Count("flood over:2") == 1; }, std::chrono::seconds(kFloodSeconds + 60)));
  // The burst, then ten calls a second (with a second's slack), the last call included.
  const int bound = static_cast<int>(browser::kPageCallBurst + browser::kPageCallsPerSecond * (kFloodSeconds + 8));
  EXPECT_LE(log.Count("flood "), bound);
  EXPECT_LE(static_cast<int>(actions.calls.size()), bound);
  EXPECT_EQ(log.Count("页面调用过于频繁，超出部分将被忽略:flood_pane"), 1);
  browser::SetScriptActions(nullptr);
}

// Nobody clicks a classroom screen: media with sound must start by themselves, in
// the audio pane (broadcasts) as in the content pane (music, videos).
TEST(Display, MediaWithSoundStartWithoutAClick) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  const std::string sound = std::string("file://") + VIREO_BIN_DIR + "/Resource/alarm.mp3";
  for (const char* name : {"cef_audio_area", "cef_webres_area"}) {
    // Without a sound card the start may still fail later; only the engine's refusal is the fault.
    const std::string page = std::string("<script>new Audio('") + sound + "').play().then("
                             "function () { WriteLog('started " + name + "', 1); },"
                             "function (e) { WriteLog('not started " + name + " ' + e.name, 0); });</script>";
    frame.Find<CCefBrowserUI>(name)->LoadURL(PageFile(std::string(name) + ".html", page));
    ASSERT_TRUE(PumpUntil([&] { return log.Count("started " + std::string(name)) > 0; })) << name;
    EXPECT_EQ(log.Count("NotAllowedError"), 0) << name;
  }
}

// The web processes that this test process started.
std::vector<pid_t> OurWebProcesses() {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    pid_t parent = 0;
    if (stat >> pid >> comm >> state >> parent && parent == getpid() && comm.find("WebKitWebProces") != std::string::npos &&
        state != "Z")
      found.push_back(std::stoi(pid));
  }
  return found;
}

int OpenDescriptors(pid_t pid) {
  const fs::path folder = fs::path("/proc") / std::to_string(pid) / "fd";
  return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::vector<std::string> SessionBusNames() {
  std::vector<std::string> names;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return names;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListNames", nullptr, G_VARIANT_TYPE("(as)"),
                                                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
  if (reply) {
    GVariantIter* iter = nullptr;
    const gchar* name = nullptr;
    g_variant_get(reply, "(as)", &iter);
    while (g_variant_iter_loop(iter, "&s", &name)) names.emplace_back(name);
    g_variant_iter_free(iter);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return names;
}

// All day long pages with video and music replace each other in the same web
// process: a media element must not leave a connection (to the desktop's media
// controls) behind, which would also let the desktop's media keys pause them.
TEST(Display, MediaPagesComeAndGoWithoutLeavingConnectionsBehind) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  auto* pane = frame.Find<CCefBrowserUI>("cef_webres_area");
  const std::string sound = std::string("file://") + VIREO_BIN_DIR + "/Resource/alarm.mp3";
  auto play = [&](int page) {
    const std::string mark = "playing " + std::to_string(page);
    pane->LoadURL(PageFile("media" + std::to_string(page) + ".html",
                           "<audio loop src='" + sound + "'></audio><script>document.querySelector('audio').play()"
                           ".then(function () { WriteLog('" + mark + "', 1); });</script>"));
    return PumpUntil([&] { return log.Count(mark) == 1; });
  };
  // Two pages first: the pipelines of the page before last may still be ending.
  ASSERT_TRUE(play(0) && play(1));
  ASSERT_TRUE(PumpUntil([] { return OurWebProcesses().size() == 1u; }));
  const pid_t web = OurWebProcesses().front();
  const int before = OpenDescriptors(web);
  for (int page = 2; page < 10; ++page) ASSERT_TRUE(play(page)) << page;
  EXPECT_LE(OpenDescriptors(web), before + 3) << "after eight more media pages";
  const auto names = SessionBusNames();
  ASSERT_FALSE(names.empty()) << "the test needs the session bus";
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& name) { return name.rfind("org.mpris.", 0) == 0; }),
            0);
}

// Nothing goes back to a page the terminal left: it is not kept (with its images
// and suspended media) for a return that never comes.
TEST(Display, ALeftPageIsNotKeptForAReturn) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  auto* pane = frame.Find<CCefBrowserUI>("cef_webres_area");
  pane->LoadURL(PageFile("left.html", "<script>WriteLog('left page shown', 1);"
                                      "addEventListener('pagehide', function (e) {"
                                      "  WriteLog('left page kept:' + e.persisted, 2); });</script>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("left page shown") == 1; }));
  pane->LoadURL(PageFile("next.html", "<script>WriteLog('next page shown', 3)</script>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("next page shown") == 1; }));
  EXPECT_EQ(log.Count("left page kept:false"), 1);
  EXPECT_EQ(log.Count("left page kept:true"), 0);
}

guint32 PixelAt(int x, int y) {
  GdkPixbuf* shot = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  const guchar* rgb = gdk_pixbuf_get_pixels(shot);
  const guint32 colour = (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
  g_object_unref(shot);
  return colour;
}

// A job shown with the bar restores the frame, which was never minimised: the bar
// stays on top of it.
TEST(Display, RestoringAFrameThatIsNotMinimisedLeavesTheBarOnTop) {
  SkinWindow frame("Dui_contentframe_1080.xml");
  SkinWindow bar("Dui_TopBar_1080.xml");
  ASSERT_TRUE(frame.Create(nullptr, "frame", ui::Stacking::kNormal, {0, 0, 800, 600}));
  ASSERT_TRUE(bar.Create(nullptr, "bar", ui::Stacking::kNormal, {0, 528, 800, 600}));
  frame.ShowWindow(true);
  Draw();
  const guint32 frameColour = PixelAt(400, 560);
  bar.ShowWindow(true);
  Draw();
  const guint32 barColour = PixelAt(400, 560);
  ASSERT_NE(barColour, frameColour) << "the test needs two colours";
  frame.Restore();
  Draw();
  EXPECT_EQ(PixelAt(400, 560), barColour);
}

// The shared web process may crash or be ended for its memory: every pane loads
// its page again, and the terminal says so once.
TEST(Display, AKilledWebProcessBringsEveryPageBack) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  auto* clock = frame.Find<CCefBrowserUI>("cef_freetime_area");
  auto* audio = frame.Find<CCefBrowserUI>("cef_audio_area");
  clock->LoadURL(PageFile("clock.html", "<script>WriteLog('clock page', 1)</script>"));
  audio->LoadURL(PageFile("audio.html", "<script>WriteLog('audio page', 2)</script>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("clock page:1") == 1 && log.Count("audio page:2") == 1; }));

  const auto processes = OurWebProcesses();
  ASSERT_FALSE(processes.empty());
  for (const pid_t pid : processes) kill(pid, SIGKILL);
  EXPECT_TRUE(PumpUntil([&] { return log.Count("clock page:1") == 2 && log.Count("audio page:2") == 2; },
                        std::chrono::seconds(10)));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "网页进程已退出(崩溃)，重新加载所有页面"), 1);
}

// A web process stuck in a page's endless script answers nothing more: it is
// ended, and the panes load again in a fresh one, the page asked for since included.
TEST(Display, AWebProcessThatStopsAnsweringIsReplaced) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  auto* pane = frame.Find<CCefBrowserUI>("cef_webres_area");
  pane->LoadURL(PageFile("endless.html", "<script>WriteLog('endless script', 1);"
                                         "setTimeout(function () { for (;;) {} }, 300);</script>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("endless script:1") == 1; }));
  Draw();
  pane->LoadURL(PageFile("after.html", "<script>WriteLog('page after it', 2)</script>"));
  EXPECT_TRUE(PumpUntil([&] { return log.Count("page after it:2") == 1; }, std::chrono::seconds(90)));
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "秒无响应，结束它"), 1);
  EXPECT_EQ(log.CountAt(google::GLOG_ERROR, "网页进程已退出(被终止)，重新加载所有页面"), 1);
}

TEST(Display, PanesMoveWithTheirControlsAndShareOneWebProcess) {
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(ShowContentFrame(frame));
  std::vector<CCefBrowserUI*> panes;
  for (const char* name : {"cef_freetime_area", "cef_audio_area", "cef_movie_area", "cef_webres_area",
                           "cef_webres_area21", "cef_webres_area22"})
    panes.push_back(frame.Find<CCefBrowserUI>(name));
  ASSERT_TRUE(PumpUntil([&] {
    for (auto* pane : panes)
      if (!pane->HasBrowser()) return false;
    return true;
  }));

  // A pane is drawn, and its web process started, once it has a page. The process
  // of an earlier test's window may still be ending.
  LogCapture log;
  for (auto* pane : panes) pane->LoadURL(PageFile(pane->Name() + ".html", "<body>" + pane->Name() + "</body>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("加载完成") == static_cast<int>(panes.size()); }));
  EXPECT_TRUE(PumpUntil([] { return OurWebProcesses().size() == 1u; })) << OurWebProcesses().size() << " processes";

  frame.Find<ui::TabLayout>("contentframe_1080_tlayout_12")->SelectItem(7);
  frame.ResizeClient(1200, 700);
  Draw();
  auto* left = frame.Find<CCefBrowserUI>("cef_webres_area21");
  GtkAllocation allocation;
  bool found = false;
  for (WebKitWebView* view : WebViewsOf(frame)) {
    gtk_widget_get_allocation(GTK_WIDGET(view), &allocation);
    if (gtk_widget_get_visible(GTK_WIDGET(view)) && allocation.x == left->GetPos().left &&
        allocation.y == left->GetPos().top && allocation.width == left->GetPos().Width())
      found = true;
  }
  EXPECT_TRUE(found) << "no view at " << left->GetPos().left << "," << left->GetPos().top;
  EXPECT_EQ(left->GetPos().Width(), 600);
}

// Between the frame's showing and the first page of a pane (the clock page after
// the login, say) the frame's own background shows, not a white blank page.
TEST(Display, APaneShowsTheFrameUntilItsFirstPage) {
  LogCapture log;
  SkinWindow frame("Dui_contentframe_1080.xml");
  ASSERT_TRUE(frame.Create(nullptr, "content", ui::Stacking::kNormal, {0, 0, 800, 600}));
  frame.ShowWindow(true);
  auto* clock = frame.Find<CCefBrowserUI>("cef_freetime_area");
  ASSERT_TRUE(PumpUntil([&] { return clock->HasBrowser(); }));  // it takes operations, with no page yet
  Draw();
  EXPECT_EQ(PixelAt(400, 300), 0x0B1E3Au) << "the frame's background colour";

  clock->LoadURL(PageFile("red.html", "<body style='background: #ff0000'></body>"));
  ASSERT_TRUE(PumpUntil([&] { return log.Count("[cef_freetime_area] 加载完成") > 0; }));
  Draw();
  EXPECT_EQ(PixelAt(400, 300), 0xFF0000u);
}

// The top bar's clock label changes every second: that must not draw the rest
// of the bar again (its weather icon is read from a file at every draw).
TEST(Display, ATickingLabelRedrawsNothingElse) {
  SkinWindow bar("Dui_TopBar_1080.xml");
  ASSERT_TRUE(bar.Create(nullptr, "bar"));
  bar.ShowWindow(true);
  Draw();
  ui::Control* icon = bar.FindControl("contentframe_1080_ctrl_weather_icon");
  GtkWidget* iconArea = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(bar.Native()->ChildContainer()));
  for (GList* child = children; child; child = child->next) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(GTK_WIDGET(child->data), &allocation);
    if (GTK_IS_DRAWING_AREA(child->data) && allocation.x == icon->GetPos().left && allocation.width == icon->GetPos().Width())
      iconArea = GTK_WIDGET(child->data);
  }
  g_list_free(children);
  ASSERT_NE(iconArea, nullptr);
  int iconDraws = 0;
  g_signal_connect(iconArea, "draw", G_CALLBACK(+[](GtkWidget*, cairo_t*, gpointer count) -> gboolean {
                     ++*static_cast<int*>(count);
                     return FALSE;
                   }),
                   &iconDraws);

  for (const char* time : {"8:07", "8:08", "8:09"}) {
    bar.FindControl("contentframe_1080_lbl_time_min")->SetText(time);
    Draw(std::chrono::milliseconds(300));
  }
  EXPECT_EQ(iconDraws, 0);

  icon->SetAttribute("bkimage", "1080/天气/晴转多云.png");
  EXPECT_TRUE(PumpUntil([&] { return iconDraws > 0; }));
}

TEST(Display, ScreenshotsOfTheSevenWindows) {
  struct Shot {
    const char* layout;
    const char* name;
    std::function<void(ui::Window&)> dress;
  };
  const Shot shots[] = {
      {"Dui_contentframe_1080.xml", "content_frame_disconnected",
       [](ui::Window& w) { w.Find<ui::TabLayout>("contentframe_1080_tlayout_12")->SelectItem(2); }},
      {"Dui_contentframe_1080.xml", "content_frame_alarm",
       [](ui::Window& w) { w.Find<ui::TabLayout>("contentframe_1080_tlayout_12")->SelectItem(6); }},
      {"Dui_TopBar_1080.xml", "top_bar",
       [](ui::Window& w) {
         w.FindControl("contentframe_1080_lbl_client_name")->SetText("一号教学楼大厅");
         w.FindControl("contentframe_1080_lbl_time_min")->SetText("8:07");
         w.FindControl("contentframe_1080_lbl_time_day")->SetText("2024-3-5 星期二");
         w.FindControl("contentframe_1080_ctrl_weather_icon")->SetAttribute("bkimage", "1080/天气/晴转多云.png");
         w.FindControl("contentframe_1080_lbl_weather_text")->SetText("多云 -3℃");
       }},
      {"Dui_RegisterWnd_1080.xml", "register_1080",
       [](ui::Window& w) { w.FindControl("frametab1_ipaddr")->SetText("192.0.2.5"); }},
      {"Dui_RegisterWnd_756.xml", "register_756", [](ui::Window&) {}},
      {"Dui_TopButtion.xml", "top_buttons", [](ui::Window&) {}},
      {"Dui_TransWnd.xml", "transparent", [](ui::Window&) {}},
      {"Dui_MessageBox.xml", "message_box",
       [](ui::Window& w) { w.FindControl("lbl_tip_text")->SetText("设备名称重复，请重新命名"); }},
  };
  for (const auto& shot : shots) {
    SkinWindow window(shot.layout);
    ASSERT_TRUE(window.Create(nullptr, shot.name)) << shot.layout;
    shot.dress(window);
    window.ShowWindow(true);
    Draw();
    SaveScreenshot(window, shot.name);
  }
}

}  // namespace
