#include "ui/MainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "LogCapture.h"

namespace {

TEST(MainLoop, TasksFromManyThreadsRunOnTheMainThreadInPostingOrder) {
  constexpr int kThreads = 8;
  constexpr int kTasksPerThread = 500;
  constexpr int kTotal = kThreads * kTasksPerThread;

  std::mutex postLock;  // makes the global posting order observable
  int nextTicket = 0;
  std::vector<int> ran;  // touched only on the main thread
  bool allOnMainThread = true;
  bool offMainThreadSeen = false;

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      if (ui::OnMainThread()) offMainThreadSeen = true;
      for (int i = 0; i < kTasksPerThread; ++i) {
        std::lock_guard<std::mutex> guard(postLock);
        const int ticket = nextTicket++;
        ui::PostToMainThread([&, ticket] {
          allOnMainThread = allOnMainThread && ui::OnMainThread();
          ran.push_back(ticket);
          if (ticket == kTotal - 1) ui::QuitMainLoop(0);
        });
      }
    });
  }
  EXPECT_EQ(ui::RunMainLoop(), 0);
  for (auto& poster : posters) poster.join();

  EXPECT_FALSE(offMainThreadSeen);
  EXPECT_TRUE(allOnMainThread);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kTotal));
  for (int i = 0; i < kTotal; ++i) ASSERT_EQ(ran[i], i);
}

TEST(MainLoop, ATaskPostedByATaskRunsAfterThoseAlreadyQueued) {
  std::vector<std::string> ran;
  ui::PostToMainThread([&] {
    ran.push_back("first");
    ui::PostToMainThread([&] {
      ran.push_back("posted by first");
      ui::QuitMainLoop(3);
    });
  });
  ui::PostToMainThread([&] { ran.push_back("second"); });
  EXPECT_EQ(ui::RunMainLoop(), 3);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(MainLoop, AThrowingTaskDoesNotStopTheLoop) {
  bool after = false;
  ui::PostToMainThread([] { throw std::runtime_error("bad task"); });
  ui::PostToMainThread([&] {
    after = true;
    ui::QuitMainLoop(0);
  });
  EXPECT_EQ(ui::RunMainLoop(), 0);
  EXPECT_TRUE(after);
}

// A sender that gave up has returned: its task, which may refer to the sender's
// frame, must never run, even when the main thread drains its queue later.
TEST(MainLoop, ASendGivenUpAfterTheLoopEndedNeverRuns) {
  testing_support::LogCapture log;
  ui::PostToMainThread([] { ui::QuitMainLoop(0); });
  ASSERT_EQ(ui::RunMainLoop(), 0);
  std::atomic<bool> ran{false};
  bool delivered = true;
  std::thread([&] { delivered = ui::SendToMainThread([&] { ran = true; }); }).join();
  EXPECT_FALSE(delivered);
  bool drained = false;
  ui::PostToMainThread([&] { drained = true; });
  ui::RunMainThreadUntil([&] { return drained; });
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Count("主线程消息循环已结束，丢弃跨线程调用"), 1);
}

TEST(MainLoop, AQuitFromAnotherThreadBeforeTheLoopRunsEndsItAtOnce) {
  std::thread([] { ui::QuitMainLoop(7); }).join();
  EXPECT_EQ(ui::RunMainLoop(), 7);
}

}  // namespace
