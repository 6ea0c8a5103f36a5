#pragma once

#include <memory>

#include "ui/Painter.h"

namespace ui {

// Each window a GtkWindow holding a GtkFixed, each control a widget placed at
// its computed rectangle. Opens the display first (GTK's own options are taken
// from the command line when given); null when no display can be opened.
std::unique_ptr<Painter> OpenGtkPainter(int* argc = nullptr, char*** argv = nullptr);

}  // namespace ui
