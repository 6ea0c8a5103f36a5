/*
 * Carries work to the main thread's GLib default context and runs the process's main loop. All
 * shared state sits in one LoopState guarded by its mutex. PostToMainThread appends to a task
 * queue and schedules at most one idle drain at a time. QuitMainLoop and RunMainLoop meet through
 * the loop pointer and a pending-quit flag, so a quit asked before the run starts is not lost.
 * Every callback entered from GLib goes through RunCatching.
 */
#include "ui/MainLoop.h"

#include <glib.h>
#include <glog/logging.h>

#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace ui {
namespace {

struct LoopState {
  std::mutex lock;
  // Until BindMainThread runs, this default id matches no thread, so OnMainThread is false
  // everywhere.
  std::thread::id mainThread;
  std::deque<std::function<void()>> tasks;
  bool drainScheduled = false;
  GMainLoop* loop = nullptr;
  bool quitRequested = false;
  int exitCode = 0;
};

LoopState& State() {
  static LoopState state;
  return state;
}

void RunTask(const std::function<void()>& task) { RunCatching("主线程任务", task); }

// One idle callback drains everything queued so far; a task posted while it
// runs schedules the next drain, so the order of posting is kept.
gboolean DrainTasks(gpointer) {
  // Tasks run after the lock is released, so a task may post more work without deadlocking.
  // drainScheduled is cleared first, so such a post schedules a fresh drain that runs after this
  // batch.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> guard(State().lock);
    batch.swap(State().tasks);
    State().drainScheduled = false;
  }
  for (const auto& task : batch) RunTask(task);
  // The idle source fires once per scheduling.
  return G_SOURCE_REMOVE;
}

}  // namespace

void RunCatching(const char* what, const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& e) {
    LOG(ERROR) << what << "异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << what << "未知异常";
  }
}

void BindMainThread() {
  std::lock_guard<std::mutex> guard(State().lock);
  State().mainThread = std::this_thread::get_id();
}

bool OnMainThread() {
  std::lock_guard<std::mutex> guard(State().lock);
  return State().mainThread == std::this_thread::get_id();
}

void PostToMainThread(std::function<void()> task) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().tasks.push_back(std::move(task));
  if (!State().drainScheduled) {
    State().drainScheduled = true;
    // Uses default priority, not idle priority, so queued tasks compete evenly with timers and
    // events instead of waiting for the loop to fall idle.
    g_idle_add_full(G_PRIORITY_DEFAULT, &DrainTasks, nullptr, nullptr);
  }
}

void RepeatOnMainThread(std::chrono::milliseconds interval, std::function<void()> task) {
  // The heap copy of the task belongs to the GLib source, and the destroy callback frees it.
  // Because the callback always continues, the source stays for the rest of the process.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
      [](gpointer data) {
        RunTask(*static_cast<std::function<void()>*>(data));
        return gboolean(G_SOURCE_CONTINUE);
      },
      new std::function<void()>(std::move(task)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void RunMainThreadUntil(const std::function<bool()>& done) {
  CHECK(OnMainThread()) << "only the main thread runs main-thread work";
  while (!done()) {
    // Dispatches at most one pending source without blocking. When nothing was ready it sleeps 5
    // ms, so done is polled about that often instead of spinning.
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int RunMainLoop() {
  CHECK(OnMainThread()) << "the main loop runs on the main thread only";
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  {
    std::lock_guard<std::mutex> guard(State().lock);
    // A quit that arrived before this run ends it at once. The flag is consumed, so the next run
    // starts normally.
    if (State().quitRequested) {
      State().quitRequested = false;
      g_main_loop_unref(loop);
      return State().exitCode;
    }
    State().loop = loop;
  }
  g_main_loop_run(loop);
  // Clearing the loop pointer makes a later QuitMainLoop set the pending flag again. exitCode is
  // not reset, so it keeps the last value asked for.
  std::lock_guard<std::mutex> guard(State().lock);
  State().loop = nullptr;
  State().quitRequested = false;
  g_main_loop_unref(loop);
  return State().exitCode;
}

void QuitMainLoop(int exitCode) {
  std::lock_guard<std::mutex> guard(State().lock);
  State().exitCode = exitCode;
  // Quits the running loop if there is one; otherwise the quit is kept for the next RunMainLoop.
  if (State().loop) g_main_loop_quit(State().loop);
  else State().quitRequested = true;
}

}  // namespace ui
