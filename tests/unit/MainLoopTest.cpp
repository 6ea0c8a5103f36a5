/*
 * Checks ui::MainLoop. PostToMainThread queues tasks from any thread, and RunMainLoop runs them in
 * posting order on its own thread. The loop runs until QuitMainLoop supplies its return code, and
 * OnMainThread tells the two kinds of thread apart. A throwing task must not stop the loop. A quit
 * asked for before the loop runs must still be returned by the next run.
 */
#include "ui/MainLoop.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>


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
      // Poster threads are not the main thread, so this must stay false.
      if (ui::OnMainThread()) offMainThreadSeen = true;
      for (int i = 0; i < kTasksPerThread; ++i) {
        std::lock_guard<std::mutex> guard(postLock);
        // Taking the ticket and posting under one lock makes ticket order equal queue order, so
        // the tasks must run as 0, 1, 2 and so on.
        const int ticket = nextTicket++;
        ui::PostToMainThread([&, ticket] {
          allOnMainThread = allOnMainThread && ui::OnMainThread();
          ran.push_back(ticket);
          // Only the last ticket quits, so every task has run before RunMainLoop returns.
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
  // The nested post is queued behind the second task, which was already waiting, so it runs last.
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

TEST(MainLoop, AThrowingTaskDoesNotStopTheLoop) {
  bool after = false;
  // The loop must catch this exception; the next task still runs.
  ui::PostToMainThread([] { throw std::runtime_error("bad task"); });
  ui::PostToMainThread([&] {
    after = true;
    ui::QuitMainLoop(0);
  });
  EXPECT_EQ(ui::RunMainLoop(), 0);
  EXPECT_TRUE(after);
}

TEST(MainLoop, AQuitFromAnotherThreadBeforeTheLoopRunsEndsItAtOnce) {
  // The quit comes from another thread and finishes before the loop starts, so RunMainLoop must
  // return 7 with no task queued.
  std::thread([] { ui::QuitMainLoop(7); }).join();
  EXPECT_EQ(ui::RunMainLoop(), 7);
}

}  // namespace
