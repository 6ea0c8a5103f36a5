#include "shell/DatedFolderRetention.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class DatedFolderRetentionTest : public testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("vireo-retention-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root);
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Retention over the three folders of the data folder, as the terminal opens them.
  static void RemoveOld(const fs::path& dataFolder, const std::string& today) {
    std::string problem;
    const auto data = shell::OpenedFolder::Open(dataFolder.string(), problem);
    std::vector<shell::OpenedFolder> kinds;
    for (const char* kind : {"terminal_log", "crash", "Temp"})
      kinds.push_back(data.Child(kind, std::nullopt, shell::OpenedFolder::Owner::kAnyone, problem));
    shell::RemoveOldDatedFolders({&kinds[0], &kinds[1], &kinds[2]}, today, {});
  }

  fs::path m_root;
};

TEST_F(DatedFolderRetentionTest, RemovesDaysOlderThanThirtyAndNothingElse) {
  const struct {
    const char* path;
    bool kept;
  } cases[] = {
      {"terminal_log/20261211", true},  // today
      {"terminal_log/20261111", true},  // 30 days before
      {"terminal_log/20261110", false},
      {"crash/20250101", false},
      {"Temp/20261031", false},         // across a month's end
      {"Temp/20261201", true},
      {"terminal_log/notes", true},     // not a date
      {"terminal_log/20261399", true},  // not a real date
      {"other/20200101", true},         // not one of the three folders
  };
  for (const auto& c : cases) {
    fs::create_directories(m_root / c.path / "nested");
    std::ofstream(m_root / c.path / "nested" / "Vireo.log") << "line\n";
  }
  std::ofstream(m_root / "crash" / "20200101") << "a file, not a folder";

  RemoveOld(m_root, "20261211");

  for (const auto& c : cases) EXPECT_EQ(fs::exists(m_root / c.path), c.kept) << c.path;
  EXPECT_TRUE(fs::exists(m_root / "crash" / "20200101"));
}

// Another account can write the shared data folder: a dated name or a whole
// folder that is a link must not make retention remove what the link points to.
TEST_F(DatedFolderRetentionTest, NeverRemovesThroughALink) {
  const fs::path victim = m_root / "victim";
  for (const char* day : {"20200101", "20200102"}) {
    fs::create_directories(victim / day);
    std::ofstream(victim / day / "kept.txt") << "another account's file\n";
  }
  fs::create_directories(m_root / "data" / "terminal_log" / "20200103");
  fs::create_symlink(victim / "20200101", m_root / "data" / "terminal_log" / "20200101");  // a dated link
  fs::create_symlink(victim, m_root / "data" / "crash");                                   // a linked kind
  fs::create_symlink(victim / "20200102", m_root / "data" / "terminal_log" / "20200103" / "inside");
  const fs::path data = m_root / "data";
  RemoveOld(data, "20261211");

  for (const char* day : {"20200101", "20200102"})
    EXPECT_TRUE(fs::exists(victim / day / "kept.txt")) << day;
  EXPECT_TRUE(fs::is_symlink(data / "terminal_log" / "20200101")) << "a dated link is not a dated folder";
  EXPECT_FALSE(fs::exists(data / "terminal_log" / "20200103")) << "a link inside an old day goes as a link";
}

}  // namespace
