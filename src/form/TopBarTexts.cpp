/*
 * Builds the information bar's texts from the server's time and weather. The hour has no padding
 * and the minutes have two digits. The date parts have no padding and are followed by the weekday
 * name. The weather icon is chosen by searching the condition for substrings.
 */
#include "form/TopBarTexts.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include "tools/Format.h"

namespace form {

ClockTexts ClockTextsFor(const boost::posix_time::ptime& serverTime) {
  static const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  const auto date = serverTime.date();
  const auto time = serverTime.time_of_day();
  ClockTexts texts;
  texts.time = tools::FormatText("%d:%02d", static_cast<int>(time.hours()), static_cast<int>(time.minutes()));
  texts.day = tools::FormatText("%d-%d-%d %s", static_cast<int>(date.year()), static_cast<int>(date.month()),
                                static_cast<int>(date.day()), kWeekdays[date.day_of_week().as_number()]);
  return texts;
}

std::string WeatherIconFor(const std::string& condition) {
  static const std::pair<const char*, const char*> kRules[] = {
      {"多云", "1080/天气/晴转多云.png"},
      {"雷阵雨", "1080/天气/雷阵雨.png"},
      {"雪", "1080/天气/雪.png"},
      {"雨", "1080/天气/雨.png"},
  };
  // Order matters: "雷阵雨" contains "雨", so it must be tested before "雨". A mixed condition takes
  // the first word that matches.
  for (const auto& [word, icon] : kRules)
    if (condition.find(word) != std::string::npos) return icon;
  // Used for any condition that matches no word, including empty text.
  return "1080/天气/晴.png";
}

std::string WeatherText(const dal::WeatherInfo& weather) {
  return weather.Condition + " " + std::to_string(weather.Temp) + "℃";
}

}  // namespace form
