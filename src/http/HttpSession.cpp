#include "http/HttpSession.h"

#include <iostream>
#include <utility>

namespace http {

namespace beast = boost::beast;
namespace bhttp = beast::http;
using boost::asio::ip::tcp;

HttpSession::HttpSession(boost::asio::io_context& io) : m_resolver(io), m_stream(io), m_deadline(io) {
  m_parser.header_limit(kHeaderLimit);
  m_parser.body_limit(kBodyLimit);
}

void HttpSession::run(const std::string& host, const std::string& port, const std::string& target,
                      int version, std::chrono::milliseconds timeLimit, Done done) {
  m_done = std::move(done);
  // Without a limit one stalled server would hold its answer's waiter for good.
  m_deadline.expires_after(timeLimit);
  m_deadline.async_wait([self = shared_from_this()](beast::error_code error) {
    if (!error) self->fail(beast::error_code(beast::error::timeout).message());
  });
  // Exactly these two fields: peers and logs rely on the request's bytes.
  m_request.method(bhttp::verb::get);
  m_request.target(target);
  m_request.version(version);
  m_request.set(bhttp::field::host, host);
  m_request.set(bhttp::field::user_agent, "Boost.Beast/144");
  m_resolver.async_resolve(host, port, beast::bind_front_handler(&HttpSession::on_resolve, shared_from_this()));
}

void HttpSession::finish(tools::Outcome<std::string> result) {
  if (!m_done) return;
  // Nothing waits on the connection or the clock any more: their handlers let go of the exchange.
  beast::error_code ignored;
  m_stream.socket().close(ignored);
  m_resolver.cancel();
  m_deadline.cancel();
  std::exchange(m_done, nullptr)(std::move(result));
}

void HttpSession::fail(const std::string& message) {
  if (!m_done) return;
  const std::string text = std::string(tools::StepName(m_stage)) + ": " + message;
  std::cerr << text << "\n";
  finish(tools::Failure{m_stage, text});
}

void HttpSession::fail(beast::error_code error, tools::FailedStep step) {
  m_stage = step;
  fail(error.message());
}

void HttpSession::on_resolve(beast::error_code error, tcp::resolver::results_type results) {
  if (error) return fail(error, tools::FailedStep::kResolve);
  m_stage = tools::FailedStep::kConnect;
  m_stream.async_connect(results, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
    self->on_connect(error);
  });
}

void HttpSession::on_connect(beast::error_code error) {
  if (error) return fail(error, tools::FailedStep::kConnect);
  m_stage = tools::FailedStep::kWrite;
  bhttp::async_write(m_stream, m_request,
                     [self = shared_from_this()](beast::error_code error, size_t) { self->on_write(error); });
}

void HttpSession::on_write(beast::error_code error) {
  if (error) return fail(error, tools::FailedStep::kWrite);
  m_stage = tools::FailedStep::kRead;
  read_some();
}

// Piece by piece, so that the body's size is seen as it grows.
void HttpSession::read_some() {
  bhttp::async_read_some(m_stream, m_buffer, m_parser,
                         [self = shared_from_this()](beast::error_code error, size_t) { self->on_read(error); });
}

void HttpSession::on_read(beast::error_code error) {
  if (error) return fail(error, tools::FailedStep::kRead);
  // The parser's own limit is lost when body bytes come in the read that ends the
  // header (Boost 1.74): count the body here, whatever the parser says.
  if (m_parser.get().body().size() > kBodyLimit) return fail(bhttp::error::body_limit, tools::FailedStep::kRead);
  if (!m_parser.is_done()) {
    read_some();
    return;
  }
  m_stage = tools::FailedStep::kShutdown;
  m_stream.socket().shutdown(tcp::socket::shutdown_both, error);
  if (error && error != beast::errc::not_connected) return fail(error, tools::FailedStep::kShutdown);
  finish(std::move(m_parser.get().body()));
}

}  // namespace http
