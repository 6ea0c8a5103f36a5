// Vigilo, the terminal's watchdog: one windowless instance beside Vireo that
// starts the terminal when it is gone. It ends only when killed.

#include <glog/logging.h>

#include "shell/DataFolder.h"
#include "shell/Logging.h"
#include "shell/OpenedFolder.h"
#include "shell/SingleInstance.h"
#include "tools/Paths.h"
#include "vigilo/Watchdog.h"

int main() {
  if (shell::IsSecondInstance("Vigilo_Only_Instance")) return 0;
  const std::string ownFolder = tools::ModuleDirectory();
  const shell::DataFolder data = shell::ChooseDataFolder(ownFolder);
  std::string problem;
  // Open for the process's life (Watch never returns): glog reaches the folder through it.
  const shell::OpenedFolder dataFolder = shell::OpenedFolder::Open(data.path, problem);
  shell::StartWatchdogLogging(dataFolder);
  LOG(INFO) << shell::DescribeDataFolder(data);
  if (!dataFolder.IsOpen()) LOG(ERROR) << "无法打开数据文件夹:" << data.path << " " << problem;
  vigilo::Watch(ownFolder);
}
