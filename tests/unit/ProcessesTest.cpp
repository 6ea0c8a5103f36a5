#include "system/Processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "system/ProgramLauncher.h"

#include "WaitFor.h"

namespace {

namespace fs = std::filesystem;
using testing_support::WaitFor;

// Copies of `sleep` in folders of the test's own, so nothing else is counted or killed.
class ProbeProcesses : public testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() / ("vireo-probe-" + std::to_string(getpid()));
    for (const char* copy : {"one", "other"}) {
      fs::create_directories(m_folder / copy);
      fs::copy_file("/bin/sleep", m_folder / copy / "Vireo");
    }
    fs::permissions(m_folder, fs::perms::all, fs::perm_options::add);  // another user may run the copies
  }
  void TearDown() override {
    for (const pid_t pid : m_pids) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    fs::remove_all(m_folder);
  }
  std::string Program(const char* copy) const { return (m_folder / copy / "Vireo").string(); }
  // `program` with `arguments`; as the user `user` when it is not -1 (root only).
  pid_t Start(const std::string& program, std::vector<std::string> arguments = {"600"}, uid_t user = -1) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      if (user != static_cast<uid_t>(-1) && (setgid(user) != 0 || setuid(user) != 0)) _exit(126);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    m_pids.push_back(pid);
    return pid;
  }
  bool Running(pid_t pid) {
    // Collect it if it ended, so it does not linger as a zombie.
    return waitpid(pid, nullptr, WNOHANG) == 0;
  }

  fs::path m_folder;
  std::vector<pid_t> m_pids;
};

std::vector<pid_t> Sorted(std::vector<pid_t> pids) {
  std::sort(pids.begin(), pids.end());
  return pids;
}

// Another user's terminal, or one run from another folder, is none of ours.
TEST_F(ProbeProcesses, OnlyThisUsersProcessesOfTheSameProgramFileCount) {
  const pid_t first = Start(Program("one"));
  const pid_t second = Start(Program("one"));
  const pid_t elsewhere = Start(Program("other"));
  const bool root = geteuid() == 0;
  if (root) Start(Program("one"), {"600"}, 65534);  // nobody's
  ASSERT_TRUE(WaitFor([&] {
    return sys::ProcessesOfProgram(Program("one")).size() == 2 &&
           sys::ProcessesOfProgram(Program("other")).size() == 1;
  }));
  if (root) {
    ASSERT_TRUE(WaitFor([&] {
      int nobodys = 0;
      for (const auto& process : sys::ListProcesses())
        nobodys += process.user == 65534 && process.path == Program("one");
      return nobodys == 1;
    })) << "the other user's copy runs";
  }
  EXPECT_EQ(Sorted(sys::ProcessesOfProgram(Program("one"))), Sorted({first, second}));
  EXPECT_EQ(sys::ProcessesOfProgram(Program("other")), std::vector<pid_t>{elsewhere});
  EXPECT_TRUE(sys::ProcessesOfProgram((m_folder / "Vireo").string()).empty());
}

// The watchdog descends from the terminal that started it, and ends that terminal.
TEST_F(ProbeProcesses, KillingATreeSparesTheCallerWithinIt) {
  // A parent (a shell) with two children: the one spared, and one that goes.
  const std::string script = Program("one") + " 600 & " + Program("one") + " 600 & wait";
  const pid_t parent = Start("/bin/sh", {"-c", script});
  std::vector<pid_t> children;
  ASSERT_TRUE(WaitFor([&] {
    children.clear();
    for (const auto& process : sys::ListProcesses())
      if (process.parent == parent) children.push_back(process.pid);
    return children.size() == 2;
  }));
  const pid_t spared = children[0];
  EXPECT_EQ(sys::KillWithDescendants({parent}, spared), 2);
  EXPECT_TRUE(WaitFor([&] { return !Running(parent); }));
  EXPECT_TRUE(WaitFor([&] { return sys::ProcessesOfProgram(Program("one")) == std::vector<pid_t>{spared}; }));
  kill(spared, SIGKILL);
}

// Our children that have ended and not been reaped.
int ZombieChildren() {
  int zombies = 0;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::ifstream status(entry.path() / "status");
    std::string line, state;
    int parent = -1;
    while (std::getline(status, line)) {
      if (line.rfind("State:", 0) == 0) state = line;
      if (line.rfind("PPid:", 0) == 0) parent = std::atoi(line.c_str() + 5);
    }
    zombies += parent == getpid() && state.find('Z') != std::string::npos;
  }
  return zombies;
}

TEST(StartProgram, AnEndedProgramIsReapedWithoutAThreadWaitingForIt) {
  ASSERT_TRUE(sys::StartProgram("/bin/true", {"/bin/true"}));
  EXPECT_TRUE(WaitFor([] {
    sys::ReapExitedPrograms();
    return ZombieChildren() == 0;
  }));
  EXPECT_FALSE(sys::StartProgram("/no/such/program", {}));
}

}  // namespace
