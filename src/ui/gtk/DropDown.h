#pragma once
// A combo box as the layout sizes it: a button with the chosen item's text, and
// a drop-down of the layout's "dropboxsize" whose rows have the items' heights,
// scrolled when the items are more than the screen holds. Rows are built when
// the items change, not at every sync; the mouse wheel over the button steps
// through the items.

#include <gtk/gtk.h>

namespace ui {

class Combo;

// The button; the drop-down lives as long as it does.
GtkWidget* MakeDropDown(Combo& combo);
// The button's text, the rows and the chosen row from the combo box.
void SyncDropDown(GtkWidget* button);

}  // namespace ui
