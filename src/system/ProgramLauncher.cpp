/*
 * Starts programs with posix_spawn and keeps their pids in one list under one mutex, so
 * ReapExitedPrograms can collect those that ended without blocking on those still running.
 */
#include "system/ProgramLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

extern char** environ;

namespace sys {
namespace {

// Started programs that may not have been reaped yet.
std::mutex g_startedLock;
std::vector<pid_t> g_started;

}  // namespace

void ReapExitedPrograms() {
  std::lock_guard<std::mutex> guard(g_startedLock);
  g_started.erase(std::remove_if(g_started.begin(), g_started.end(),
                                 [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                  g_started.end());
}

bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Closes every descriptor from 3 up in the child, leaving only the three opened above.
  posix_spawn_file_actions_addclosefrom_np(&files, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int result = posix_spawn(&pid, path.c_str(), &files, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  if (result != 0) return false;

  ReapExitedPrograms();
  // Locked only after reaping, since ReapExitedPrograms takes the same non-recursive mutex itself.
  std::lock_guard<std::mutex> guard(g_startedLock);
  g_started.push_back(pid);
  return true;
}

}  // namespace sys
