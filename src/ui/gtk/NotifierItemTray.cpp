/*
 * Shows a tray item through the StatusNotifierItem protocol using libayatana-appindicator. It has
 * a one-entry menu; choosing that entry, or a host's secondary activation of the item, dispatches
 * kTrayDoubleClick to the owner window.
 */
#include "ui/gtk/NotifierItemTray.h"

#include <glog/logging.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "ui/Window.h"

namespace ui {
namespace {

class NotifierItemTray : public TrayIcon {
 public:
  NotifierItemTray(Window& owner, const std::string& tip) : m_owner(owner) {
    m_indicator = app_indicator_new("vireo", "video-display", APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    app_indicator_set_title(m_indicator, tip.c_str());
    // Hosts show an item's menu on a click; they pass no double click on.
    m_menu = gtk_menu_new();
    // The menu is sunk so the tray owns its reference, which the destructor drops after destroying
    // it.
    g_object_ref_sink(m_menu);
    GtkWidget* show = gtk_menu_item_new_with_label("显示终端");
    g_signal_connect(show, "activate", G_CALLBACK(&NotifierItemTray::OnShow), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), show);
    gtk_widget_show_all(m_menu);
    app_indicator_set_menu(m_indicator, GTK_MENU(m_menu));
    // Secondary activation, often a middle click, fires the same entry as the menu.
    app_indicator_set_secondary_activate_target(m_indicator, show);
    app_indicator_set_status(m_indicator, APP_INDICATOR_STATUS_ACTIVE);
    LOG(INFO) << "托盘图标:StatusNotifierItem";
  }
  ~NotifierItemTray() override {
    g_signal_handlers_disconnect_by_data(m_menu, this);
    // The indicator is released before the menu it was given is destroyed.
    g_object_unref(m_indicator);
    gtk_widget_destroy(m_menu);
    g_object_unref(m_menu);
  }

 private:
  static void OnShow(GtkMenuItem*, gpointer data) {
    // Sends the same message a double click on an XEmbed icon would give, so the owner handles
    // both trays alike.
    static_cast<NotifierItemTray*>(data)->m_owner.Dispatch({MessageId::kTrayDoubleClick});
  }

  Window& m_owner;
  AppIndicator* m_indicator = nullptr;
  GtkWidget* m_menu = nullptr;
};

}  // namespace

std::unique_ptr<TrayIcon> MakeNotifierItemTray(Window& owner, const std::string& tip) {
  return std::make_unique<NotifierItemTray>(owner, tip);
}

}  // namespace ui
