/*
 * Parses folder names as strict eight-digit dates and removes, below each open root, the dated
 * folders older than the keep, logging each removal or its failure.
 */
#include "shell/DatedFolderRetention.h"

#include <glog/logging.h>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

namespace shell {
namespace {

namespace greg = boost::gregorian;

std::optional<greg::date> DateOf(const std::string& name) {
  if (name.size() != 8) return std::nullopt;
  for (const char c : name)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  try {
    // Boost throws on impossible months and days, which turns into no date.
    return greg::from_undelimited_string(name);
  } catch (const std::exception&) {
    return std::nullopt;  // "20261399" and the like
  }
}

}  // namespace

void RemoveOldDatedFolders(const std::vector<const OpenedFolder*>& roots, const std::string& today,
                           const std::set<std::string>& inUse) {
  const auto todayDate = DateOf(today);
  if (!todayDate) return;
  const greg::date oldestKept = *todayDate - greg::days(kDatedFolderKeepDays);
  for (const OpenedFolder* root : roots) {
    if (!root->IsOpen()) continue;
    for (const auto& name : root->Names()) {
      const auto date = DateOf(name);
      // A folder dated exactly kDatedFolderKeepDays before today equals oldestKept and is kept,
      // one a day older is removed; days in use are skipped before the folder check.
      if (!date || *date >= oldestKept || inUse.count(name) || !root->HasFolder(name)) continue;
      if (root->RemoveTree(name)) LOG(INFO) << "删除过期文件夹:" << root->Path() << name;
      else LOG(ERROR) << "删除过期文件夹失败:" << root->Path() << name << " " << std::strerror(errno);
    }
  }
}

}  // namespace shell
