/*
 * Implements the window model: the control tree is built from a layout file, a native window comes
 * from the current painter, and state changes are mirrored to it. Layout changes are coalesced:
 * Invalidate posts one UpdateLayout, which places the tree in the client rectangle and then syncs
 * the native side. Windows that keep the display on share one set, and the painter is told only
 * when that set becomes empty or non-empty. Timers are GLib sources keyed by id, window messages
 * pass global filters before HandleMessage, and posted tasks are guarded by a weak pointer to
 * m_alive.
 */
#include "ui/Window.h"

#include <glog/logging.h>

#include <set>
#include <vector>

#include "ui/MainLoop.h"

namespace ui {
namespace {

// Kept in the order they were added and never removed; the first filter that returns true consumes
// the message.
std::vector<MessageFilter>& Filters() {
  static std::vector<MessageFilter> filters;
  return filters;
}

std::string& Resources() {
  static std::string folder;
  return folder;
}

// The windows in sight that keep the display on; main thread only.
std::set<const Window*>& AwakeWindows() {
  static std::set<const Window*> windows;
  return windows;
}

// Each timer source owns one of these and frees it through its destroy callback.
struct TimerTarget {
  Window* window;
  int id;
};

}  // namespace

void AddMessageFilter(MessageFilter filter) { Filters().push_back(std::move(filter)); }
void SetResourceFolder(const std::string& folder) { Resources() = folder; }
const std::string& ResourceFolder() { return Resources(); }

Window::Window(std::string className, std::string layoutFile)
    : m_className(std::move(className)), m_layoutFile(std::move(layoutFile)) {}

Window::~Window() {
  *m_alive = false;
  // Its override is gone by now: the set alone says whether it kept the display on.
  if (AwakeWindows().erase(this) && AwakeWindows().empty()) CurrentPainter().KeepDisplayAwake(false);
  // Removing each remaining source also frees its TimerTarget, so no timer can reach this object
  // after it is gone.
  for (const auto& timer : m_timers) g_source_remove(timer.second);
}

bool Window::Create(Window* owner, const std::string& title, Stacking stacking, Rect rect) {
  CHECK(OnMainThread()) << "windows are created on the main thread";
  // The path is a plain concatenation, so the resource folder must end with a separator. Custom
  // classes in the layout come from CreateControl.
  m_layout = BuildLayout(ResourceFolder() + LayoutFile(),
                         [this](const std::string& className) { return CreateControl(className); });
  // Fails before any native window exists, so IsWindow stays false.
  if (!m_layout.root) return false;
  m_title = title;
  // Example: an empty rectangle with a layout size of 800x600 gives {0,0,800,600}.
  m_rect = rect.Width() > 0 && rect.Height() > 0 ? rect : Rect{0, 0, m_layout.size.cx, m_layout.size.cy};
  m_layout.root->SetWindow(this);
  m_native = CurrentPainter().CreateNative(*this, owner);
  m_native->SetGeometry(m_rect);
  if (stacking == Stacking::kTopmost) m_native->SetTopmost(true);
  // Controls are placed before InitWindow, so it already sees their rectangles. The native window
  // is not shown here.
  UpdateLayout();
  InitWindow();
  // Controls join their window (browser panes create their views) once the whole tree exists, in tree order.
  std::function<void(Control&)> initialise = [&initialise](Control& control) {
    control.DoInit();
    for (const auto& child : control.Children()) initialise(*child);
  };
  initialise(*m_layout.root);
  SendNotify("windowinit", nullptr);
  return true;
}

// Does nothing before Create or after the native window is gone.
void Window::ShowWindow(bool show) {
  if (!m_native) return;
  m_shown = show;
  // Shown means in sight: an iconified window comes back, not only the flag.
  if (show && m_minimized) {
    m_minimized = false;
    m_native->SetMinimized(false);
  }
  m_native->SetVisible(show);
  // The awake state is updated after both flags change, so a restored and shown window counts as
  // in sight.
  UpdateDisplayAwake();
  Dispatch({MessageId::kShowWindow, show});
  Invalidate();
}

void Window::MoveWindow(const Rect& screenRect) {
  if (!m_native) return;
  // Controls are in client coordinates, so only a change of size re-lays them out, at once rather
  // than on the next turn. kMove is dispatched on every call, even when nothing changed.
  const bool resized = screenRect.Width() != m_rect.Width() || screenRect.Height() != m_rect.Height();
  m_rect = screenRect;
  m_native->SetGeometry(m_rect);
  if (resized) UpdateLayout();
  Dispatch({MessageId::kMove});
}

void Window::ResizeClient(int width, int height) {
  MoveWindow({m_rect.left, m_rect.top, m_rect.left + width, m_rect.top + height});
}

void Window::CenterWindow() {
  const Rect screen = CurrentPainter().ScreenRect();
  // Integer division. Example: screen {0,0,1920,1080} and a window 800x600 give left 560 and top
  // 240.
  const int left = screen.left + (screen.Width() - m_rect.Width()) / 2;
  const int top = screen.top + (screen.Height() - m_rect.Height()) / 2;
  MoveWindow({left, top, left + m_rect.Width(), top + m_rect.Height()});
}

void Window::Minimize() {
  if (!m_native) return;
  m_minimized = true;
  m_native->SetMinimized(true);
  UpdateDisplayAwake();
}

void Window::SetEnabled(bool enabled) {
  if (!m_native) return;
  m_enabled = enabled;
  m_native->SetEnabled(enabled);
}

void Window::SetTopmost(bool topmost) {
  if (m_native) m_native->SetTopmost(topmost);
}

void Window::Restore() {
  if (!m_native) return;
  m_minimized = false;
  m_native->SetMinimized(false);
  UpdateDisplayAwake();
}

// In a modal run only the nested loop is quit; ShowModal then destroys the native window and calls
// OnFinalMessage. Outside a modal run both happen here, and nothing may touch the object after
// OnFinalMessage.
void Window::Close(int result) {
  if (!m_native) return;
  m_result = result;
  if (m_modalLoop) {
    g_main_loop_quit(m_modalLoop);  // ShowModal finishes the close
    return;
  }
  DestroyNative();
  OnFinalMessage();
}

int Window::ShowModal() {
  CHECK(OnMainThread()) << "modal runs belong to the main thread";
  // The nested loop runs on the default context, so other windows, timers and posted tasks keep
  // running while this window is modal.
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  m_modalLoop = loop;
  ShowWindow(true);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
  m_modalLoop = nullptr;
  // The result is read before OnFinalMessage, which may delete this object; only the local copy is
  // used afterwards.
  const int result = m_result;
  DestroyNative();
  OnFinalMessage();
  return result;
}

void Window::DestroyNative() {
  for (const auto& timer : m_timers) g_source_remove(timer.second);
  m_timers.clear();
  // Marking the window hidden first makes UpdateDisplayAwake take it out of the awake set before
  // the native window goes.
  m_shown = false;
  UpdateDisplayAwake();
  m_native.reset();
}

void Window::UpdateDisplayAwake() {
  // Windows that do not keep the display on never enter the set.
  if (!KeepsDisplayAwake()) return;
  std::set<const Window*>& awake = AwakeWindows();
  const bool before = !awake.empty();
  if (m_shown && !m_minimized) awake.insert(this);
  else awake.erase(this);
  // Example: showing two such windows calls KeepDisplayAwake(true) once. Hiding one changes
  // nothing, and hiding the second calls KeepDisplayAwake(false).
  if (before != !awake.empty()) CurrentPainter().KeepDisplayAwake(!awake.empty());
}

gboolean Window::OnTimer(gpointer data) {
  const auto* target = static_cast<TimerTarget*>(data);
  WindowMessage timer{MessageId::kTimer};
  timer.timerId = target->id;
  target->window->Dispatch(timer);
  // The timer repeats until KillTimer, DestroyNative or the destructor removes it.
  return G_SOURCE_CONTINUE;
}

void Window::SetTimer(int id, int milliseconds) {
  // Each id holds at most one source, so setting an id again restarts it with the new interval.
  KillTimer(id);
  auto* target = new TimerTarget{this, id};
  m_timers[id] = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(milliseconds), &Window::OnTimer, target,
                                    [](gpointer data) { delete static_cast<TimerTarget*>(data); });
}

