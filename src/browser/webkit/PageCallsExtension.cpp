// Loaded by the web process: installs the seven functions in every frame and
// sends each call to the page's view as a message with the call as text. The
// terminal's own process then never needs a JavaScript engine to read a call.

#include <gmodule.h>
#include <webkit2/webkit-web-extension.h>

#include <string>

#include "browser/webkit/PageBridge.h"

namespace {

WebKitWebExtension* g_extension = nullptr;  // one per web process, for its life

// The poster given to the bridge. The page is looked up by its id at each call:
// a frame's functions may outlive the page they were installed for.
void PostCall(const char* text, gpointer pageId) {
  WebKitWebPage* page = webkit_web_extension_get_page(g_extension, GPOINTER_TO_SIZE(pageId));
  if (!page || !text) return;
  WebKitUserMessage* message = webkit_user_message_new(browser::kPageCallMessage, g_variant_new_string(text));
  webkit_web_page_send_message_to_view(page, message, nullptr, nullptr, nullptr);
}

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  static const std::string bridgeScript = browser::PageBridgeScript();
  JSCValue* bridge = jsc_context_evaluate(context, bridgeScript.c_str(), -1);
  JSCValue* post = jsc_value_new_function(context, nullptr, G_CALLBACK(&PostCall),
                                          GSIZE_TO_POINTER(webkit_web_page_get_id(page)), nullptr, G_TYPE_NONE, 1,
                                          G_TYPE_STRING);
  JSCValue* result = jsc_value_function_call(bridge, JSC_TYPE_VALUE, post, G_TYPE_NONE);
  g_object_unref(result);
  g_object_unref(post);
  g_object_unref(bridge);
  g_object_unref(context);
}

// The engine gives every media element a connection of its own to the session
// bus, to offer it to the desktop's media controls, and never closes it: one
// descriptor per video or song for the web process's life, and a desktop's
// media keys could pause the school's broadcast. This process alone gets a
// bus address that cannot connect; the terminal's own process keeps its bus.
// The engine then warns once per media element; that warning is expected here.
constexpr const char kNoSessionBusWarning[] = "Unable to connect to D-Bus session bus";

void CloseTheSessionBusToMedia() {
  g_setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", TRUE);
  g_log_set_handler(nullptr, G_LOG_LEVEL_WARNING,
                    [](const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
                      if (!g_str_has_prefix(message, kNoSessionBusWarning))
                        g_log_default_handler(domain, level, message, nullptr);
                    },
                    nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  CloseTheSessionBusToMedia();
  g_extension = extension;
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(&OnWindowObjectCleared),
                   nullptr);
}
