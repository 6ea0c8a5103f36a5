#include "ui/gtk/StatusIconTray.h"

#include <glog/logging.h>
#include <gtk/gtk.h>

#include "ui/Window.h"

namespace ui {
namespace {

// A GtkStatusIcon (XEmbed tray). Whether a tray host took it is known only
// after a while, so a failure is reported by a check some seconds later.
class GtkTrayIcon : public TrayIcon {
 public:
  GtkTrayIcon(Window& owner, const std::string& tip, std::function<void()> failed)
      : m_owner(owner), m_failed(std::move(failed)) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize);
    gdk_pixbuf_fill(pixbuf, kColour);
    m_icon = gtk_status_icon_new_from_pixbuf(pixbuf);
    g_object_unref(pixbuf);
    gtk_status_icon_set_tooltip_text(m_icon, tip.c_str());
    // "activate" fires once per click; a double click shows as a button press of its own.
    g_signal_connect(m_icon, "button-press-event", G_CALLBACK(&GtkTrayIcon::OnPress), this);
    m_check = g_timeout_add_seconds(kEmbedSeconds, &GtkTrayIcon::CheckEmbedded, this);
  }
  ~GtkTrayIcon() override {
    if (m_check) g_source_remove(m_check);
    g_signal_handlers_disconnect_by_data(m_icon, this);
    g_object_unref(m_icon);
  }

 private:
  static constexpr int kSize = 24;
  static constexpr guint32 kColour = 0x0D47A1FF;
  static constexpr guint kEmbedSeconds = 3;

  static gboolean OnPress(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
    if (event->type == GDK_2BUTTON_PRESS && event->button == 1)
      static_cast<GtkTrayIcon*>(data)->m_owner.Dispatch({MessageId::kTrayDoubleClick});
    return FALSE;
  }
  static gboolean CheckEmbedded(gpointer data) {
    auto* self = static_cast<GtkTrayIcon*>(data);
    self->m_check = 0;
    if (gtk_status_icon_is_embedded(self->m_icon)) {
      LOG(INFO) << "托盘图标:XEmbed";
    } else {
      // The owner's minimise still reaches the task bar or the overview: nothing is lost.
      LOG(INFO) << "没有托盘，终端最小化到任务栏";
      self->m_failed();
    }
    return G_SOURCE_REMOVE;
  }

  Window& m_owner;
  std::function<void()> m_failed;
  GtkStatusIcon* m_icon = nullptr;
  guint m_check = 0;
};

}  // namespace

std::unique_ptr<TrayIcon> MakeStatusIconTray(Window& owner, const std::string& tip, std::function<void()> failed) {
  return std::make_unique<GtkTrayIcon>(owner, tip, std::move(failed));
}

}  // namespace ui
