/*
 * Builds a combo box as a GtkButton subclass with a popover holding a scrolled GtkListBox of the
 * items. A heap DropDown ties these widgets to the Combo and rides on the button as "drop-down"
 * data, freed with the button; every handler finds it through Of or its data pointer. SyncDropDown
 * copies the model's text, rebuilds the rows only when the text and height pairs differ, and
 * resizes the scroller when the rows or dropboxsize change. The button's accessible reports a
 * combo-box role, the expandable and expanded states, and the list as its one child.
 */
#include "ui/gtk/DropDown.h"

#include <gtk/gtk-a11y.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ui/Controls.h"
#include "ui/gtk/ToplevelWindow.h"

namespace ui {
namespace {

// Owned by the button's data, while combo must outlive the button.
struct DropDown {
  Combo& combo;
  GtkWidget* button = nullptr;
  GtkWidget* popover = nullptr;
  GtkWidget* scroller = nullptr;
  GtkWidget* list = nullptr;
  // SyncDropDown compares this with the model at each sync to decide whether to rebuild.
  std::vector<std::pair<std::string, int>> rows;  // text and height, as last built
  std::string size;                                // "dropboxsize" as last applied
};

GtkCssProvider* RowStyle() {
  // A single provider is created on first use and shared by every row of every drop-down for the
  // life of the process.
  static GtkCssProvider* style = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "* { padding: 0; min-height: 0; }", -1, nullptr);
    return provider;
  }();
  return style;
}

// Returns null for widgets that lack the data.
DropDown* Of(GtkWidget* button) { return static_cast<DropDown*>(g_object_get_data(G_OBJECT(button), "drop-down")); }

// What accessibility tools see: a combo box, expandable, expanded while its
// drop-down shows, whose child is the list of its items. A plain button would
// be read as "B, button" and found by no automation that looks for a combo box.
struct DropDownAccessible {
  GtkButtonAccessible parent;
};
struct DropDownAccessibleClass {
  GtkButtonAccessibleClass parent_class;
};
// Defines drop_down_accessible_get_type and drop_down_accessible_parent_class, which the functions
// below chain up through.
G_DEFINE_TYPE(DropDownAccessible, drop_down_accessible, GTK_TYPE_BUTTON_ACCESSIBLE)

DropDown* DropOf(AtkObject* accessible) {
  // The widget may be gone while its accessible is still held; each function then answers as if
  // there were no drop-down.
  GtkWidget* button = gtk_accessible_get_widget(GTK_ACCESSIBLE(accessible));
  return button ? Of(button) : nullptr;
}

void drop_down_accessible_initialize(AtkObject* accessible, gpointer data) {
  ATK_OBJECT_CLASS(drop_down_accessible_parent_class)->initialize(accessible, data);
  accessible->role = ATK_ROLE_COMBO_BOX;
}

AtkStateSet* drop_down_accessible_ref_state_set(AtkObject* accessible) {
  AtkStateSet* states = ATK_OBJECT_CLASS(drop_down_accessible_parent_class)->ref_state_set(accessible);
  atk_state_set_add_state(states, ATK_STATE_EXPANDABLE);
  const DropDown* drop = DropOf(accessible);
  // EXPANDED is worked out on each request from the popover's visibility, and TellExpanded reports
  // the change.
  if (drop && drop->popover && gtk_widget_get_visible(drop->popover)) atk_state_set_add_state(states, ATK_STATE_EXPANDED);
  return states;
}

// There is one child, the list, and only while the drop-down can be found.
gint drop_down_accessible_get_n_children(AtkObject* accessible) { return DropOf(accessible) ? 1 : 0; }

AtkObject* drop_down_accessible_ref_child(AtkObject* accessible, gint index) {
  const DropDown* drop = DropOf(accessible);
  if (!drop || index != 0) return nullptr;
  // ATK's ref_child hands out a new reference, hence the g_object_ref.
  return ATK_OBJECT(g_object_ref(gtk_widget_get_accessible(drop->list)));
}