void Window::KillTimer(int id) {
  const auto timer = m_timers.find(id);
  if (timer == m_timers.end()) return;
  g_source_remove(timer->second);
  m_timers.erase(timer);
}

Control* Window::FindControl(const std::string& name) const {
  return m_layout.root ? m_layout.root->FindByName(name) : nullptr;
}

void Window::UpdateLayout() {
  // Cleared first so a change made during layout can schedule another pass.
  m_updateScheduled = false;
  if (!m_layout.root) return;
  m_layout.root->SetPos(ClientRect());
  if (m_native) m_native->Sync();
}

void Window::Invalidate() {
  // Coalesces any number of invalidations into one pending UpdateLayout. It does nothing without a
  // native window.
  if (m_updateScheduled || !m_native) return;
  m_updateScheduled = true;
  PostWhileAlive([this] { UpdateLayout(); });
}

void Window::PostWhileAlive(std::function<void()> task) { PosterWhileAlive()(std::move(task)); }

std::function<void(std::function<void()>)> Window::PosterWhileAlive() const {
  // Only a weak pointer is captured. The check happens on the main thread when the task runs, and
  // the task is silently dropped if the window is destroyed by then.
  return [alive = std::weak_ptr<bool>(m_alive)](std::function<void()> task) {
    PostToMainThread([alive, task = std::move(task)] {
      if (alive.lock()) task();
    });
  };
}

// Both arrive from GLib and GTK callbacks: a handler's exception is logged there, never thrown through C.
void Window::SendNotify(const std::string& type, Control* sender) {
  // A null sender is reported with an empty name.
  RunCatching("窗口通知处理", [&] { Notify({type, sender ? sender->Name() : std::string(), sender}); });
}

bool Window::Dispatch(const WindowMessage& message) {
  bool handled = false;
  // If a filter or HandleMessage throws, the exception is logged and the message counts as not
  // handled.
  RunCatching("窗口消息处理", [&] {
    for (const auto& filter : Filters()) {
      if (filter(*this, message)) {
        handled = true;
        return;
      }
    }
    handled = HandleMessage(message);
  });
  return handled;
}

}  // namespace ui
