/*
 * Turns a time of day into a point in time today, dated by the server's reading when there is one
 * and by the local clock otherwise, and measures the seconds to it from the server's present.
 */
#include "system/ServerClock.h"

#include <glog/logging.h>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <stdexcept>
#include <vector>

#include "tools/TextCodec.h"
#include "tools/TextEdit.h"
#include "tools/TextToInt.h"

namespace sys {

namespace pt = boost::posix_time;

pt::ptime ServerClock::TimeTodayAt(const std::string& timeOfDay) const {
  // Each call asks the server anew, so SecondsUntilTime asks twice.
  if (const Reading serverTime = m_serverTime()) {
    LOG(INFO) << "根据服务器时间设置广播";
    // The server's day at that time, read as strictly as the server's own text.
    return pt::time_from_string(boost::gregorian::to_iso_extended_string(serverTime->date()) + " " + timeOfDay);
  }

  LOG(INFO) << "根据本地时间设置广播";
  std::vector<std::wstring> pieces;
  std::wstring wideTime;
  tools::ToWideText(timeOfDay, wideTime);
  tools::SplitText(wideTime, L":", pieces);
  if (pieces.size() != 3) LOG(INFO) << "传入的时间参数有误:" << timeOfDay;
  // Missing pieces count as 0.
  pieces.resize(std::max<size_t>(pieces.size(), 3));
  const pt::ptime midnight(pt::second_clock::local_time().date());
  return midnight + pt::hours(tools::LeadingInt(pieces[0])) + pt::minutes(tools::LeadingInt(pieces[1])) +
         pt::seconds(tools::LeadingInt(pieces[2]));
}

int ServerClock::SecondsUntilTime(const std::string& timeOfDay) const {
  const Reading now = m_serverTime();
  if (!now) throw std::out_of_range("服务器时间未知");
  const pt::ptime target = TimeTodayAt(timeOfDay);
  // Whole seconds, cut toward zero by integer division: 1.9 s ahead gives 1, and 1.9 s past gives
  // -1.
  return static_cast<int>((target - *now).total_microseconds() / 1000000);
}

}  // namespace sys