void drop_down_accessible_class_init(DropDownAccessibleClass* type) {
  AtkObjectClass* atk = ATK_OBJECT_CLASS(type);
  atk->initialize = drop_down_accessible_initialize;
  atk->ref_state_set = drop_down_accessible_ref_state_set;
  atk->get_n_children = drop_down_accessible_get_n_children;
  atk->ref_child = drop_down_accessible_ref_child;
}

void drop_down_accessible_init(DropDownAccessible*) {}

// The button, with the accessible above.
struct DropDownButton {
  GtkButton parent;
};
struct DropDownButtonClass {
  GtkButtonClass parent_class;
};
G_DEFINE_TYPE(DropDownButton, drop_down_button, GTK_TYPE_BUTTON)

void drop_down_button_class_init(DropDownButtonClass* type) {
  // Every DropDownButton gets the accessible type above instead of GtkButton's.
  gtk_widget_class_set_accessible_type(GTK_WIDGET_CLASS(type), drop_down_accessible_get_type());
}

void drop_down_button_init(DropDownButton*) {}

void TellExpanded(DropDown& drop, bool expanded) {
  atk_object_notify_state_change(gtk_widget_get_accessible(drop.button), ATK_STATE_EXPANDED, expanded);
}

std::vector<std::pair<std::string, int>> RowsOf(const Combo& combo) {
  std::vector<std::pair<std::string, int>> rows;
  // Row i is item i, so a row's index is the combo's item index that OnClicked and OnRowActivated
  // use.
  for (int i = 0; i < combo.Count(); ++i) rows.emplace_back(combo.Item(i)->Text(), combo.Item(i)->FixedHeight());
  return rows;
}

