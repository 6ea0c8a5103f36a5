#include "app/TerminalStartup.h"
#include "ui/MainLoop.h"

int main(int argc, char** argv) {
  // Before any other thread exists.
  ui::BindMainThread();
  return app::RunTerminal(argc, argv);
}
