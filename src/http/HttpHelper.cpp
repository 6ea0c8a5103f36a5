#include "http/HttpHelper.h"

#include <boost/beast/core/error.hpp>

#include "http/HttpSession.h"
#include "http/UrlSplit.h"
#include "tools/TextCodec.h"

namespace http {

HttpHelper& HttpHelper::Instance() {
  static HttpHelper helper;
  return helper;
}

void HttpHelper::RunExchange(boost::asio::io_context& io, HttpSession& session,
                             std::chrono::milliseconds timeLimit) const {
  // Short slices, so that an abandon is seen soon whatever the time limit.
  constexpr std::chrono::milliseconds kSlice{50};
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  while (!io.stopped()) {
    if (m_abandoned) return session.fail("cancelled");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero())
      return session.fail(boost::beast::error_code(boost::beast::error::timeout).message());
    io.run_for(std::min(left, kSlice));
  }
}

tools::Outcome<std::string> HttpHelper::Get(const std::string& url, std::chrono::milliseconds timeLimit) const {
  const auto split = SplitUrl(url);
  if (!split) return tools::Failure{tools::FailedStep::kUrl, "http_error_url，url为：" + url};
  boost::asio::io_context io;
  auto session = std::make_shared<HttpSession>(io);
  session->run(split->host, split->port, tools::LocalToUtf8(url), m_version);
  RunExchange(io, *session, timeLimit);
  auto body = session->Result();
  if (!body) return body;
  std::string text = tools::Utf8ToLocal(*body);
  if (text == "-1") return tools::Failure{tools::FailedStep::kAnswer, text};
  return text;
}

}  // namespace http
