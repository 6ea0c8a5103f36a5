#include "tools/IoLoop.h"

#include <glog/logging.h>

#include <boost/asio/post.hpp>
#include <exception>

namespace tools {

IoLoop::IoLoop() : m_work(boost::asio::make_work_guard(m_context)), m_thread([this] { Run(); }) {}

IoLoop::~IoLoop() { Stop(); }

void IoLoop::Run() {
  // A handler that throws must not end the loop every connection and timer shares.
  for (;;) {
    try {
      m_context.run();
      return;
    } catch (const std::exception& e) {
      LOG(ERROR) << "I/O循环任务异常:" << e.what();
    } catch (...) {
      LOG(ERROR) << "I/O循环任务异常";
    }
  }
}

void IoLoop::Stop() {
  CHECK(std::this_thread::get_id() != m_thread.get_id()) << "the I/O loop cannot end itself";
  if (!m_thread.joinable()) return;
  boost::asio::post(m_context, [this] { m_context.stop(); });
  m_thread.join();
}

}  // namespace tools
