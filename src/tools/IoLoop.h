#pragma once
// The terminal's one I/O loop: the server link, every HTTP exchange and every
// network timer run on its thread, one handler after another. What lives on it
// is touched there only; other threads post to it and never wait for it.

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <thread>

namespace tools {

class IoLoop {
 public:
  IoLoop();
  // Stops the loop; handlers still queued are destroyed without running.
  ~IoLoop();

  IoLoop(const IoLoop&) = delete;
  IoLoop& operator=(const IoLoop&) = delete;

  boost::asio::io_context& Context() { return m_context; }
  // From any thread but the loop's own: what was posted before runs, then the
  // loop ends. Once it returns no handler runs any more.
  void Stop();

 private:
  void Run();

  boost::asio::io_context m_context;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace tools
