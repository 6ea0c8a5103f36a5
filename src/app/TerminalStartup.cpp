#include "app/TerminalStartup.h"

#include <glog/logging.h>

#include <cstdlib>
#include <memory>
#include <set>

#include "app/CommandLine.h"
#include "app/DisplaySetup.h"
#include "app/EnrolAgain.h"
#include "app/QuitSignals.h"
#include "core/GlobalApp.h"
#include "shell/DataFolder.h"
#include "shell/DayFollower.h"
#include "shell/Logging.h"
#include "shell/ProcessRole.h"
#include "shell/SingleInstance.h"
#include "shell/WorkFolders.h"
#include "system/ProgramLauncher.h"
#include "tools/Paths.h"
#include "tools/Today.h"
#include "ui/MainLoop.h"

namespace app {

int RunTerminal(int argc, const char* const* argv) {
  const std::string exeDir = tools::ModuleDirectory();

  // Every program we start inherits it, as on the original platform.
  setenv("ComSpec", (exeDir.substr(0, exeDir.size() - 1) + "/cmd.exe").c_str(), 1);

  // Every process started from the program file makes the working folders, a
  // helper too; only the terminal itself takes and removes its temporary one.
  if (shell::RoleFromCommandLine(argc, argv) != shell::ProcessRole::kBrowser) {
    const shell::WorkFolders helperFolders(shell::ChooseDataFolder(exeDir), tools::TodayAsText());
    return 0;
  }
  core::GlobalApp app(exeDir);
  if (HasOption(argc, argv, "--enrol")) return EnrolAgain(exeDir);
  if (shell::IsSecondInstance("Vireo_Only_Instance")) return 0;

  // Its end, when this function returns, removes the day's temporary folder.
  app.WorkDirs().OwnTempFolder();
  // Only now, with the lock held: no other terminal's save is under way.
  app.Config().RemoveLeftoverTemporaries();
  shell::StartTerminalLogging(app.WorkDirs());
  LOG(INFO) << shell::DescribeDataFolder(app.WorkDirs().Data());
  // The settings were read before logging began.
  if (!app.Config().ReadProblem().empty())
    LOG(ERROR) << "无法读取配置文件:" << app.Config().Path() << " " << app.Config().ReadProblem();
  // At start and then at each new day: the terminal may run for months.
  shell::WorkFolders& folders = app.WorkDirs();
  auto days = std::make_shared<shell::DayFollower>(
      folders.Date(), [&folders](const std::string& day) { shell::LogIntoDay(folders, day); },
      [&folders](const std::string& today, const std::set<std::string>& inUse) { folders.RemoveOldDays(today, inUse); });
  days->Check(tools::TodayAsText());
  ui::RepeatOnMainThread(std::chrono::minutes(1), [days] { days->Check(tools::TodayAsText()); });
  QuitOnStopSignals();
  if (!SetUpDisplay(argc, argv, exeDir)) {
    shell::StopLogging();
    return -1;
  }

  // A second watchdog ends by itself, so it is started on every start-up.
  sys::StartProgram(exeDir + "Vigilo", {});
  // A second watchdog ends at once; its exit is collected here.
  ui::RepeatOnMainThread(std::chrono::minutes(1), [] { sys::ReapExitedPrograms(); });

  app.Init();
  LOG(INFO) << "进入消息循环";
  const int exitCode = ui::RunMainLoop();
  LOG(INFO) << "消息循环结束，退出码:" << exitCode;
  app.Shutdown();

  shell::StopLogging();
  return exitCode;
}

}  // namespace app
