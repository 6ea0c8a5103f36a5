#pragma once
// The terminal's one HTTP client: one HTTP/1.1 GET per call on a fresh
// connection, plain TCP for every scheme, with a time limit on the whole
// exchange, on the caller's I/O loop.

#include <chrono>
#include <functional>
#include <string>

#include "tools/Outcome.h"

namespace boost::asio {
class io_context;
}

namespace http {

// Without a limit one stalled server would hold its answer's waiter for good.
inline constexpr std::chrono::seconds kHttpTimeLimit{15};

class HttpHelper {
 public:
  using Answer = std::function<void(tools::Outcome<std::string>)>;

  static HttpHelper& Instance();

  // Returns at once; `answer` runs on `io`'s loop, once: the body as local text,
  // whatever the HTTP status. Fails at kUrl for an address without a known
  // scheme (nothing is sent), at the exchange's step that failed, or at kAnswer
  // for a body of exactly "-1".
  void GetAsync(boost::asio::io_context& io, const std::string& url, Answer answer,
                std::chrono::milliseconds timeLimit = kHttpTimeLimit) const;

 private:
  HttpHelper() = default;

  const int m_version = 11;
};

}  // namespace http
