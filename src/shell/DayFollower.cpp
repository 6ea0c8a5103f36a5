#include "shell/DayFollower.h"

#include "shell/DatedFolderRetention.h"

namespace shell {

DayFollower::DayFollower(std::string programFolder, std::string startDay,
                         std::function<void(const std::string&)> logInto)
    : m_programFolder(std::move(programFolder)),
      m_startDay(std::move(startDay)),
      m_loggingDay(m_startDay),
      m_logInto(std::move(logInto)) {}

void DayFollower::Check(const std::string& today) {
  if (m_checked && today == m_loggingDay) return;
  m_checked = true;
  if (today != m_loggingDay) {
    m_logInto(today);
    m_loggingDay = today;
  }
  RemoveOldDatedFolders(m_programFolder, today, {m_startDay, m_loggingDay});
}

}  // namespace shell
