/*
 * Tests form::TopBarFeed, built from two sources: one returning the server time as text and one
 * asking for the weather. ServerNow gives the last good reading advanced by the steady clock, and
 * nothing while the time source gives empty or unparseable text. A time source that blocks holds
 * only the feed's worker: AskWeather and ServerNow still return at once, and the feed can be
 * destroyed once the request ends.
 */
#include "form/TopBarFeed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "WaitFor.h"

namespace {

using namespace std::chrono_literals;

TEST(TopBarFeed, AnswersTheLastReadingAdvancedByTheSteadyClock) {
  std::promise<void> weatherAsked;
  form::TopBarFeed feed({[] { return std::string("2024-03-05 08:07:09"); }, [&] { weatherAsked.set_value(); }});
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed.ServerNow().has_value(); }));
  const std::string now = *feed.ServerNow();
  // Either second is accepted because a local second may turn between the reading and this check.
  EXPECT_TRUE(now == "2024-03-05 08:07:09" || now == "2024-03-05 08:07:10") << now;
  feed.AskWeather();
  EXPECT_EQ(weatherAsked.get_future().wait_for(30s), std::future_status::ready);
}

TEST(TopBarFeed, NothingWhileTheServerGivesNoTime) {
  // Both an empty answer and garbled text must leave ServerNow empty.
  for (const std::string answer : {"", "not a time at all"}) {
    std::promise<void> asked;
    bool first = true;
    form::TopBarFeed feed({[&] {
                             if (std::exchange(first, false)) asked.set_value();
                             return answer;
                           },
                           [] {}});
    ASSERT_EQ(asked.get_future().wait_for(30s), std::future_status::ready);
    EXPECT_FALSE(feed.ServerNow().has_value()) << answer;
  }
}

// A stalled server holds the worker only: the clock's reader and the weather's
// asker return at once, and the feed still stops once the request ends.
TEST(TopBarFeed, AStalledRequestHoldsOnlyTheWorker) {
  std::promise<void> entered, release;
  std::shared_future<void> released = release.get_future().share();
  bool first = true;
  auto feed = std::make_unique<form::TopBarFeed>(form::TopBarFeed::Sources{
      [&] {
        if (std::exchange(first, false)) {
          entered.set_value();
          // The first request blocks here until release is set, so the worker stays inside the
          // time source.
          released.wait();
        }
        return std::string("2024-03-05 08:07:09");
      },
      [] {}});
  ASSERT_EQ(entered.get_future().wait_for(30s), std::future_status::ready);
  auto reader = std::async(std::launch::async, [&] {
    feed->AskWeather();
    return feed->ServerNow();
  });
  ASSERT_EQ(reader.wait_for(30s), std::future_status::ready);
  // Still empty, because the first reading has not come back yet.
  EXPECT_FALSE(reader.get().has_value());
  release.set_value();
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed->ServerNow().has_value(); }));
  // Destroying the feed only after the request ended checks that it stops cleanly then.
  feed.reset();
}

}  // namespace
