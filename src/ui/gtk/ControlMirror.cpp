/*
 * Builds and refreshes GTK widgets for a window's control tree inside one fixed container. Sync
 * walks the tree depth first. For each control, SyncControl creates an optional drawing area for
 * its background colour or image the first time it is needed, and a content widget chosen by class
 * name. It then moves and sizes them only when the control's rectangle changed, and repaints only
 * when the drawn inputs changed. Widget signals write input back to the control, but m_syncing,
 * reached through the "mirror" data on each content widget, drops the echoes that Sync's own
 * setters raise.
 */
#include "ui/gtk/ControlMirror.h"

#include "ui/Controls.h"
#include "ui/Window.h"
#include "ui/gtk/DropDown.h"
#include "ui/gtk/ShrinkableFixed.h"

namespace ui {
namespace {

// "#AARRGGBB" or "#RRGGBB", as layout files write colours.
bool ParseColor(const std::string& text, GdkRGBA& color) {
  // Only these two lengths are accepted, and the first character is skipped by substr(1). For
  // example, "#FF8000" gives alpha 1.0, red 1.0, green 128/255 ≈ 0.50 and blue 0.
  if (text.size() != 9 && text.size() != 7) return false;
  const unsigned long value = std::stoul(text.substr(1), nullptr, 16);
  const bool withAlpha = text.size() == 9;
  // With six digits the top byte of value is zero, so the alpha comes from the length check
  // instead, and the colour is opaque.
  color.alpha = withAlpha ? ((value >> 24) & 0xFF) / 255.0 : 1.0;
  color.red = ((value >> 16) & 0xFF) / 255.0;
  color.green = ((value >> 8) & 0xFF) / 255.0;
  color.blue = (value & 0xFF) / 255.0;
  return true;
}

// Turns a layout colour into CSS text through gdk_rgba_to_string. It returns empty when the text
// does not parse, which StyleOf reads as no colour.
std::string CssColor(const std::string& text) {
  GdkRGBA color;
  if (!ParseColor(text, color)) return std::string();
  gchar* css = gdk_rgba_to_string(&color);
  std::string result(css);
  // gdk_rgba_to_string returns newly allocated memory, so it is freed once copied into the result.
  g_free(css);
  return result;
}

// A control's background: its colour, then its image scaled to the control.
gboolean DrawBackground(GtkWidget* widget, cairo_t* cr, gpointer data) {
  // This is the control passed when the signal was connected in SyncControl. The control must live
  // as long as its drawing area.
  const auto* control = static_cast<const Control*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  GdkRGBA color;
  // The colour fills the whole allocation first, so an image smaller than the control lies centred
  // on it.
  if (ParseColor(control->Attribute("bkcolor"), color)) {
    gdk_cairo_set_source_rgba(cr, &color);
    cairo_paint(cr);
  }
  const std::string image = control->BkImage();
  if (!image.empty()) {
    // The image is scaled with its aspect ratio kept, so one side may fall short. For example, a
    // 200×100 image in a 100×100 area becomes 100×50 and is offset 25 pixels down. A file that
    // fails to load gives null, and only the colour shows.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file_at_scale((ResourceFolder() + image).c_str(), width, height,
                                                          TRUE, nullptr);
    if (pixbuf) {
      gdk_cairo_set_source_pixbuf(cr, pixbuf, (width - gdk_pixbuf_get_width(pixbuf)) / 2.0,
                                  (height - gdk_pixbuf_get_height(pixbuf)) / 2.0);
      cairo_paint(cr);
      g_object_unref(pixbuf);
    }
  }
  // FALSE lets other handlers of the draw signal run after this one.
  return FALSE;
}

// The layout's rectangle is the control's size: the theme's padding and least
// sizes would widen a 30-pixel button past its neighbours.
std::string StyleOf(const Control& control) {
  // Builds one rule for every node of the widget. A control with no text colour, no font, and not
  // a button, yields exactly "* { }", which ApplyStyle skips.
  std::string css = "* {";
  const std::string color = CssColor(control.Attribute("textcolor"));
  const std::string& font = control.Attribute("font");
  if (!color.empty()) css += " color: " + color + ";";
  // The font attribute is read as a pixel size: "16" gives font-size: 16px.
  if (!font.empty()) css += " font-size: " + font + "px;";
  // Option counts as a button because its widget is a GtkToggleButton.
  const bool button = control.ClassName() == "Button" || control.ClassName() == "Option";
  if (button) css += " padding: 0; min-width: 0; min-height: 0;";
  // A button with a text colour of its own lies on its layout's background, as the layout draws it.
  if (button && !color.empty())
    return css + " background: none; border-color: transparent; box-shadow: none; }"
                 " *:checked, *:hover { background: rgba(255, 255, 255, 0.25); }";
  return css + " }";
}

void ApplyStyle(GtkWidget* widget, const std::string& css) {
  // This is the empty rule from StyleOf, so no provider is created for it.
  if (css == "* { }") return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps its own reference to the provider, so this one can be dropped.
  g_object_unref(provider);
}

}  // namespace

