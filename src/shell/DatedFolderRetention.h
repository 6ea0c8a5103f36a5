#pragma once
// Old days' logs, crash records and temporary files are removed, so a terminal
// that runs unattended for months never fills its disk.

#include <string>

namespace shell {

inline constexpr int kDatedFolderKeepDays = 30;

// Removes the dated folders ("YYYYMMDD") below "terminal_log/", "crash/" and
// "Temp/" of `programFolder` whose date lies more than kDatedFolderKeepDays
// before `today` ("YYYYMMDD"). Anything not named by a date is left alone.
void RemoveOldDatedFolders(const std::string& programFolder, const std::string& today);

}  // namespace shell
