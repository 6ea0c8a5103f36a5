/*
 * Drives shell::DayFollower with a start day and two callbacks: one records each day the logs are
 * moved into, the other passes today and the days in use to WorkFolders::RemoveOldDays. The test
 * expects the start day to prune old days without a move and a repeated day to do nothing. A later
 * day should move once and prune past the thirty-day keep, leaving the start day.
 */
#include "shell/DayFollower.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/WorkFolders.h"

namespace {

namespace fs = std::filesystem;

// A terminal started on 2026-11-01 and running for a month: each day change
// moves the logs once, and removes old days but never the start day's.
TEST(DayFollower, ANewDayMovesTheLogsAndOldDaysGoButNotTheStartDay) {
  const fs::path root = fs::temp_directory_path() / ("vireo-days-" + std::to_string(getpid()));
  for (const char* kind : {"terminal_log", "crash", "Temp"})
    for (const char* day : {"20261001", "20261101", "20261102"}) fs::create_directories(root / kind / day);
  shell::WorkFolders folders({root.string() + "/", false}, "20261101");
  std::vector<std::string> movedInto;
  shell::DayFollower days(
      "20261101", [&](const std::string& day) { movedInto.push_back(day); },
      [&](const std::string& today, const std::set<std::string>& inUse) { folders.RemoveOldDays(today, inUse); });

  days.Check("20261101");
  EXPECT_TRUE(movedInto.empty()) << "the start day logs where it began";
  EXPECT_FALSE(fs::exists(root / "terminal_log" / "20261001")) << "older than thirty days at start";
  // The same day again is no change, so nothing is moved.
  days.Check("20261101");

  // This day is 31 days after the day following the start, so that folder is past the keep. The
  // start day is still in use and stays.
  days.Check("20261203");
  // A repeat of the new day must not move again, so exactly one move is recorded.
  days.Check("20261203");
  EXPECT_EQ(movedInto, std::vector<std::string>{"20261203"});
  for (const char* kind : {"terminal_log", "crash", "Temp"}) {
    EXPECT_TRUE(fs::exists(root / kind / "20261101")) << kind << ": the running terminal's start day";
    EXPECT_FALSE(fs::exists(root / kind / "20261102")) << kind << ": past the keep";
  }
  fs::remove_all(root);
}

}  // namespace
