#include "browser/webkit/WebKitEngine.h"

#include <glog/logging.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "browser/ScriptMessage.h"
#include "browser/webkit/PageBridge.h"
#include "tools/LogExcerpt.h"
#include "ui/MainLoop.h"

namespace browser {
namespace {

// The shared web process may die (a crash, the memory limit): every view then
// shows nothing until it loads again.
using TerminationNotice = std::function<void(WebKitWebProcessTerminationReason)>;

// A web process that stops answering (stuck in the engine's media, or in a page's
// endless script) freezes every pane, and no broadcast page would ever report its
// end, holding the day's jobs: once the engine has found it unresponsive (after a
// few seconds) and it stays so this long, it is ended and the panes load again.
constexpr guint kUnresponsiveSeconds = 20;

class WebKitView : public WebView {
 public:
  WebKitView(GtkWidget* container, const ui::Rect& rect, std::shared_ptr<WebViewClient> client,
             WebKitWebContext* context, WebKitWebView* related, TerminationNotice onTerminated)
      : m_client(std::move(client)), m_onTerminated(std::move(onTerminated)) {
    // Broadcasts, background music and videos start with their sound and no one at
    // the screen to click: the engine's default lets only silent media start alone.
    WebKitWebsitePolicies* policies = webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    m_view = related ? WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                                    "website-policies", policies, nullptr))
                     : WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                                    "website-policies", policies, nullptr));
    g_object_unref(policies);
    g_object_ref_sink(m_view);
    Configure();
    g_signal_connect(m_view, "user-message-received", G_CALLBACK(&WebKitView::OnUserMessage), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&WebKitView::OnLoadChanged), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&WebKitView::OnWebProcessTerminated), this);
    g_signal_connect(m_view, "notify::is-web-process-responsive", G_CALLBACK(&WebKitView::OnResponsivenessChanged),
                     this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                                           WebKitHitTestResult*, gpointer) -> gboolean {
                       return TRUE;  // no context menu on a display
                     }),
                     nullptr);
    // A drag that offers linking (a link dragged in) is refused; any other is the page's business.
    g_signal_connect(m_view, "drag-motion", G_CALLBACK(+[](GtkWidget*, GdkDragContext* context, gint, gint,
                                                          guint time, gpointer) -> gboolean {
                       if (!(gdk_drag_context_get_actions(context) & GDK_ACTION_LINK)) return FALSE;
                       gdk_drag_status(context, static_cast<GdkDragAction>(0), time);
                       return TRUE;
                     }),
                     nullptr);
    if (container) gtk_fixed_put(GTK_FIXED(container), GTK_WIDGET(m_view), rect.left, rect.top);
    Place(rect);
    // A WebKit view takes loads at once; it reports ready as a created browser does,
    // without a blank first page, which would cost the web process memory for
    // every pane that never shows a page.
    ui::PostToMainThread([client = m_client] { client->OnLoadEnd(); });
  }

  ~WebKitView() override {
    StopUnresponsiveWait();
    g_signal_handlers_disconnect_by_data(m_view, this);
    gtk_widget_destroy(GTK_WIDGET(m_view));
    g_object_unref(m_view);
  }

  void LoadUrl(const std::string& url) override {
    m_lastUrl = url;
    webkit_web_view_load_uri(m_view, url.c_str());
  }

  void RunScript(const std::string& script) override {
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void Place(const ui::Rect& rect) override {
    GtkWidget* widget = GTK_WIDGET(m_view);
    if (GtkWidget* parent = gtk_widget_get_parent(widget)) gtk_fixed_move(GTK_FIXED(parent), widget, rect.left, rect.top);
    gtk_widget_set_size_request(widget, std::max(1, rect.Width()), std::max(1, rect.Height()));
    gtk_widget_queue_resize(widget);
  }

  void SetVisible(bool visible) override {
    m_wanted = visible;
    gtk_widget_set_visible(GTK_WIDGET(m_view), m_wanted && m_hasPage);
  }

  WebKitWebView* View() const { return m_view; }

 private:
  void Configure() {
    WebKitSettings* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Every page shown comes from the server over the web: a page from a file
    // must not read other files or reach other sites.
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
    // Nothing ever goes back to a page: a page kept for that would hold its
    // decoded images and suspended media until the cache forgot it.
    webkit_settings_set_enable_page_cache(settings, FALSE);
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitView*>(data);
    if (event == WEBKIT_LOAD_COMMITTED && !self->m_hasPage && g_strcmp0(webkit_web_view_get_uri(view), "about:blank") != 0) {
      self->m_hasPage = true;
      self->SetVisible(self->m_wanted);
    }
    if (event == WEBKIT_LOAD_FINISHED) self->m_client->OnLoadEnd();
  }

  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<WebKitView*>(data);
    // The process waited for is gone: the next one gets a wait of its own.
    self->StopUnresponsiveWait();
    self->m_onTerminated(reason);
    // A new web process starts with this load.
    if (!self->m_lastUrl.empty()) webkit_web_view_load_uri(self->m_view, self->m_lastUrl.c_str());
  }

  // Every view of the shared process hears it; the first wait to run out ends the
  // process, and the others' waits stop with its end.
  static void OnResponsivenessChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebKitView*>(data);
    if (webkit_web_view_get_is_web_process_responsive(view)) self->StopUnresponsiveWait();
    else if (!self->m_unresponsiveWait)
      self->m_unresponsiveWait = g_timeout_add_seconds(kUnresponsiveSeconds, &WebKitView::OnStillUnresponsive, self);
  }

  static gboolean OnStillUnresponsive(gpointer data) {
    auto* self = static_cast<WebKitView*>(data);
    self->m_unresponsiveWait = 0;
    if (!webkit_web_view_get_is_web_process_responsive(self->m_view)) {
      LOG(ERROR) << "网页进程" << kUnresponsiveSeconds << "秒无响应，结束它";
      webkit_web_view_terminate_web_process(self->m_view);
    }
    return G_SOURCE_REMOVE;
  }

  void StopUnresponsiveWait() {
    if (m_unresponsiveWait) g_source_remove(std::exchange(m_unresponsiveWait, 0));
  }

  // A page's call, sent by the page-call extension in the web process.
  static gboolean OnUserMessage(WebKitWebView*, WebKitUserMessage* userMessage, gpointer data) {
    if (g_strcmp0(webkit_user_message_get_name(userMessage), kPageCallMessage) != 0) return FALSE;
    GVariant* parameters = webkit_user_message_get_parameters(userMessage);
    const char* text =
        parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE_STRING) ? g_variant_get_string(parameters, nullptr) : "";
    ScriptMessage message;
    if (ParseScriptMessage(text, message)) static_cast<WebKitView*>(data)->m_client->OnScriptMessage(message);
    else LOG(ERROR) << "无法识别的页面消息:" << tools::LogExcerpt(text);
    return TRUE;
  }

  std::shared_ptr<WebViewClient> m_client;
  TerminationNotice m_onTerminated;
  WebKitWebView* m_view = nullptr;
  std::string m_lastUrl;
  // Until its first page commits a view is not drawn: the window's background
  // shows, not a white blank page (which would also cost the window a second
  // full-size upload buffer).
  bool m_hasPage = false;
  bool m_wanted = true;
  guint m_unresponsiveWait = 0;  // the timeout's source while the web process does not answer
};