// The fixed is sunk into a reference the mirror owns. That is what lets it outlive any container
// its owner puts it in; the destructor destroys it and then drops the reference.
ControlMirror::ControlMirror(Window& model) : m_model(model), m_fixed(NewShrinkableFixed()) {
  g_object_ref_sink(m_fixed);
  gtk_widget_show(m_fixed);
}

ControlMirror::~ControlMirror() {
  gtk_widget_destroy(m_fixed);
  g_object_unref(m_fixed);
}

void ControlMirror::SetSize(int width, int height) { SetShrinkableFixedSize(m_fixed, width, height); }

void ControlMirror::Sync() {
  // The flag spans the whole walk, so every toggled or changed signal raised by UpdateContent's
  // setters is ignored by the handlers from MakeContent.
  m_syncing = true;
  if (m_model.Root()) SyncTree(*m_model.Root());
  m_syncing = false;
}

// A widget's own signal during a sync is the sync's echo, not the operator's input.
bool ControlMirror::Syncing(gpointer widget) {
  // MakeContent sets the "mirror" data on every content widget, and only those widgets get the
  // handlers that call this.
  return static_cast<ControlMirror*>(g_object_get_data(G_OBJECT(widget), "mirror"))->m_syncing;
}

void ControlMirror::SyncTree(Control& control) {
  // CefWebKit and ListLabelElement get no widgets of their own, but their children are still
  // walked.
  if (control.ClassName() != "CefWebKit" && control.ClassName() != "ListLabelElement") SyncControl(control);
  if (control.ClassName() == "Combo") return;  // its items live in the drop-down
  for (const auto& child : control.Children()) SyncTree(*child);
}

// GTK lays the whole window out again and redraws it on every move, even to
// the same place: only what changed since the last sync is passed on, so a
// clock label ticking each second redraws that label alone.
void ControlMirror::SyncControl(Control& control) {
  // On a control's first sync, operator[] creates an empty entry whose placed is unset, so that
  // pass counts as moved.
  Widgets& widgets = m_widgets[&control];
  const bool shown = control.IsShown();
  const Rect& pos = control.GetPos();
  const std::string& color = control.Attribute("bkcolor");
  const std::string& image = control.BkImage();
  // On a control's first sync with a colour or image, the area is added before the content widget,
  // so the content lies above it.
  if ((!color.empty() || !image.empty()) && !widgets.background) {
    widgets.background = gtk_drawing_area_new();
    g_signal_connect(widgets.background, "draw", G_CALLBACK(DrawBackground), &control);
    gtk_fixed_put(GTK_FIXED(m_fixed), widgets.background, pos.left, pos.top);
  }
  if (!widgets.content) widgets.content = MakeContent(control);
  // An empty optional never equals a Rect, so every new control is moved and sized once.
  const bool moved = !(widgets.placed == pos);
  for (GtkWidget* widget : {widgets.background, widgets.content}) {
    if (!widget) continue;
    if (moved) {
      gtk_fixed_move(GTK_FIXED(m_fixed), widget, pos.left, pos.top);
      // Negative sides from the layout are clamped to 0 for the size request.
      gtk_widget_set_size_request(widget, std::max(0, pos.Width()), std::max(0, pos.Height()));
    }
    // The widget is also hidden when either side is zero or less. A size request of 0 does not
    // stop GTK from giving a widget its own minimum size.
    gtk_widget_set_visible(widget, shown && pos.Width() > 0 && pos.Height() > 0);
    gtk_widget_set_sensitive(widget, control.IsEnabled());
  }
  widgets.placed = pos;
  // The background repaints only when it moved or its colour or image text differs from what it
  // last drew.
  if (widgets.background && (moved || widgets.drawnColor != color || widgets.drawnImage != image)) {
    widgets.drawnColor = color;
    widgets.drawnImage = image;
    gtk_widget_queue_draw(widgets.background);
  }
  // Content is visited at every sync; UpdateContent compares values before setting the ones that
  // would relay the widget out.
  if (widgets.content) UpdateContent(control, widgets.content);
}

