#pragma once
// The main thread's GLib loop and the bridge that carries work to it from any thread.

#include <chrono>
#include <functional>
#include <future>

namespace ui {

// Makes the calling thread the main thread. Called once, at the start of the
// program's main (or of a test), before any other thread exists.
void BindMainThread();
bool OnMainThread();

// Queues a task for the main thread; tasks run in the order they were posted.
void PostToMainThread(std::function<void()> task);

// Runs `task` on the main thread every `interval`, for the rest of the process.
void RepeatOnMainThread(std::chrono::milliseconds interval, std::function<void()> task);

// On the main thread: runs main-thread work until `done` holds, so a wait for
// another thread cannot deadlock with that thread's sends to the main thread.
void RunMainThreadUntil(const std::function<bool()>& done);

// Waits for `work` from any thread; on the main thread it serves main-thread
// work meanwhile (RunMainThreadUntil).
template <typename T>
void WaitServingMainThread(const std::future<T>& work) {
  if (OnMainThread())
    RunMainThreadUntil([&] { return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  work.wait();
}

// Runs `work`, logging an exception at ERROR ("<what>异常:<text>") instead of
// letting it leave a GLib callback, which would end the process.
void RunCatching(const char* what, const std::function<void()>& work);

// Runs the loop on the main thread until QuitMainLoop; returns its exit code.
int RunMainLoop();
// From any thread. A quit asked before the loop runs ends the next run at once.
void QuitMainLoop(int exitCode);

}  // namespace ui
