/*
 * Registers once a GtkFixed subtype whose preferred width and height report a minimum of zero and
 * a stored natural size. SetShrinkableFixedSize stores that size and queues a resize, so GTK asks
 * for the size again.
 */
#include "ui/gtk/ShrinkableFixed.h"

namespace ui {
namespace {

// The parent struct must come first for the GObject casts. Width and height start at zero because
// GObject zero-fills each new instance.
struct ShrinkableFixed {
  GtkFixed parent;
  int width;
  int height;
};

struct ShrinkableFixedClass {
  GtkFixedClass parent;
};

GType ShrinkableFixedType();

ShrinkableFixed* AsShrinkable(GtkWidget* widget) {
  return G_TYPE_CHECK_INSTANCE_CAST(widget, ShrinkableFixedType(), ShrinkableFixed);
}

void PreferredWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = AsShrinkable(widget)->width;
}

void PreferredHeight(GtkWidget* widget, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = AsShrinkable(widget)->height;
}

void ClassInit(gpointer klass, gpointer) {
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = PreferredWidth;
  widget->get_preferred_height = PreferredHeight;
}

GType ShrinkableFixedType() {
  // As a function-local static, the type is registered only on the first call, and later calls
  // return that same type.
  static const GType type = g_type_register_static_simple(
      GTK_TYPE_FIXED, "VireoShrinkableFixed", sizeof(ShrinkableFixedClass), ClassInit, sizeof(ShrinkableFixed),
      nullptr, static_cast<GTypeFlags>(0));
  return type;
}

}  // namespace

GtkWidget* NewShrinkableFixed() { return GTK_WIDGET(g_object_new(ShrinkableFixedType(), nullptr)); }

void SetShrinkableFixedSize(GtkWidget* fixed, int width, int height) {
  ShrinkableFixed* self = AsShrinkable(fixed);
  self->width = width;
  self->height = height;
  gtk_widget_queue_resize(fixed);
}

}  // namespace ui
