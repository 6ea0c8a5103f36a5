#pragma once
// Running processes, read from /proc: this user's by program file, and ending them with their descendants.

#include <sys/types.h>

#include <string>
#include <vector>

namespace sys {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  uid_t user = 0;
  std::string path;  // the program file; empty where it cannot be read (another user's process)
};

// Every running process, in process-id order; ended ones not yet collected by their parent are left out.
std::vector<ProcessEntry> ListProcesses();

// This user's processes that run the program file `path`: another user's
// terminal, or one run from another folder, is none of ours.
std::vector<pid_t> ProcessesOfProgram(const std::string& path);

// SIGKILL to `pids` and every process descending from them, `spared` (the
// caller, which may descend from them) excepted. Returns how many were signalled.
int KillWithDescendants(const std::vector<pid_t>& pids, pid_t spared);

}  // namespace sys
