/*
 * FakeEngine hands out FakeWebViews and keeps raw pointers to them under a mutex, and each view
 * takes itself off that list through a callback when destroyed. A view records load and script
 * requests in a bounded deque. It reports load ends and page calls by posting tasks to the main
 * thread that hold the client only weakly, so a report runs only if the client still exists then.
 */
#include "browser/FakeEngine.h"

#include <algorithm>

#include "ui/MainLoop.h"

namespace browser {

FakeWebView::FakeWebView(std::shared_ptr<WebViewClient> client, const ui::Rect& rect,
                         std::function<void(FakeWebView*)> onDestroyed)
    : m_client(std::move(client)), m_onDestroyed(std::move(onDestroyed)), m_rect(rect) {
  LoadUrl("about:blank");
}

FakeWebView::~FakeWebView() { m_onDestroyed(this); }

void FakeWebView::LoadUrl(const std::string& url) {
  Record("load " + url);
  ReportLoadEnd();
}

void FakeWebView::RunScript(const std::string& script) { Record("script " + script); }

void FakeWebView::Record(std::string call) {
  m_calls.push_back(std::move(call));
  // Keeps at most kKeptCalls entries by dropping the oldest one.
  if (m_calls.size() > kKeptCalls) m_calls.pop_front();
}

void FakeWebView::ReportLoadEnd() {
  // Like a real engine: later, on the main thread, and only while the client listens.
  ui::PostToMainThread([client = std::weak_ptr<WebViewClient>(m_client)] {
    if (auto alive = client.lock()) alive->OnLoadEnd();
  });
}

void FakeWebView::ReceiveScriptMessage(const ScriptMessage& message) {
  ui::PostToMainThread([client = std::weak_ptr<WebViewClient>(m_client), message] {
    if (auto alive = client.lock()) alive->OnScriptMessage(message);
  });
}

std::unique_ptr<WebView> FakeEngine::CreateView(void*, const ui::Rect& rect, std::shared_ptr<WebViewClient> client) {
  // The callback captures the engine's this, so the engine must outlive every view it made.
  auto view = std::make_unique<FakeWebView>(std::move(client), rect, [this](FakeWebView* gone) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_views.erase(std::remove(m_views.begin(), m_views.end(), gone), m_views.end());
  });
  std::lock_guard<std::mutex> guard(m_lock);
  m_views.push_back(view.get());
  return view;
}

std::vector<FakeWebView*> FakeEngine::Views() const {
  std::lock_guard<std::mutex> guard(m_lock);
  // Returns a copy, so callers can iterate without holding the lock.
  return m_views;
}

}  // namespace browser
