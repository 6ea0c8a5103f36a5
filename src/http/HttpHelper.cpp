#include "http/HttpHelper.h"

#include <boost/beast/core/error.hpp>
#include <exception>

#include "http/HttpSession.h"
#include "http/UrlSplit.h"
#include "tools/TextCodec.h"

namespace http {

HttpHelper& HttpHelper::Instance() {
  static HttpHelper helper;
  return helper;
}

void HttpHelper::RunExchange(boost::asio::io_context& io, const HttpSession& session,
                             std::chrono::milliseconds timeLimit) const {
  // Short slices, so that an abandon is seen soon whatever the time limit.
  constexpr std::chrono::milliseconds kSlice{50};
  const auto deadline = std::chrono::steady_clock::now() + timeLimit;
  while (!io.stopped()) {
    if (m_abandoned) HttpSession::fail(session.Stage(), "cancelled");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero())
      HttpSession::fail(session.Stage(), boost::beast::error_code(boost::beast::error::timeout).message());
    io.run_for(std::min(left, kSlice));
  }
}

int HttpHelper::Get(const std::string& url, std::string& result, std::chrono::milliseconds timeLimit) const {
  const auto split = SplitUrl(url);
  if (!split) {
    result = "http_error_url，url为：" + url;
    return kHttpBadUrl;
  }
  try {
    boost::asio::io_context io;
    auto session = std::make_shared<HttpSession>(io);
    session->run(split->host, split->port, tools::LocalToUtf8(url), m_version);
    RunExchange(io, *session, timeLimit);
    result = tools::Utf8ToLocal(session->Body());
    return result == "-1" ? kHttpMinusOne : kHttpOk;
  } catch (const std::exception& e) {
    const std::string text = e.what();
    const auto colon = text.find(':');
    if (colon == std::string::npos) return kHttpFailed;
    result = text + "\n";
    return text.compare(0, colon, "connect") == 0 ? kHttpConnectFailed : kHttpFailed;
  }
}

}  // namespace http
