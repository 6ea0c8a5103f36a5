/*
 * Keeps a pane's view operations in one locked FIFO queue. Each public call wraps its work as an
 * operation; Enqueue then drains at once on the main thread or posts a drain there, and Drain runs
 * nothing until the view's first load end. The shared Client and m_alive cut a destroyed pane off
 * from the view's reports and from drains already posted.
 */
#include "browser/BrowserPane.h"

#include <glog/logging.h>

#include "tools/LogExcerpt.h"
#include "ui/MainLoop.h"
#include "ui/Window.h"

namespace browser {

// The view's reports reach the pane only while it exists.
class CCefBrowserUI::Client : public WebViewClient {
 public:
  explicit Client(CCefBrowserUI* owner) : m_owner(owner) {}
  void Detach() { m_owner = nullptr; }
  void OnLoadEnd() override {
    if (m_owner) m_owner->OnLoadEnd();
  }
  void OnScriptMessage(const ScriptMessage& message) override {
    if (m_owner) m_owner->OnProcessMessage(message);
  }

 private:
  CCefBrowserUI* m_owner;
};

CCefBrowserUI::CCefBrowserUI() : ui::Control("CefWebKit"), m_client(std::make_shared<Client>(this)) {}

// Clearing m_alive makes drains already posted do nothing. The client is detached because the view
// was given a shared pointer to it and may outlive the pane.
CCefBrowserUI::~CCefBrowserUI() {
  *m_alive = false;
  m_client->Detach();
  std::lock_guard<std::mutex> guard(m_queueLock);
  m_pending.clear();
}

void CCefBrowserUI::DoInit() {
  CHECK(ui::OnMainThread()) << "Check failed: CEF_RUN_ON_MAIN_THREAD() ";
  void* container = GetWindow() && GetWindow()->Native() ? GetWindow()->Native()->ChildContainer() : nullptr;
  m_view = CurrentEngine().CreateView(container, GetPos(), m_client);
}

void CCefBrowserUI::LoadURL(const std::string& url) {
  Enqueue([this, url](WebView& view) {
    // A page's address carries the server's file lists and names: an excerpt only.
    LOG(INFO) << "[" << Name() << "] 加载:" << tools::LogExcerpt(url);
    m_loadingUrl = url;
    m_loadAsked = std::chrono::steady_clock::now();
    view.LoadUrl(url);
  });
}

void CCefBrowserUI::ExecuteJavaScript(const std::string& script) {
  Enqueue([this, script](WebView& view) {
    LOG(INFO) << "[" << Name() << "] 执行脚本:" << script;
    view.RunScript(script);
  });
}

void CCefBrowserUI::SetAttribute(const std::string& name, const std::string& value) {
  if (name == "url") LoadURL(value);
  else ui::Control::SetAttribute(name, value);
}

void CCefBrowserUI::SetPos(const ui::Rect& rect) {
  ui::Control::SetPos(rect);
  Enqueue([rect](WebView& view) { view.Place(rect); });
  // Every layout pass also tells whether the pane shows (its tab page may have changed).
  const bool shown = IsShown();
  // m_shownApplied starts true, so a pane laid out hidden sends SetVisible(false) on its first
  // layout; after that, only changes are sent.
  if (shown != m_shownApplied) {
    m_shownApplied = shown;
    Enqueue([shown](WebView& view) { view.SetVisible(shown); });
  }
}

void CCefBrowserUI::OnLoadEnd() {
  if (!m_view) return;
  // The first load end only sets the browser and replays the queue; it is not logged as a load.
  if (!m_browserSet) {
    m_browserSet = true;
    Drain();
    return;
  }
  if (m_loadingUrl.empty()) return;  // a reload of the engine's own
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_loadAsked);
  LOG(INFO) << "[" << Name() << "] 加载完成:" << tools::LogExcerpt(m_loadingUrl) << " " << elapsed.count() << "ms";
  m_loadingUrl.clear();
}

void CCefBrowserUI::OnProcessMessage(const ScriptMessage& message) {
  m_messageHandler.OnProcessMessage(message, Name());
}

void CCefBrowserUI::Enqueue(Operation operation) {
  {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_pending.push_back(std::move(operation));
  }
  if (ui::OnMainThread()) {
    Drain();
  } else {
    // The weak pointer expires with the pane, so a drain posted from another thread then does
    // nothing instead of touching a destroyed pane.
    ui::PostToMainThread([this, alive = std::weak_ptr<bool>(m_alive)] {
      if (alive.lock()) Drain();
    });
  }
}

void CCefBrowserUI::Drain() {
  if (!m_browserSet) return;
  for (;;) {
    Operation operation;
    {
      std::lock_guard<std::mutex> guard(m_queueLock);
      // The lock is released before each operation runs, so an operation may enqueue more without
      // deadlocking; those are taken from the same queue in order.
      if (m_pending.empty()) return;
      operation = std::move(m_pending.front());
      m_pending.pop_front();
    }
    operation(*m_view);
  }
}

}  // namespace browser
