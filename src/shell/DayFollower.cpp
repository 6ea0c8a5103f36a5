/*
 * Tracks the day the logs are written in and removes old days at the first check and at each
 * change of day.
 */
#include "shell/DayFollower.h"

namespace shell {

DayFollower::DayFollower(std::string startDay, std::function<void(const std::string&)> logInto, RemoveOld removeOld)
    : m_startDay(std::move(startDay)),
      m_loggingDay(m_startDay),
      m_logInto(std::move(logInto)),
      m_removeOld(std::move(removeOld)) {}

void DayFollower::Check(const std::string& today) {
  if (m_checked && today == m_loggingDay) return;
  m_checked = true;
  if (today != m_loggingDay) {
    m_logInto(today);
    m_loggingDay = today;
  }
  // On the start day both names are equal, so the set holds one day.
  m_removeOld(today, {m_startDay, m_loggingDay});
}

}  // namespace shell
