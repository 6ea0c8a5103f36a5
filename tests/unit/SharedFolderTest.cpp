/*
 * Checks how shell::ShareWritesWithFolderGroup sets the process umask from a folder's mode: a
 * set-group-ID folder gives 002, a plain one leaves 022, and a missing folder changes nothing. The
 * test sets 022 before each case and restores the process's own mask at the end.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/SharedFolder.h"

namespace {

namespace fs = std::filesystem;

// The process's umask, read without changing it for long.
mode_t CurrentUmask() {
  // umask has no read-only form: it sets a mask and returns the old one, so the old value is put
  // straight back.
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

TEST(SharedFolder, OnlyASetGroupIdFolderMakesWritesGroupWritable) {
  const fs::path folder = fs::temp_directory_path() / ("vireo-shared-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const mode_t before = umask(022);
  struct Case {
    mode_t folderMode;
    mode_t expectedUmask;
  };
  for (const Case& c : {Case{0755, 022}, Case{02775, 002}}) {
    umask(022);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    shell::ShareWritesWithFolderGroup(folder.string() + "/");
    EXPECT_EQ(CurrentUmask(), c.expectedUmask) << std::oct << c.folderMode;
  }
  umask(022);
  shell::ShareWritesWithFolderGroup((folder / "missing").string());
  EXPECT_EQ(CurrentUmask(), 022u) << "a folder that is not there changes nothing";
  umask(before);
  fs::remove_all(folder);
}

}  // namespace
