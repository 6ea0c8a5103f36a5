/*
 * Chooses once, at start-up, how the terminal draws and which engine its panes use. The resource
 * folder is set first; then it picks either a headless painter with fake panes, or GTK with
 * WebKit, whose environment is prepared before the painter opens.
 */
#include "app/DisplaySetup.h"

#include <glog/logging.h>

#include <cstdlib>
#include <cstring>

#include "app/CommandLine.h"
#include "browser/FakeEngine.h"
#include "browser/webkit/PageBridge.h"
#include "browser/webkit/WebKitEngine.h"
#include "ui/Painter.h"
#include "ui/Window.h"
#include "ui/gtk/GtkPainter.h"

namespace app {
namespace {

bool HeadlessWanted(int argc, const char* const* argv) {
  if (HasOption(argc, argv, "--headless")) return true;
  // A display is wanted for any value of VIREO_HEADLESS other than exactly "1".
  const char* flag = std::getenv("VIREO_HEADLESS");
  return flag && std::strcmp(flag, "1") == 0;
}

}  // namespace

bool SetUpDisplay(int argc, const char* const* argv, const std::string& exeDir) {
  ui::SetResourceFolder(exeDir + "skin/");
  if (HeadlessWanted(argc, argv)) {
    LOG(INFO) << "无界面模式运行";
    ui::SetPainter(ui::MakeHeadlessPainter());
    browser::SetEngine(std::make_unique<browser::FakeEngine>());
    return true;
  }
  browser::PrepareWebKitEnvironment();
  auto painter = ui::OpenGtkPainter();
  if (!painter) {
    LOG(ERROR) << "无法打开显示，界面无法启动";
    return false;
  }
  ui::SetPainter(std::move(painter));
  browser::SetEngine(browser::MakeWebKitEngine(exeDir + browser::kPageCallsFolder));
  return true;
}

}  // namespace app
