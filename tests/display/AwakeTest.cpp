// The display stays on while the terminal shows: run on an X server whose
// screen saver starts after 5 s, with a window manager, under a session bus of
// the test's own where the test stands in for the desktop's screen saver.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BusStandIn.h"
#include "LogCapture.h"
#include "PumpMainThread.h"
#include "ReferenceServer.h"
#include "TestTerminal.h"
#include "core/GlobalApp.h"
#include "form/Dui_ContentFrame.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>

namespace {

using testing_support::LogCapture;
using testing_support::PumpUntil;
using testing_support::ReferenceServer;
using Terminal = testing_support::TestTerminal;
using namespace std::chrono_literals;

constexpr const char* kScreenSaverXml = R"(<node>
  <interface name="org.freedesktop.ScreenSaver">
    <method name="Inhibit"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
    <method name="UnInhibit"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// org.freedesktop.ScreenSaver as a desktop has it; it records each call.
class ScreenSaverStandIn {
 public:
  bool Connected() const { return m_service.Serving(); }

  std::vector<std::string> calls;  // "Inhibit Vireo", "UnInhibit <cookie>"

 private:
  static constexpr guint32 kCookie = 4242;

  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<ScreenSaverStandIn*>(data);
    if (std::string(method) == "Inhibit") {
      const gchar* application = nullptr;
      const gchar* reason = nullptr;
      g_variant_get(parameters, "(&s&s)", &application, &reason);
      self->calls.push_back(std::string("Inhibit ") + application);
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", kCookie));
    } else {
      guint32 cookie = 0;
      g_variant_get(parameters, "(u)", &cookie);
      self->calls.push_back("UnInhibit " + std::to_string(cookie));
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }
  static constexpr GDBusInterfaceVTable kVtable = {&ScreenSaverStandIn::OnCall, nullptr, nullptr, {}};

  testing_support::BusStandIn m_service{kScreenSaverXml, "/org/freedesktop/ScreenSaver",
                                        "org.freedesktop.ScreenSaver", kVtable, this};
};

Display* XDisplay() { return GDK_DISPLAY_XDISPLAY(gdk_display_get_default()); }

bool SaverOn() {
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  XScreenSaverQueryInfo(XDisplay(), DefaultRootWindow(XDisplay()), info);
  const bool on = info->state == ScreenSaverOn;
  XFree(info);
  return on;
}

bool MonitorOff() {
  int dummy = 0;
  if (!DPMSQueryExtension(XDisplay(), &dummy, &dummy) || !DPMSCapable(XDisplay())) return false;
  CARD16 level = DPMSModeOn;
  BOOL enabled = False;
  DPMSInfo(XDisplay(), &level, &enabled);
  return enabled && level != DPMSModeOn;
}

// The saver starts 5 s after the last input (and the monitor powers down, where the server has power management).
void BlankAfterFiveSeconds() {
  XSetScreenSaver(XDisplay(), 5, 5, DontPreferBlanking, AllowExposures);
  int dummy = 0;
  if (DPMSQueryExtension(XDisplay(), &dummy, &dummy) && DPMSCapable(XDisplay())) {
    DPMSEnable(XDisplay());
    DPMSSetTimeouts(XDisplay(), 5, 5, 5);
  }
  XResetScreenSaver(XDisplay());
  XSync(XDisplay(), False);
}

TEST(Awake, TheClockPageKeepsTheDisplayOnAndAMinimisedFrameLetsItSleep) {
  ScreenSaverStandIn screenSaver;
  ASSERT_TRUE(screenSaver.Connected()) << "run under a session bus of the test's own (dbus-run-session)";
  ReferenceServer server;
  server.HoldClockAt(23, 0, 0);
  LogCapture log;
  BlankAfterFiveSeconds();
  Terminal terminal(server.RegisteredSettings(7, 22));
  terminal.app->Init();
  auto* frame = terminal.app->ContentFrame();
  ASSERT_TRUE(PumpUntil([&] { return frame->IsShown() && frame->SelectedPage() == form::kPageClock; }));
  ASSERT_TRUE(PumpUntil([&] { return screenSaver.calls == std::vector<std::string>{"Inhibit Vireo"}; }, 10s));
  EXPECT_TRUE(PumpUntil([&] { return log.Count("已申请空闲抑制:org.freedesktop.ScreenSaver 4242") == 1; }, 10s));
  EXPECT_EQ(log.Count("会话中没有空闲抑制服务:org.gnome.SessionManager"), 1) << "a missing way is said once";

  // Six times the saver's delay without input.
  bool blanked = false;
  PumpUntil([&] {
    blanked = blanked || SaverOn() || MonitorOff();
    return blanked;
  }, 30s);
  EXPECT_FALSE(blanked) << "the saver started or the monitor powered down over the clock page";

  frame->Minimize();
  EXPECT_TRUE(PumpUntil([&] { return SaverOn(); }, 10s)) << "a minimised terminal keeps nobody's screen on";
  EXPECT_TRUE(PumpUntil([&] { return screenSaver.calls.size() == 2; }, 10s));
  EXPECT_EQ(screenSaver.calls, (std::vector<std::string>{"Inhibit Vireo", "UnInhibit 4242"}));
  EXPECT_EQ(log.Count("已释放空闲抑制:org.freedesktop.ScreenSaver 4242"), 1);

  // Back in sight: awake again.
  frame->ShowWindow(true);
  EXPECT_TRUE(PumpUntil([&] { return screenSaver.calls.size() == 3; }, 10s));
  EXPECT_TRUE(PumpUntil([&] { return !SaverOn(); }, 10s));
}

}  // namespace
