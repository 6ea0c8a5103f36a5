#pragma once
// A terminal runs for months: at each new day its logs move into that day's
// folders, and the days past the keep are removed, never a day still in use
// (the start day's temporary folder serves the whole run).

#include <functional>
#include <set>
#include <string>

namespace shell {

class DayFollower {
 public:
  // `logInto` moves the logs into a day's folders (LogIntoDay); `removeOld`
  // removes the days past the keep but those in use (WorkFolders::RemoveOldDays).
  using RemoveOld = std::function<void(const std::string& today, const std::set<std::string>& inUse)>;
  DayFollower(std::string startDay, std::function<void(const std::string&)> logInto, RemoveOld removeOld);

  // At start and then often: removes old days once, and again at each new day,
  // which the logs move into first. `today` is "YYYYMMDD".
  void Check(const std::string& today);

 private:
  std::string m_startDay;
  std::string m_loggingDay;
  bool m_checked = false;
  std::function<void(const std::string&)> m_logInto;
  RemoveOld m_removeOld;
};

}  // namespace shell
