#pragma once
// What the information bar writes, from the server's answers.

#include <boost/date_time/posix_time/ptime.hpp>
#include <string>

#include "dal/ApiRecords.h"

namespace form {

struct ClockTexts {
  std::string time;  // "8:07"
  std::string day;   // "2024-3-5 星期二"
};

ClockTexts ClockTextsFor(const boost::posix_time::ptime& serverTime);

// The icon for a weather condition; the first rule that holds wins.
std::string WeatherIconFor(const std::string& condition);
// "多云 -3℃".
std::string WeatherText(const dal::WeatherInfo& weather);

}  // namespace form
