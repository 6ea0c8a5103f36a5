#include "shell/WorkFolders.h"

#include <unistd.h>

#include <iostream>

#include "shell/DatedFolderRetention.h"

namespace shell {
namespace {

// In the shared data folder every account of the group writes the day's logs;
// temporaries are each account's own, below a folder nobody else may remove.
constexpr mode_t kSharedFolderMode = 02770;
constexpr mode_t kSharedTempMode = 03770;
constexpr mode_t kOwnTempMode = 0700;

}  // namespace

WorkFolders::WorkFolders(const DataFolder& dataFolder, const std::string& date) : m_data(dataFolder), m_date(date) {
  std::string problem;
  m_dataRoot = OpenedFolder::Open(m_data.path, problem);
  // No display and no log exist yet when the folders are made: stderr is the only channel.
  if (!m_dataRoot.IsOpen()) std::cerr << "创建文件夹失败:" << m_data.path << " " << problem << std::endl;
  m_logRoot = Folder(m_dataRoot, "terminal_log", kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  m_crashRoot = Folder(m_dataRoot, "crash", kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  m_tempRoot = Folder(m_dataRoot, "Temp", kSharedTempMode, OpenedFolder::Owner::kAnyone);
  // An account's temporaries lie where no other account can plant a name.
  if (m_data.shared)
    m_tempRoot = Folder(m_tempRoot, std::to_string(::geteuid()), kOwnTempMode, OpenedFolder::Owner::kThisAccount);
  m_logDay = Folder(m_logRoot, date, kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  m_crashDay = Folder(m_crashRoot, date, kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  m_tempDay = Folder(m_tempRoot, date, kOwnTempMode, OpenedFolder::Owner::kThisAccount);
}

WorkFolders::~WorkFolders() {
  if (!m_ownsTempFolder || !m_tempDay.IsOpen()) return;
  if (!m_tempRoot.RemoveTree(m_date)) std::cerr << "删除Temp文件夹失败" << std::endl;
}

OpenedFolder WorkFolders::Folder(const OpenedFolder& parent, const std::string& name, mode_t sharedMode,
                                 OpenedFolder::Owner owner) const {
  if (!parent.IsOpen()) return OpenedFolder();
  std::string problem;
  OpenedFolder folder = parent.Child(name, m_data.shared ? std::optional<mode_t>(sharedMode) : std::nullopt,
                                     owner, problem);
  if (!folder.IsOpen()) std::cerr << "创建文件夹失败:" << parent.Path() << name << " " << problem << std::endl;
  return folder;
}

WorkFolders::DayFolders WorkFolders::EnterDay(const std::string& day) {
  DayFolders previous{std::move(m_logDay), std::move(m_crashDay)};
  m_logDay = Folder(m_logRoot, day, kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  m_crashDay = Folder(m_crashRoot, day, kSharedFolderMode, OpenedFolder::Owner::kAnyone);
  return previous;
}

void WorkFolders::RemoveOldDays(const std::string& today, const std::set<std::string>& inUse) const {
  RemoveOldDatedFolders({&m_logRoot, &m_crashRoot, &m_tempRoot}, today, inUse);
}

}  // namespace shell
