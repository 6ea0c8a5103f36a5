#pragma once
// A browser pane: the control that layout files name "CefWebKit". Until its
// view reports its first load end (it takes operations from then on), every
// operation waits in a queue, and all of them take effect in the order they
// were made, whatever thread made them.

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "browser/ProcessMessageHandler.h"
#include "browser/WebEngine.h"
#include "ui/Control.h"

namespace browser {

class CCefBrowserUI : public ui::Control {
 public:
  CCefBrowserUI();
  ~CCefBrowserUI() override;

  // From any thread.
  void LoadURL(const std::string& url);
  void ExecuteJavaScript(const std::string& script);

  void SetAttribute(const std::string& name, const std::string& value) override;
  void SetPos(const ui::Rect& rect) override;
  void DoInit() override;

  // The first load end sets the browser and replays the queue; later ones end
  // the load last asked, logged with its time ("[<pane>] 加载完成:<url> <ms>ms").
  void OnLoadEnd();
  void OnProcessMessage(const ScriptMessage& message);
  bool HasBrowser() const { return m_browserSet; }

 private:
  class Client;
  using Operation = std::function<void(WebView&)>;

  void Enqueue(Operation operation);
  void Drain();

  std::shared_ptr<Client> m_client;
  std::unique_ptr<WebView> m_view;  // main thread only
  CProcessMessageHandler m_messageHandler;
  std::mutex m_queueLock;
  std::deque<Operation> m_pending;
  bool m_browserSet = false;  // main thread only
  std::string m_loadingUrl;   // main thread only: the load asked last, until it ends
  std::chrono::steady_clock::time_point m_loadAsked;
  bool m_shownApplied = true;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace browser
