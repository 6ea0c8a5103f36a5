#pragma once
// Old days' logs, crash records and temporary files are removed, so a terminal
// that runs unattended for months never fills its disk.

#include <set>
#include <string>

namespace shell {

inline constexpr int kDatedFolderKeepDays = 30;

// Removes the dated folders ("YYYYMMDD") below "terminal_log/", "crash/" and
// "Temp/" of `programFolder` whose date lies more than kDatedFolderKeepDays
// before `today` ("YYYYMMDD"), except the days in `inUse` (a terminal running
// for months still writes its start day's temporary files). Anything not named
// by a date is left alone.
void RemoveOldDatedFolders(const std::string& programFolder, const std::string& today,
                           const std::set<std::string>& inUse);

}  // namespace shell
