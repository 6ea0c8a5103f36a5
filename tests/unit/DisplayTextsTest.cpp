/*
 * Checks the page address builders and top bar texts. Each address joins the site base with a page
 * path and query parameters. The texts turn the server's time and weather into what the bar shows.
 */
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "terminal/PageAddresses.h"
#include "form/TopBarTexts.h"

namespace {

const std::string kSite = "http://192.0.2.9:8088/";

TEST(PageAddresses, ComposeEveryPageAsThePagesReadThem) {
  const std::vector<payloads::PlayItem> items = {{"a.jpg", "abc", "1", "jpg", 1}, {"b.mp4", "ab", "2", "mp4", 2}};
  // Files and names are joined with '|'; names carries each item's second field in encoded form.
  // The muted flag gives vol=0, and unmuted gives vol=1.
  EXPECT_EQ(terminal::ContentAddress(kSite, items, {}, 5, 3, false),
            kSite + "WebResource/content.html?base=" + kSite + "&bgsound=&files=a.jpg|b.mp4&names=YWJj|YWI=&switch=5&text=3&vol=1");
  EXPECT_EQ(terminal::ContentAddress(kSite, {}, {"m1.mp3", "m2.mp3"}, 5, 3, true),
            kSite + "WebResource/content.html?base=" + kSite + "&bgsound=m1.mp3|m2.mp3&files=&names=&switch=5&text=3&vol=0");
  EXPECT_EQ(terminal::VideoPlayerAddress(kSite, "rtmp://192.0.2.9/live", false),
            kSite + "WebResource/video_player.html?source=rtmp://192.0.2.9/live&type=rtmp/mp4&vol=1");
  EXPECT_EQ(terminal::AudioPlayerAddress(kSite, "Upload/a.mp3", "国歌", true),
            kSite + "WebResource/audio_player.html?audio=" + kSite + "Upload/a.mp3&name=5Zu95q2M&auto=1&vol=0");
  // The base already ends in a slash and the clock path starts with one, so the expected address
  // keeps a double slash: no trimming is done.
  EXPECT_EQ(terminal::ClockAddress(kSite), "http://192.0.2.9:8088//editor/clock.html");
}

TEST(TopBarTexts, ClockAndDateByTheServersTime) {
  const struct {
    std::string serverTime, time, day;
  } cases[] = {
      {"2024-03-05 08:07:09", "8:07", "2024-3-5 星期二"},
      {"2024-12-31 14:30:00", "14:30", "2024-12-31 星期二"},
      {"2024-03-10 00:00:00", "0:00", "2024-3-10 星期日"},
  };
  // The hour has no leading zero while minutes keep two digits; month and day drop leading zeros,
  // and the weekday follows a space.
  for (const auto& c : cases) {
    const auto texts = form::ClockTextsFor(boost::posix_time::time_from_string(c.serverTime));
    EXPECT_EQ(texts.time, c.time) << c.serverTime;
    EXPECT_EQ(texts.day, c.day) << c.serverTime;
  }
}

// Order matters: the first condition contains the second one's text yet takes a different icon, so
// its rule must be tried first. Empty text falls back to the last icon.
TEST(TopBarTexts, WeatherIconRulesInTheirOrder) {
  const std::pair<std::string, std::string> cases[] = {
      {"雷阵雨转多云", "1080/天气/晴转多云.png"},
      {"雷阵雨", "1080/天气/雷阵雨.png"},
      {"雨夹雪", "1080/天气/雪.png"},
      {"小雨", "1080/天气/雨.png"},
      {"晴", "1080/天气/晴.png"},
      {"", "1080/天气/晴.png"},
  };
  for (const auto& [condition, icon] : cases) EXPECT_EQ(form::WeatherIconFor(condition), icon) << condition;
  dal::WeatherInfo weather;
  weather.Condition = "多云";
  weather.Temp = -3;
  EXPECT_EQ(form::WeatherText(weather), "多云 -3℃");
  // A default WeatherInfo has an empty condition and temperature 0, so the text starts with the
  // separating space.
  EXPECT_EQ(form::WeatherText(dal::WeatherInfo{}), " 0℃");
}

}  // namespace
