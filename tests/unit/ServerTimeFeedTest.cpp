#include "system/ServerTimeFeed.h"

#include <gtest/gtest.h>

#include <boost/asio/post.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "WaitFor.h"
#include "tools/IoLoop.h"

namespace {

using namespace std::chrono_literals;
namespace pt = boost::posix_time;

// A reader that answers at once with what `answer` gives.
template <typename F>
sys::ServerTimeFeed::Reader AnsweringWith(F answer) {
  return [answer](sys::ServerTimeFeed::Answer reply) { reply(answer()); };
}

TEST(ServerTimeFeed, AnswersTheLastReadingAdvancedByTheSteadyClock) {
  tools::IoLoop loop;
  const auto feed =
      sys::ServerTimeFeed::Start(loop.Context(), AnsweringWith([] { return std::string("2024-03-05 08:07:09"); }));
  ASSERT_TRUE(testing_support::WaitFor([&] { return feed->ServerNow().has_value(); }));
  const pt::ptime now = *feed->ServerNow();
  EXPECT_TRUE(now == pt::time_from_string("2024-03-05 08:07:09") || now == pt::time_from_string("2024-03-05 08:07:10"))
      << now;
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
  tools::IoLoop loop;
  const auto feed = sys::ServerTimeFeed::Start(loop.Context(), AnsweringWith([&] {
                                                 std::lock_guard<std::mutex> guard(lock);
                                                 const auto answer = asked < answers.size() ? answers[asked] : refused;
                                                 if (++asked == answers.size()) allAsked.set_value();
                                                 return answer;
                                               }),
                                               10ms);
  EXPECT_FALSE(feed->ServerNow().has_value());
  ASSERT_EQ(allAsked.get_future().wait_for(30s), std::future_status::ready);
  const auto now = feed->ServerNow();
  ASSERT_TRUE(now.has_value());
  EXPECT_LT(*now - pt::time_from_string("2024-03-05 08:07:09"), pt::minutes(1));
}

TEST(ServerTimeFeed, NothingWhileTheServerNeverGivesATime) {
  std::promise<void> twice;
  int asked = 0;
  tools::IoLoop loop;
  const auto feed = sys::ServerTimeFeed::Start(loop.Context(), AnsweringWith([&] {
                                                 if (++asked == 2) twice.set_value();
                                                 return std::string("not a time at all");
                                               }),
                                               10ms);
  ASSERT_EQ(twice.get_future().wait_for(30s), std::future_status::ready);
  EXPECT_FALSE(feed->ServerNow().has_value());
}

// A server that takes long to answer holds nobody: readers get the last reading
// at once, the loop goes on with other work, and the answer, once it comes, is
// the reading; a reading asked out of turn goes on once it is answered.
TEST(ServerTimeFeed, ASlowAnswerHoldsNeitherTheReadersNorTheLoop) {
  tools::IoLoop loop;
  std::vector<sys::ServerTimeFeed::Answer> pending;  // the loop's
  const auto feed = sys::ServerTimeFeed::Start(
      loop.Context(), [&](sys::ServerTimeFeed::Answer answer) { pending.push_back(std::move(answer)); }, 1h);
  std::promise<bool> readNowWentOn;
  feed->ReadNow([&] { readNowWentOn.set_value(feed->ServerNow().has_value()); });
  std::promise<size_t> asked;
  boost::asio::post(loop.Context(), [&] { asked.set_value(pending.size()); });
  ASSERT_EQ(asked.get_future().get(), 2u) << "the loop ran on while both readings waited";
  EXPECT_FALSE(feed->ServerNow().has_value());

  // Only the out-of-turn reading is answered: the regular one is still waiting.
  boost::asio::post(loop.Context(), [&] { pending.back()(std::string("2024-03-05 08:07:09")); });
  auto wentOn = readNowWentOn.get_future();
  ASSERT_EQ(wentOn.wait_for(30s), std::future_status::ready);
  EXPECT_TRUE(wentOn.get()) << "the out-of-turn reading was kept before the caller went on";
  EXPECT_LT(*feed->ServerNow() - pt::time_from_string("2024-03-05 08:07:09"), pt::minutes(1));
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
  tools::IoLoop loop;
  const auto feed = sys::ServerTimeFeed::Start(
      loop.Context(), AnsweringWith([&] {
        std::lock_guard<std::mutex> guard(lock);
        const std::string answer = answers[std::min(asked, answers.size() - 1)];
        if (++asked == answers.size() + 1) allAsked.set_value();
        return answer;
      }),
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
