#pragma once
// A GtkFixed that asks for the size its window model has, but insists on none:
// a window must fit a smaller monitor (a projector plugged in) until its model
// is laid out again for it. The children keep the sizes they ask for.

#include <gtk/gtk.h>

namespace ui {

GtkWidget* NewShrinkableFixed();
// The size the fixed asks for; none at least.
void SetShrinkableFixedSize(GtkWidget* fixed, int width, int height);

}  // namespace ui
