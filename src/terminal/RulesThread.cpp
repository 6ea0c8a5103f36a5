/*
 * One worker thread runs an io_context that a work guard keeps alive. Every posted or dispatched
 * task is wrapped so that an exception is logged instead of leaving run(). A single steady timer
 * serves the job schedule, and its handler learns whether the wait expired, was cancelled or
 * failed. Stop must be called from another thread.
 */
#include "terminal/RulesThread.h"

#include <glog/logging.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <exception>

namespace terminal {
namespace {

// One rule that fails must not end the thread that runs all of them.
std::function<void()> Catching(std::function<void()> work) {
  // Catching std::exception logs its text; any other throw is still caught and logged without a
  // message.
  return [work = std::move(work)] {
    try {
      work();
    } catch (const std::exception& e) {
      LOG(ERROR) << "规则线程任务异常:" << e.what();
    } catch (...) {
      LOG(ERROR) << "规则线程任务异常";
    }
  };
}

}  // namespace

RulesThread::RulesThread()
    : m_work(boost::asio::make_work_guard(m_ioContext)), m_jobTimer(m_ioContext), m_thread([this] { Run(); }) {}

RulesThread::~RulesThread() { Stop(); }

void RulesThread::Run() { m_ioContext.run(); }

void RulesThread::Post(std::function<void()> work) { boost::asio::post(m_ioContext, Catching(std::move(work))); }

// dispatch runs the work inline when called on the rules' thread, while Post always queues it.
void RulesThread::Dispatch(std::function<void()> work) {
  boost::asio::dispatch(m_ioContext, Catching(std::move(work)));
}

void RulesThread::Stop() {
  // A thread cannot join itself, so stopping from the rules' thread is refused.
  CHECK(!OnRulesThread()) << "the rules' thread cannot end itself";
  m_ioContext.stop();
  if (m_thread.joinable()) m_thread.join();
}

void RulesThread::AssertOnRulesThread(const char* entry) const {
  CHECK(OnRulesThread()) << entry << " runs on the rules' thread only";
}

void RulesThread::ArmJobTimer(std::chrono::milliseconds delay, std::function<void(TimerEnd)> handler) {
  AssertOnRulesThread("ArmJobTimer");
  // Setting a new expiry cancels a pending wait, so the earlier handler gets kCancelled and only
  // the latest one can expire.
  m_jobTimer.expires_after(delay);
  m_jobTimer.async_wait([handler = std::move(handler)](boost::system::error_code error) {
    if (error == boost::asio::error::operation_aborted) handler(TimerEnd::kCancelled);
    else handler(error ? TimerEnd::kFailed : TimerEnd::kExpired);
  });
}

void RulesThread::CancelJobTimer() {
  AssertOnRulesThread("CancelJobTimer");
  m_jobTimer.cancel();
}

}  // namespace terminal
