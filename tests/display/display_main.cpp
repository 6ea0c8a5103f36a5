// Display tests: real GTK windows and WebKitGTK panes, run under Xvfb.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "browser/WebEngine.h"
#include "browser/webkit/PageBridge.h"
#include "browser/webkit/WebKitEngine.h"
#include "ui/MainLoop.h"
#include "ui/Painter.h"
#include "ui/gtk/GtkPainter.h"

int main(int argc, char** argv) {
  ui::BindMainThread();
  // InitGoogleTest removes its own flags from argc and argv, so OpenGtkPainter gets only the
  // arguments that remain.
  testing::InitGoogleTest(&argc, argv);
  browser::PrepareWebKitEnvironment();
  auto painter = ui::OpenGtkPainter(&argc, &argv);
  // With no display, the run ends with 1 before any test starts.
  if (!painter) {
    fprintf(stderr, "no display: run these tests under xvfb-run\n");
    return 1;
  }
  ui::SetPainter(std::move(painter));
  // The engine's page-calls folder sits under the build's binary directory: "/build" gives
  // "/build/" followed by kPageCallsFolder.
  browser::SetEngine(browser::MakeWebKitEngine(std::string(VIREO_BIN_DIR "/") + browser::kPageCallsFolder));
  return RUN_ALL_TESTS();
}
