/*
 * Keeps the display on in two ways at once. On an X11 display with the screen-saver extension,
 * Hold suspends the saver, resets its idle timer and forces DPMS on, and OnMinute repeats this
 * every kAssertSeconds. On the session bus, each Inhibitor watches its service name and asks for
 * an idle-inhibit cookie while holding. The watcher callbacks, the async Inhibit reply and Hold
 * all read m_holding, so a name appearing or a reply arriving after a change still ends in the
 * right state.
 */
#include "ui/gtk/DisplayAwake.h"

#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#include <glog/logging.h>
#include <gtk/gtk.h>

#include "ui/gtk/GnomeOverview.h"
#include "ui/gtk/SessionBus.h"

namespace ui {
namespace {

// The period, in seconds, of the timer that runs OnMinute.
constexpr guint kAssertSeconds = 60;
constexpr const char* kApplication = "Vireo";
constexpr const char* kReason = "正在显示校园信息";
// org.gnome.SessionManager's flag for "the session must not go idle".
constexpr guint32 kGnomeInhibitIdle = 8;

}  // namespace

// Holds the state for one bus service: whether its name has an owner, the cookie it granted (0 for
// none), whether an Inhibit call is in flight, and the owner that the GLib callbacks reach through
// it.
struct DisplayAwake::Inhibitor {
  DisplayAwake* owner;
  const char* service;
  const char* path;
  bool gnome;  // org.gnome.SessionManager rather than org.freedesktop.ScreenSaver
  guint watch = 0;
  bool present = false;
  bool missingLogged = false;
  guint32 cookie = 0;
  bool pending = false;
  // This runs when the kinds table below is built. The copy placed in the map carries the same
  // pointer, which the destructor cancels and unrefs.
  GCancellable* cancellable = g_cancellable_new();
};

DisplayAwake::DisplayAwake() {
  GdkDisplay* display = gdk_display_get_default();
  if (display && GDK_IS_X11_DISPLAY(display)) {
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int event = 0, error = 0, dummy = 0;
    // Without the saver extension m_xDisplay stays null, which also rules out DPMS and the minute
    // timer.
    if (XScreenSaverQueryExtension(x, &event, &error)) m_xDisplay = x;
    else LOG(INFO) << "X 服务器没有屏幕保护扩展，不暂停屏幕保护";
    // DPMS is used only when the saver extension is present and the server reports the monitor as
    // DPMS-capable.
    m_dpms = m_xDisplay && DPMSQueryExtension(x, &dummy, &dummy) && DPMSCapable(x);
    if (m_xDisplay && !m_dpms) LOG(INFO) << "X 服务器没有显示器电源管理，不保持显示器供电";
  } else {
    LOG(INFO) << "不是 X11 显示，屏幕保护与电源管理交给会话的空闲抑制";
  }

  // This is a reference the destructor drops.
  m_bus = SessionBusIfAny();
  if (!m_bus) {
    LOG(INFO) << "没有会话总线，不申请空闲抑制";
    return;
  }
  // Both services are watched, and each one present takes its own inhibitor, so both may hold one
  // at once.
  const Inhibitor kinds[] = {{this, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", false},
                             {this, "org.gnome.SessionManager", "/org/gnome/SessionManager", true}};
  for (const Inhibitor& kind : kinds) {
    auto inhibitor = std::make_unique<Inhibitor>(kind);
    // Exactly one of the two callbacks runs first to report the current state, and appeared runs
    // again each time the name regains an owner. A Hold(true) made earlier is caught up then.
    inhibitor->watch = g_bus_watch_name_on_connection(
        m_bus, kind.service, G_BUS_NAME_WATCHER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
          auto* self = static_cast<Inhibitor*>(data);
          self->present = true;
          if (self->owner->m_holding) self->owner->TakeInhibit(*self);
        },
        [](GDBusConnection*, const gchar*, gpointer data) {
          auto* self = static_cast<Inhibitor*>(data);
          // A service that goes away takes its inhibitors with it.
          self->present = false;
          // The cookie is forgotten without an Uninhibit call, since the service that issued it is
          // gone.
          self->cookie = 0;
          // Logged once per service for the object's life, even though vanished runs at every
          // loss.
          if (!self->missingLogged) LOG(INFO) << "会话中没有空闲抑制服务:" << self->service;
          self->missingLogged = true;
        },
        inhibitor.get(), nullptr);
    m_inhibitors[kind.service] = std::move(inhibitor);
  }
}

DisplayAwake::~DisplayAwake() {
  // The timer is removed first, so OnMinute cannot run on a destroyed object.
  if (m_minuteTimer) g_source_remove(m_minuteTimer);
  for (auto& [name, inhibitor] : m_inhibitors) {
    g_bus_unwatch_name(inhibitor->watch);
    // Cancelling makes a pending Inhibit reply end with G_IO_ERROR_CANCELLED. Its callback returns
    // before touching the Inhibitor, which is freed with the map.
    g_cancellable_cancel(inhibitor->cancellable);
    g_object_unref(inhibitor->cancellable);
  }
  if (m_bus) g_object_unref(m_bus);
}

void DisplayAwake::Hold(bool awake) {
  // A repeated value does nothing, so the minute timer is added only once per hold.
  if (awake == m_holding) return;
  m_holding = awake;
  if (m_xDisplay) {
    if (awake) {
      AssertX11();
      m_minuteTimer = g_timeout_add_seconds(kAssertSeconds, &DisplayAwake::OnMinute, this);
      LOG(INFO) << "保持屏幕常亮:X 屏幕保护已暂停";
    } else {
      g_source_remove(m_minuteTimer);
      m_minuteTimer = 0;
      // False lifts the suspension, so the server's own saver timeout applies again.
      XScreenSaverSuspend(static_cast<Display*>(m_xDisplay), False);
      XFlush(static_cast<Display*>(m_xDisplay));
      LOG(INFO) << "不再保持屏幕常亮:X 屏幕保护已恢复";
    }
  }
  // Runs at every Hold(true) while a bus exists, not only the first.
  if (awake && m_bus) LeaveGnomeOverview(m_bus);
  for (auto& [name, inhibitor] : m_inhibitors) {
    // Services absent now are taken later by the appeared callback, which checks m_holding.
    if (awake && inhibitor->present) TakeInhibit(*inhibitor);
    else if (!awake) ReleaseInhibit(*inhibitor);
  }
}

gboolean DisplayAwake::OnMinute(gpointer data) {
  static_cast<DisplayAwake*>(data)->AssertX11();
  return G_SOURCE_CONTINUE;
}

// The idle counter still rises while the saver is suspended: reset it too.
void DisplayAwake::AssertX11() const {
  auto* display = static_cast<Display*>(m_xDisplay);
  // Both requests are sent at every call. XFlush pushes them out at once, since nothing here waits
  // for a reply.
  XScreenSaverSuspend(display, True);
  XResetScreenSaver(display);
  if (m_dpms) {
    CARD16 level = 0;
    BOOL enabled = False;
    // The monitor is forced on only when DPMS is enabled and the monitor is in a level other than
    // on.
    if (DPMSInfo(display, &level, &enabled) && enabled && level != DPMSModeOn) DPMSForceLevel(display, DPMSModeOn);
  }
  XFlush(display);
}

void DisplayAwake::TakeInhibit(Inhibitor& inhibitor) {
  // A cookie already held, or a call in flight, makes this a no-op, so Hold and the appeared
  // callback cannot stack two inhibits on one service.
  if (inhibitor.cookie || inhibitor.pending) return;
  inhibitor.pending = true;
  // GNOME's Inhibit takes an app id, toplevel id 0, a reason and flags, while the freedesktop one
  // takes an app name and a reason. Both reply with a u cookie.
  GVariant* arguments = inhibitor.gnome
                            ? g_variant_new("(susu)", kApplication, 0u, kReason, kGnomeInhibitIdle)
                            : g_variant_new("(ss)", kApplication, kReason);
  g_dbus_connection_call(
      m_bus, inhibitor.service, inhibitor.path, inhibitor.service, "Inhibit", arguments, G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, -1, inhibitor.cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // This check comes before any use of data, which may already be freed when the call was
        // cancelled.
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {  // the owner is gone
          g_error_free(error);
          return;
        }
        auto* self = static_cast<Inhibitor*>(data);
        self->pending = false;
        if (!reply) {
          LOG(INFO) << "申请空闲抑制失败:" << self->service << " " << error->message;
          g_error_free(error);
          return;
        }
        g_variant_get(reply, "(u)", &self->cookie);
        g_variant_unref(reply);
        LOG(INFO) << "已申请空闲抑制:" << self->service << " " << self->cookie;
        // A Hold(false) made while the call was in flight found no cookie to release, so the
        // cookie is released here as soon as it arrives.
        if (!self->owner->m_holding) self->owner->ReleaseInhibit(*self);
      },
      &inhibitor);
}

void DisplayAwake::ReleaseInhibit(Inhibitor& inhibitor) {
  // A zero cookie means nothing is held, including a call still pending, whose reply handler
  // releases it.
  if (!inhibitor.cookie) return;
  g_dbus_connection_call(m_bus, inhibitor.service, inhibitor.path, inhibitor.service,
                         inhibitor.gnome ? "Uninhibit" : "UnInhibit", g_variant_new("(u)", inhibitor.cookie),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
  LOG(INFO) << "已释放空闲抑制:" << inhibitor.service << " " << inhibitor.cookie;
  inhibitor.cookie = 0;
}

}  // namespace ui
