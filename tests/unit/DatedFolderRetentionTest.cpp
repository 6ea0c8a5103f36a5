#include "shell/DatedFolderRetention.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(DatedFolderRetention, RemovesDaysOlderThanThirtyAndNothingElse) {
  const fs::path root = fs::temp_directory_path() / ("vireo-retention-" + std::to_string(getpid()));
  fs::remove_all(root);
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
    fs::create_directories(root / c.path);
    std::ofstream(root / c.path / "Vireo.log") << "line\n";
  }
  std::ofstream(root / "crash" / "20200101") << "a file, not a folder";

  shell::RemoveOldDatedFolders(root.string() + "/", "20261211", {});

  for (const auto& c : cases) EXPECT_EQ(fs::exists(root / c.path), c.kept) << c.path;
  EXPECT_TRUE(fs::exists(root / "crash" / "20200101"));
  fs::remove_all(root);
}

}  // namespace
