#include "system/ServerTimeFeed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "WaitFor.h"
#include "form/WeatherFeed.h"

namespace {

using namespace std::chrono_literals;

TEST(ServerTimeFeed, AnswersTheLastReadingAdvancedByTheSteadyClock) {
  sys::ServerTimeFeed feed([] { return std::string("2024-03-05 08:07:09"); });
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed.ServerNow().has_value(); }));
  const std::string now = *feed.ServerNow();
  EXPECT_TRUE(now == "2024-03-05 08:07:09" || now == "2024-03-05 08:07:10") << now;
}

// Nothing before a first good answer; after one, a failed or garbled answer
// keeps it (advanced), so the day's rules go on by the last known time.
TEST(ServerTimeFeed, AFailedOrGarbledAnswerKeepsTheLastGoodReading) {
  std::mutex lock;
  const tools::Failure refused{tools::FailedStep::kConnect, "connect: Connection refused"};
  std::vector<tools::Outcome<std::string>> answers = {refused, std::string("not a time at all"),
                                                      std::string("2024-03-05 08:07:09"), refused,
                                                      std::string("25:99")};
  size_t asked = 0;
  std::promise<void> allAsked;
  sys::ServerTimeFeed feed(
      [&] {
        std::lock_guard<std::mutex> guard(lock);
        const auto answer = asked < answers.size() ? answers[asked] : refused;
        if (++asked == answers.size()) allAsked.set_value();
        return answer;
      },
      10ms);
  EXPECT_FALSE(feed.ServerNow().has_value());
  ASSERT_EQ(allAsked.get_future().wait_for(30s), std::future_status::ready);
  const auto now = feed.ServerNow();
  ASSERT_TRUE(now.has_value());
  EXPECT_EQ(now->substr(0, 15), "2024-03-05 08:0");
}

TEST(ServerTimeFeed, NothingWhileTheServerNeverGivesATime) {
  std::promise<void> twice;
  int asked = 0;
  sys::ServerTimeFeed feed(
      [&] {
        if (++asked == 2) twice.set_value();
        return std::string("not a time at all");
      },
      10ms);
  ASSERT_EQ(twice.get_future().wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(feed.ServerNow().has_value());
}

// A stalled server holds the worker only: the clock's reader returns at once, and
// the feed still stops once the request ends. The weather's worker likewise.
TEST(ServerTimeFeed, AStalledRequestHoldsOnlyTheWorker) {
  std::promise<void> timeEntered, weatherEntered, release;
  std::shared_future<void> released = release.get_future().share();
  auto feed = std::make_unique<sys::ServerTimeFeed>([&] {
    timeEntered.set_value();
    released.wait();
    return std::string("2024-03-05 08:07:09");
  }, 1h);
  auto weather = std::make_unique<form::WeatherFeed>([&] {
    weatherEntered.set_value();
    released.wait();
  });
  ASSERT_EQ(timeEntered.get_future().wait_for(30s), std::future_status::ready);
  auto reader = std::async(std::launch::async, [&] {
    weather->AskWeather();
    return feed->ServerNow();
  });
  ASSERT_EQ(reader.wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(reader.get().has_value());
  ASSERT_EQ(weatherEntered.get_future().wait_for(30s), std::future_status::ready);
  release.set_value();
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed->ServerNow().has_value(); }));
  feed.reset();
  weather.reset();
}

// An operator corrects the server's clock: the owner hears of each move of more
// than two seconds against what the last reading foretold, and of nothing less.
TEST(ServerTimeFeed, TellsTheOwnerOfACorrectedServerClock) {
  std::mutex lock;
  const std::vector<std::string> answers = {"2024-03-05 08:00:00", "2024-03-05 08:10:00", "2024-03-05 08:10:00",
                                            "2024-03-05 08:09:59", "2024-03-05 07:59:59"};
  size_t asked = 0;
  std::vector<long> shifts;
  std::promise<void> allAsked;
  sys::ServerTimeFeed feed(
      [&] {
        std::lock_guard<std::mutex> guard(lock);
        const std::string answer = answers[std::min(asked, answers.size() - 1)];
        if (++asked == answers.size() + 1) allAsked.set_value();
        return answer;
      },
      10ms, [&](std::chrono::seconds shift) {
        std::lock_guard<std::mutex> guard(lock);
        shifts.push_back(shift.count());
      });
  ASSERT_EQ(allAsked.get_future().wait_for(30s), std::future_status::ready);
  std::lock_guard<std::mutex> guard(lock);
  // A local second may turn between two readings: each shift is known to a second.
  ASSERT_EQ(shifts.size(), 2u) << "1 s back is within the step";
  EXPECT_NEAR(shifts[0], 600, 1);
  EXPECT_NEAR(shifts[1], -600, 1);
}

}  // namespace
