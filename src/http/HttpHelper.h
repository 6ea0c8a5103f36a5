#pragma once
// The terminal's one HTTP client: one blocking HTTP/1.1 GET per call on a fresh
// connection, plain TCP for every scheme, with a time limit on the whole exchange.

#include <atomic>
#include <chrono>
#include <string>

#include "tools/Outcome.h"

namespace boost::asio {
class io_context;
}

namespace http {

class HttpSession;

// Without a limit one stalled server would freeze the clock, the scheduler and
// the network thread for good.
inline constexpr std::chrono::seconds kHttpTimeLimit{15};

class HttpHelper {
 public:
  static HttpHelper& Instance();

  // The body as local text, whatever the HTTP status. Fails at kUrl for an
  // address without a known scheme (nothing is sent), at the exchange's step
  // that failed, or at kAnswer for a body of exactly "-1".
  tools::Outcome<std::string> Get(const std::string& url,
                                  std::chrono::milliseconds timeLimit = kHttpTimeLimit) const;

  // For the end of the process: every exchange in progress fails within a
  // moment ("cancelled") and every later one at once, so that nobody waits out
  // a stalled server while the terminal stops.
  void AbandonAll() { m_abandoned = true; }

 private:
  HttpHelper() = default;
  // Runs the exchange until it ends, the time limit passes or AbandonAll is called.
  void RunExchange(boost::asio::io_context& io, HttpSession& session, std::chrono::milliseconds timeLimit) const;

  const int m_version = 11;
  std::atomic<bool> m_abandoned{false};
};

}  // namespace http
