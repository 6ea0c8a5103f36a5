#pragma once
// Where the programs keep what they write (basic.ini, terminal_log/, crash/,
// Temp/, the watchdog's logs). One rule, taken once at start by each program:
// beside the programs in a program folder that belongs to the account running
// them (a checkout, a copied folder: the portable layout); otherwise in the
// machine's data folder, which the accounts of the group "vireo" share, since
// the installed program folder is root's alone.

#include <string>

namespace shell {

inline constexpr char kMachineDataFolder[] = "/var/lib/vireo/";

struct DataFolder {
  std::string path;     // with a trailing '/'
  bool shared = false;  // other accounts write here too
};

// `programFolder` ends with '/'. VIREO_DATA_FOLDER names the machine's data
// folder of a system installed below another root (an image, a package test).
DataFolder ChooseDataFolder(const std::string& programFolder);

// The start's log line: which folder, and why.
std::string DescribeDataFolder(const DataFolder& folder);

}  // namespace shell
