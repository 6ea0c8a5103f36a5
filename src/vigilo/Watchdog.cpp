#include "vigilo/Watchdog.h"

#include <glog/logging.h>
#include <unistd.h>

#include <exception>
#include <thread>

#include "system/Processes.h"
#include "system/ProgramLauncher.h"

namespace vigilo {

void RunPass(const std::string& ownFolder, RestartPace& pace) {
  sys::ReapExitedPrograms();
  // Only this user's terminals from this folder: a second user's session runs its own.
  const std::string path = ownFolder + kTerminalImage;
  const auto terminals = sys::ProcessesOfProgram(path);
  LOG(INFO) << "进程id:" << (terminals.empty() ? 0 : terminals.front());
  if (terminals.empty()) {
    if (!pace.MayStart() || access(path.c_str(), X_OK) != 0) return;
    if (sys::StartProgram(path, {path})) pace.Started();
    return;
  }
  pace.Running();
  if (terminals.size() != kHealthyTerminalProcesses) {
    LOG(INFO) << "进程个数:" << terminals.size();
    // The next pass finds none and starts a fresh one; the watchdog descends from
    // the terminal that started it and must outlive it.
    sys::KillWithDescendants(terminals, getpid());
  }
}

void Watch(const std::string& ownFolder) {
  std::this_thread::sleep_for(kFirstDelay);
  RestartPace pace;
  for (;;) {
    try {
      RunPass(ownFolder, pace);
    } catch (const std::exception& e) {
      LOG(ERROR) << "看门狗检查异常:" << e.what();
    }
    std::this_thread::sleep_for(kPassInterval);
  }
}

}  // namespace vigilo
