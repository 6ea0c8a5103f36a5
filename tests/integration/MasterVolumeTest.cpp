/*
 * Checks SetMasterVolume against a real mixer. Each test starts its own PulseAudio daemon with a
 * null sink, in a temporary folder that serves as HOME and runtime directory, with ALSA's default
 * device routed to it. The effect is read back through pactl, and TearDown stops the daemon and
 * removes the folder.
 */
#include "system/MasterVolume.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "WaitFor.h"

// The process environment, passed to posix_spawnp so the daemon inherits the HOME and
// XDG_RUNTIME_DIR set just before the spawn.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing_support::WaitFor;

// Machines here have no sound card: a PulseAudio server of the test's own, with
// a null sink, is the real mixer that ALSA's default card reaches.
class MasterVolumeTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder is named by pid, so test processes running at the same time get separate folders.
    m_folder = fs::temp_directory_path() / ("vireo-pulse-" + std::to_string(getpid()));
    fs::create_directories(m_folder / "runtime");
    fs::permissions(m_folder / "runtime", fs::perms::owner_all);
    // The .asoundrc in the new HOME routes ALSA's default PCM and control device to PulseAudio.
    std::ofstream(m_folder / ".asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    setenv("HOME", m_folder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_folder / "runtime").c_str(), 1);

    // -n skips the default startup script, so only the listed modules load: a null sink, the
    // native unix socket that pactl and ALSA use, and always-sink. The daemon stays in the
    // foreground and never exits when idle.
    const char* argv[] = {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                          "-L", "module-null-sink", "-L", "module-native-protocol-unix",
                          "-L", "module-always-sink", nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&m_server, "pulseaudio", &files, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    // pactl info reports a server only once the daemon accepts clients.
    ASSERT_TRUE(WaitFor([] { return Run("pactl info").find("Server String") != std::string::npos; }));
  }

  void TearDown() override {
    // m_server stays -1 when spawning failed, and then there is nothing to stop.
    if (m_server > 0) {
      kill(m_server, SIGTERM);
      waitpid(m_server, nullptr, 0);
    }
    fs::remove_all(m_folder);
  }

  // Runs a shell command with stderr discarded and returns all of stdout, or an empty string when
  // popen fails.
  static std::string Run(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return output;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe)) output += buffer;
    pclose(pipe);
    return output;
  }

  static std::string SinkVolume() { return Run("pactl get-sink-volume @DEFAULT_SINK@"); }

  fs::path m_folder;
  pid_t m_server = -1;
};

TEST_F(MasterVolumeTest, SetsThePercentOnEveryChannelAndLeavesMuteAlone) {
  const tools::Outcome<> set = sys::SetMasterVolume(35);
  ASSERT_TRUE(set) << set.Why().text;
  const std::string volume = SinkVolume();
  // PulseAudio's full volume is 65536, so 35% is 0.35 × 65536 = 22937.6, shown as 22938 on both
  // channels.
  EXPECT_NE(volume.find("front-left: 22938 /  35%"), std::string::npos) << volume;
  EXPECT_NE(volume.find("front-right: 22938 /  35%"), std::string::npos) << volume;

  EXPECT_TRUE(sys::SetMasterVolume(0));
  EXPECT_NE(SinkVolume().find("/   0%"), std::string::npos) << SinkVolume();
  EXPECT_NE(Run("pactl get-sink-mute @DEFAULT_SINK@").find("no"), std::string::npos);
}

TEST_F(MasterVolumeTest, ALevelOutOfRangeFailsBeforeTouchingTheMixer) {
  ASSERT_TRUE(sys::SetMasterVolume(35));
  // 101 and -1 lie outside 0 to 100. Each fails with the given text, and the volume set before
  // stays at 35%.
  for (const int level : {101, -1}) {
    const tools::Outcome<> set = sys::SetMasterVolume(level);
    ASSERT_FALSE(set) << level;
    EXPECT_EQ(set.Why().text, "SetMasterVolumeLevelScalar");
  }
  EXPECT_NE(SinkVolume().find("35%"), std::string::npos) << SinkVolume();
}

}  // namespace