const char* TerminationText(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED: return "崩溃";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "内存超限";
    default: return "被终止";
  }
}

// Past this the web process is asked to free memory and, at the kill threshold,
// ended; the views then load again in a fresh one. The pages of a signage
// terminal need a few hundred MB.
constexpr guint kWebProcessMemoryLimitMb = 1024;
constexpr double kWebProcessKillThreshold = 1.5;

class WebKitEngine : public WebEngine {
 public:
  explicit WebKitEngine(const std::string& pageCallsFolder) {
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMb);
    webkit_memory_pressure_settings_set_kill_threshold(pressure, kWebProcessKillThreshold);
    m_context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    // Without the extension the pages' calls of the seven functions fail: nothing reports a broadcast's end.
    if (!std::filesystem::exists(std::filesystem::path(pageCallsFolder) / kPageCallsModule))
      LOG(ERROR) << "页面调用扩展缺失:" << pageCallsFolder << "/" << kPageCallsModule;
    webkit_web_context_set_web_extensions_directory(m_context, pageCallsFolder.c_str());
    webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(m_context),
                                                           WEBKIT_NETWORK_PROXY_MODE_NO_PROXY, nullptr);
  }

  std::unique_ptr<WebView> CreateView(void* container, const ui::Rect& rect,
                                      std::shared_ptr<WebViewClient> client) override {
    auto view = std::make_unique<WebKitView>(static_cast<GtkWidget*>(container), rect, std::move(client), m_context,
                                             m_first, [this](WebKitWebProcessTerminationReason reason) {
                                               NoteTermination(reason);
                                             });
    if (!m_first) {
      m_first = view->View();
      g_object_add_weak_pointer(G_OBJECT(m_first), reinterpret_cast<gpointer*>(&m_first));
    }
    return view;
  }

 private:
  // Every view hears of the same end at once: it is logged once.
  void NoteTermination(WebKitWebProcessTerminationReason reason) {
    if (m_terminationNoted) return;
    m_terminationNoted = true;
    LOG(ERROR) << "网页进程已退出(" << TerminationText(reason) << ")，重新加载所有页面";
    ui::PostToMainThread([this] { m_terminationNoted = false; });
  }

  WebKitWebContext* m_context = nullptr;  // for the process's life
  // Every later view is related to the first one still alive, so they share its web process.
  WebKitWebView* m_first = nullptr;
  bool m_terminationNoted = false;
};

}  // namespace

std::unique_ptr<WebEngine> MakeWebKitEngine(const std::string& pageCallsFolder) {
  return std::make_unique<WebKitEngine>(pageCallsFolder);
}

void PrepareWebKitEnvironment() {
  if (std::filesystem::exists("/dev/dri")) return;
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
}

}  // namespace browser