GtkWidget* ControlMirror::MakeContent(Control& control) {
  const std::string& kind = control.ClassName();
  GtkWidget* widget = nullptr;
  if (kind == "Label" || kind == "Text") {
    widget = gtk_label_new(nullptr);
    // Wrapping lets long text break within the width the layout gives the label.
    gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
  } else if (kind == "Button") {
    widget = gtk_button_new();
    // Setting a button's label does not emit clicked, so this handler needs no Syncing check.
    g_signal_connect(widget, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                       static_cast<Button*>(data)->Activate();
                     }),
                     &control);
  } else if (kind == "Option") {
    widget = gtk_toggle_button_new();
    g_signal_connect(widget, "toggled", G_CALLBACK(+[](GtkToggleButton* button, gpointer data) {
                       // gtk_toggle_button_set_active in UpdateContent emits toggled. Syncing
                       // drops that echo, so the control's own selection is not written back into
                       // it.
                       if (!Syncing(button)) static_cast<Option*>(data)->Selected(gtk_toggle_button_get_active(button));
                     }),
                     &control);
  } else if (kind == "Edit" || kind == "RichEdit") {
    widget = gtk_entry_new();
    g_signal_connect(widget, "changed", G_CALLBACK(+[](GtkEditable* entry, gpointer data) {
                       // gtk_entry_set_text in UpdateContent emits changed, and that echo is
                       // dropped while a sync is running.
                       if (!Syncing(entry)) static_cast<Control*>(data)->SetText(gtk_entry_get_text(GTK_ENTRY(entry)));
                     }),
                     &control);
  } else if (kind == "Combo") {
    // The drop-down builds its own button and popover; SyncDropDown fills its items at each
    // UpdateContent.
    widget = MakeDropDown(static_cast<Combo&>(control));
  } else if (kind == "Slider") {
    // The range is fixed at 0 to 100 with a step of 1. Values only pass from the control to the
    // scale, since no handler is connected here.
    widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
  }
  // Other class names get no content widget, though SyncControl may still draw a background for
  // them.
  if (!widget) return nullptr;
  g_object_set_data(G_OBJECT(widget), "mirror", this);
  ApplyStyle(widget, StyleOf(control));
  // The widget is put at 0,0. SyncControl moves it to the control's rectangle on the same sync,
  // because placed is still unset then.
  gtk_fixed_put(GTK_FIXED(m_fixed), widget, 0, 0);
  return widget;
}

void ControlMirror::UpdateContent(Control& control, GtkWidget* widget) {
  const std::string& kind = control.ClassName();
  const char* text = control.Text().c_str();
  if (GTK_IS_LABEL(widget)) {
    // Comparing first keeps an unchanged label from being set again and relaid out.
    if (control.Text() != gtk_label_get_text(GTK_LABEL(widget))) gtk_label_set_text(GTK_LABEL(widget), text);
    const std::string align = control.Attribute("align");
    // Any value other than left or right centres the text; an empty attribute gives 0.5.
    gtk_label_set_xalign(GTK_LABEL(widget), align == "left" ? 0.0f : align == "right" ? 1.0f : 0.5f);
  } else if (kind == "Combo") {
    // This test must come before GTK_IS_BUTTON, because the drop-down's widget is a button too.
    SyncDropDown(widget);
  } else if (GTK_IS_BUTTON(widget)) {
    // A new label rebuilds the button's child.
    const char* shownText = gtk_button_get_label(GTK_BUTTON(widget));
    // gtk_button_get_label is null until a label is set, as on the first sync.
    if (!shownText || control.Text() != shownText) gtk_button_set_label(GTK_BUTTON(widget), text);
    if (kind == "Option")
      gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(widget), static_cast<Option&>(control).IsSelected());
  } else if (GTK_IS_ENTRY(widget)) {
    if (control.Text() != gtk_entry_get_text(GTK_ENTRY(widget))) gtk_entry_set_text(GTK_ENTRY(widget), text);
  } else if (GTK_IS_SCALE(widget)) {
    // gtk_range_set_value clamps the value to the scale's 0–100 range.
    gtk_range_set_value(GTK_RANGE(widget), static_cast<Slider&>(control).Value());
  }
}

}  // namespace ui
