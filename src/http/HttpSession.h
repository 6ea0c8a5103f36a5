#pragma once
// One HTTP exchange: resolve, connect, write, read, shutdown, each step chaining
// the next on the caller's I/O context, within a time limit. A failed step ends
// the exchange with a failure whose text is the step's name, ": " and the
// system's message. The exchange's handlers hold it until it has ended.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "tools/Outcome.h"

namespace http {

inline constexpr size_t kHeaderLimit = 8192;
inline constexpr size_t kBodyLimit = 8u * 1024 * 1024;

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // The response body (as sent: UTF-8), or the step that failed; on the I/O context's thread.
  using Done = std::function<void(tools::Outcome<std::string>)>;

  explicit HttpSession(boost::asio::io_context& io);

  // `done` is called once, when the exchange ends; after `timeLimit` it fails
  // at the step in progress.
  void run(const std::string& host, const std::string& port, const std::string& target, int version,
           std::chrono::milliseconds timeLimit, Done done);
 private:
  void fail(const std::string& message);
  void fail(boost::beast::error_code error, tools::FailedStep step);
  void on_resolve(boost::beast::error_code error, boost::asio::ip::tcp::resolver::results_type results);
  void on_connect(boost::beast::error_code error);
  void on_write(boost::beast::error_code error);
  void read_some();
  void on_read(boost::beast::error_code error);
  void finish(tools::Outcome<std::string> result);

  boost::asio::ip::tcp::resolver m_resolver;
  boost::beast::tcp_stream m_stream;
  boost::beast::flat_buffer m_buffer;
  boost::beast::http::request<boost::beast::http::empty_body> m_request;
  boost::beast::http::response_parser<boost::beast::http::string_body> m_parser;
  boost::asio::steady_timer m_deadline;
  Done m_done;  // emptied once called
  tools::FailedStep m_stage = tools::FailedStep::kResolve;
};

}  // namespace http
