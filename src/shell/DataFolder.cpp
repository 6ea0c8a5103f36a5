/*
 * Picks the data folder from the owner of the program folder and formats the start's log line
 * about that choice.
 */
#include "shell/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace shell {

DataFolder ChooseDataFolder(const std::string& programFolder) {
  struct stat info {};
  if (::stat(programFolder.c_str(), &info) == 0 && info.st_uid == ::geteuid()) return {programFolder, false};
  const char* machineFolder = std::getenv("VIREO_DATA_FOLDER");
  // An unset or empty variable falls back to the default, so path is never empty when its last
  // character is checked.
  std::string path = machineFolder && *machineFolder ? machineFolder : kMachineDataFolder;
  if (path.back() != '/') path += '/';
  return {path, true};
}

std::string DescribeDataFolder(const DataFolder& folder) {
  return "数据文件夹:" + folder.path +
         (folder.shared ? "（程序文件夹属于其他账户，使用本机共用的数据文件夹）" : "（程序文件夹属于本账户）");
}

}  // namespace shell
