/*
 * Implements "--enrol". It reads basic.ini from the chosen data folder and exits with code 1 if
 * the file cannot be read; otherwise it resets the file and sends SIGTERM to every other process
 * of the program file.
 */
#include "app/EnrolAgain.h"

#include <signal.h>
#include <unistd.h>

#include <iostream>

#include "shell/ConfigFile.h"
#include "shell/DataFolder.h"
#include "system/Processes.h"

namespace app {

int EnrolAgain(const std::string& exeDir) {
  shell::ConfigFile config;
  config.Load(shell::ChooseDataFolder(exeDir).path + "basic.ini");
  if (!config.ReadProblem().empty()) {
    std::cerr << "无法读取配置文件:" << config.Path() << " " << config.ReadProblem() << std::endl;
    return 1;
  }
  // The file first: the terminal ended below must come back without a registration.
  config.Reset();
  int ended = 0;
  for (const pid_t terminal : sys::ProcessesOfProgram(exeDir + "Vireo"))
    if (terminal != getpid() && kill(terminal, SIGTERM) == 0) ++ended;
  std::cout << "已清除注册信息" << (ended ? "，终端重新启动后显示注册界面" : "，终端下次启动时显示注册界面")
            << std::endl;
  return 0;
}

}  // namespace app