void Rebuild(DropDown& drop) {
  GList* children = gtk_container_get_children(GTK_CONTAINER(drop.list));
  // The old rows are destroyed, so each rebuild starts from an empty list.
  for (GList* child = children; child; child = child->next) gtk_widget_destroy(GTK_WIDGET(child->data));
  g_list_free(children);
  for (const auto& [text, height] : drop.rows) {
    GtkWidget* label = gtk_label_new(text.c_str());
    // A height of 0 or less leaves the label its natural height (-1).
    gtk_widget_set_size_request(label, -1, height > 0 ? height : -1);
    gtk_list_box_insert(GTK_LIST_BOX(drop.list), label, -1);
    // gtk_list_box_insert wraps the label in a GtkListBoxRow, so the name and the style go to that
    // parent row.
    atk_object_set_name(gtk_widget_get_accessible(gtk_widget_get_parent(label)), text.c_str());
    // The item's height is the row's: no padding of the theme's around it.
    gtk_style_context_add_provider(gtk_widget_get_style_context(gtk_widget_get_parent(label)),
                                   GTK_STYLE_PROVIDER(RowStyle()), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  // The new rows start hidden, so they are shown here.
  gtk_widget_show_all(drop.list);
}

// The layout's width and height; the height no more than half the monitor, the rest scrolled.
void ApplySize(DropDown& drop) {
  // Parts of dropboxsize that are zero or absent fall back below: the width to the combo's own,
  // the height to the rows' sum.
  const Size wanted = ParseSize(drop.size);
  int rowsHeight = 0;
  // Rows with no fixed height count as 1 pixel. For example, 10 rows of 40 give 400; 40 rows of 40
  // give 1600, which a 1080-high monitor caps at 540 and scrolls.
  for (const auto& row : drop.rows) rowsHeight += std::max(row.second, 1);
  const int width = wanted.cx > 0 ? wanted.cx : drop.combo.GetPos().Width();
  const int height = std::min(wanted.cy > 0 ? wanted.cy : rowsHeight, PrimaryMonitorRect().Height() / 2);
  // Kept at least 1, so an empty list still gets a valid size request.
  gtk_widget_set_size_request(drop.scroller, width, std::max(height, 1));
}

void OnClicked(GtkButton* button, gpointer) {
  DropDown& drop = *Of(GTK_WIDGET(button));
  // With no items the popover is not opened.
  if (drop.rows.empty()) return;
  // An index with no row gives null, and then no row is selected.
  GtkListBoxRow* chosen = gtk_list_box_get_row_at_index(GTK_LIST_BOX(drop.list), drop.combo.CurSel());
  if (chosen) gtk_list_box_select_row(GTK_LIST_BOX(drop.list), chosen);
  gtk_popover_popup(GTK_POPOVER(drop.popover));
}

void OnRowActivated(GtkListBox*, GtkListBoxRow* row, gpointer data) {
  auto& drop = *static_cast<DropDown*>(data);
  // The popover is closed before SelectItem, so the model sees the choice with the drop-down
  // already hidden.
  gtk_popover_popdown(GTK_POPOVER(drop.popover));
  drop.combo.SelectItem(gtk_list_box_row_get_index(row));
}

gboolean OnScroll(GtkWidget* button, GdkEventScroll* event, gpointer) {
  DropDown& drop = *Of(button);
  // The step goes to SelectItem unchecked; for example, item 0 scrolled up asks for -1, so the
  // combo handles the bounds.
  if (event->direction == GDK_SCROLL_DOWN) drop.combo.SelectItem(drop.combo.CurSel() + 1);
  else if (event->direction == GDK_SCROLL_UP) drop.combo.SelectItem(drop.combo.CurSel() - 1);
  // TRUE keeps the scroll from reaching the button's parents.
  return TRUE;
}

}  // namespace

GtkWidget* MakeDropDown(Combo& combo) {
  // Freed by the destroy notify below when the button goes away.
  auto* drop = new DropDown{combo, nullptr, nullptr, nullptr, nullptr, {}, {}};
  // The empty label keeps gtk_button_get_label from returning null at SyncDropDown's first
  // compare.
  drop->button = GTK_WIDGET(g_object_new(drop_down_button_get_type(), "label", "", nullptr));
  g_object_set_data_full(G_OBJECT(drop->button), "drop-down", drop,
                         [](gpointer data) { delete static_cast<DropDown*>(data); });
  drop->list = gtk_list_box_new();
  gtk_list_box_set_selection_mode(GTK_LIST_BOX(drop->list), GTK_SELECTION_SINGLE);
  // One click on a row emits row-activated, which reaches OnRowActivated.
  gtk_list_box_set_activate_on_single_click(GTK_LIST_BOX(drop->list), TRUE);
  g_signal_connect(drop->list, "row-activated", G_CALLBACK(OnRowActivated), drop);
  drop->scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(drop->scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_container_add(GTK_CONTAINER(drop->scroller), drop->list);
  gtk_widget_show_all(drop->scroller);
  // The popover points at the button but stays hidden until OnClicked.
  drop->popover = gtk_popover_new(drop->button);
  gtk_popover_set_position(GTK_POPOVER(drop->popover), GTK_POS_BOTTOM);
  g_signal_connect_swapped(drop->popover, "show", G_CALLBACK(+[](DropDown* d) { TellExpanded(*d, true); }), drop);
  g_signal_connect_swapped(drop->popover, "hide", G_CALLBACK(+[](DropDown* d) { TellExpanded(*d, false); }), drop);
  gtk_container_add(GTK_CONTAINER(drop->popover), drop->scroller);
  g_signal_connect(drop->button, "clicked", G_CALLBACK(OnClicked), nullptr);
  // A button does not receive scroll events unless its event mask asks for them.
  gtk_widget_add_events(drop->button, GDK_SCROLL_MASK);
  g_signal_connect(drop->button, "scroll-event", G_CALLBACK(OnScroll), nullptr);
  return drop->button;
}

void SyncDropDown(GtkWidget* button) {
  DropDown& drop = *Of(button);
  const std::string& text = drop.combo.Text();
  // The label is set only when it differs, so an unchanged combo causes no relayout.
  if (text != gtk_button_get_label(GTK_BUTTON(button))) gtk_button_set_label(GTK_BUTTON(button), text.c_str());
  auto rows = RowsOf(drop.combo);
  const std::string& size = drop.combo.Attribute("dropboxsize");
  // With nothing changed there is no rebuild and no resize.
  if (rows == drop.rows && size == drop.size) return;
  const bool rowsChanged = rows != drop.rows;
  drop.rows = std::move(rows);
  drop.size = size;
  // A change in dropboxsize alone only resizes; the rows stay as they were.
  if (rowsChanged) Rebuild(drop);
  ApplySize(drop);
}

}  // namespace ui
