#include "shell/DatedFolderRetention.h"

#include <glog/logging.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <cctype>
#include <filesystem>
#include <optional>

namespace shell {
namespace {

namespace fs = std::filesystem;
namespace greg = boost::gregorian;

std::optional<greg::date> DateOf(const std::string& name) {
  if (name.size() != 8) return std::nullopt;
  for (const char c : name)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  try {
    return greg::from_undelimited_string(name);
  } catch (const std::exception&) {
    return std::nullopt;  // "20261399" and the like
  }
}

}  // namespace

void RemoveOldDatedFolders(const std::string& programFolder, const std::string& today,
                           const std::set<std::string>& inUse) {
  const auto todayDate = DateOf(today);
  if (!todayDate) return;
  const greg::date oldestKept = *todayDate - greg::days(kDatedFolderKeepDays);
  for (const char* kind : {"terminal_log", "crash", "Temp"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(programFolder + kind, error)) {
      const std::string name = entry.path().filename().string();
      const auto date = DateOf(name);
      if (!date || *date >= oldestKept || inUse.count(name) || !entry.is_directory(error)) continue;
      fs::remove_all(entry.path(), error);
      if (error) LOG(ERROR) << "删除过期文件夹失败:" << entry.path().string() << " " << error.message();
      else LOG(INFO) << "删除过期文件夹:" << entry.path().string();
    }
  }
}

}  // namespace shell
