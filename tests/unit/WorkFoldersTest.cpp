#include "shell/WorkFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class WorkFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() /
             ("vireo-work-" + std::to_string(getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root / "data");
    fs::create_directories(m_victim);
    std::ofstream(m_victim / "homework.txt") << "another account's file\n";
  }
  void TearDown() override { fs::remove_all(m_root); }

  shell::DataFolder Data(bool shared) const { return {(m_root / "data").string() + "/", shared}; }
  static mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  }
  // Ends a run as the terminal does at a normal end: its temporary folder goes.
  void RunOnce(bool shared) {
    shell::WorkFolders folders(Data(shared), kDay);
    folders.OwnTempFolder();
  }

  static constexpr const char* kDay = "20261214";
  fs::path m_root;
  fs::path m_victim = fs::temp_directory_path() / ("vireo-victim-" + std::to_string(getpid()));
};

// The portable layout keeps the folders as they always were: Temp/<day> beside the logs.
TEST_F(WorkFoldersTest, PortableFoldersAreDatedAndTheTemporaryFolderGoesAtTheEnd) {
  {
    shell::WorkFolders folders(Data(false), kDay);
    folders.OwnTempFolder();
    for (const char* kind : {"terminal_log", "crash", "Temp"}) EXPECT_TRUE(fs::is_directory(m_root / "data" / kind / kDay)) << kind;
    EXPECT_EQ(folders.TempFolder().Path(), (m_root / "data" / "Temp" / kDay).string() + "/");
    std::ofstream(m_root / "data" / "Temp" / kDay / "scratch") << "x";
  }
  EXPECT_FALSE(fs::exists(m_root / "data" / "Temp" / kDay));
  EXPECT_TRUE(fs::exists(m_root / "data" / "terminal_log" / kDay));
}

// In the shared data folder every account logs into the day's folders; each
// account's temporaries lie in a folder of its own that nobody else may remove.
TEST_F(WorkFoldersTest, SharedFoldersGetTheirModesAndTemporariesAreTheAccounts) {
  const fs::path data = m_root / "data";
  const fs::path own = data / "Temp" / std::to_string(geteuid());
  {
    shell::WorkFolders folders(Data(true), kDay);
    folders.OwnTempFolder();
    EXPECT_EQ(ModeOf(data / "terminal_log"), 02770u);
    EXPECT_EQ(ModeOf(data / "terminal_log" / kDay), 02770u);
    EXPECT_EQ(ModeOf(data / "crash" / kDay), 02770u);
    EXPECT_EQ(ModeOf(data / "Temp"), 03770u) << "sticky: an account's folder is its own";
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_EQ(folders.TempFolder().Path(), (own / kDay).string() + "/");
    EXPECT_TRUE(fs::is_directory(own / kDay));
  }
  EXPECT_FALSE(fs::exists(own / kDay));
  EXPECT_TRUE(fs::is_directory(own));
}

// What another account can plant in a shared data folder: links where the day's
// folders or the account's temporary folder should be. None is followed: the
// run goes on without that folder, and the link's target is left as it was.
TEST_F(WorkFoldersTest, PlantedLinksAreRefusedAndNothingBehindThemIsRemoved) {
  const fs::path data = m_root / "data";
  const std::string uid = std::to_string(geteuid());
  const struct {
    bool shared;
    fs::path link;
  } cases[] = {
      {false, data / "Temp" / kDay},
      {true, data / "Temp" / uid / kDay},
      {true, data / "Temp" / uid},
      {true, data / "terminal_log" / kDay},
      {true, data / "crash"},
  };
  for (const auto& c : cases) {
    fs::remove_all(data);
    fs::create_directories(c.link.parent_path());
    fs::create_symlink(m_victim, c.link);
    RunOnce(c.shared);
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
    EXPECT_TRUE(fs::exists(m_victim / "homework.txt")) << c.link;
    EXPECT_EQ(std::distance(fs::directory_iterator(m_victim), fs::directory_iterator()), 1) << c.link;
  }
}

TEST_F(WorkFoldersTest, AnotherAccountsFolderIsNeverTheTemporaryFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a folder to another account needs root";
  const fs::path planted = m_root / "data" / "Temp" / std::to_string(geteuid()) / kDay;
  fs::create_directories(planted);
  std::ofstream(planted / "theirs.txt") << "x";
  ASSERT_EQ(chown(planted.c_str(), 4242, 4242), 0);
  {
    shell::WorkFolders folders(Data(true), kDay);
    folders.OwnTempFolder();
    EXPECT_FALSE(folders.TempFolder().IsOpen());
  }
  EXPECT_TRUE(fs::exists(planted / "theirs.txt"));
}

}  // namespace
