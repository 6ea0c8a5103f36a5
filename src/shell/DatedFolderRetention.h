#pragma once
// Old days' logs, crash records and temporary files are removed, so a terminal
// that runs unattended for months never fills its disk.

#include <set>
#include <string>
#include <vector>

#include "shell/OpenedFolder.h"

namespace shell {

inline constexpr int kDatedFolderKeepDays = 30;

// Removes the dated folders ("YYYYMMDD") directly below each of `roots` whose
// date lies more than kDatedFolderKeepDays before `today` ("YYYYMMDD"), except
// the days in `inUse` (a terminal running for months still writes its start
// day's temporary files). Anything not named by a date, and anything that is
// not a folder itself (a link to one included), is left alone; nothing is
// removed through a link.
void RemoveOldDatedFolders(const std::vector<const OpenedFolder*>& roots, const std::string& today,
                           const std::set<std::string>& inUse);

}  // namespace shell
