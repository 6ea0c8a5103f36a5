/*
 * Starts each GET on the caller's io_context. A URL with no known scheme is answered at once with
 * a kUrl failure. Any other URL goes to a new HttpSession, whose result is converted from UTF-8 to
 * local text before `answer` sees it.
 */
#include "http/HttpHelper.h"

#include <boost/asio/dispatch.hpp>
#include <memory>
#include <utility>

#include "http/HttpSession.h"
#include "http/UrlSplit.h"
#include "tools/TextCodec.h"

namespace http {
namespace {

tools::Outcome<std::string> AsLocalText(tools::Outcome<std::string> body) {
  if (!body) return body;
  std::string text = tools::Utf8ToLocal(*body);
  // The comparison is made on the converted text; a failure passes through unchanged.
  if (text == "-1") return tools::Failure{tools::FailedStep::kAnswer, text};
  return text;
}

}  // namespace

HttpHelper& HttpHelper::Instance() {
  static HttpHelper helper;
  return helper;
}

void HttpHelper::GetAsync(boost::asio::io_context& io, const std::string& url, Answer answer,
                          std::chrono::milliseconds timeLimit) const {
  // Begun on the loop, where every step of the exchange runs.
  boost::asio::dispatch(io, [this, &io, url, answer = std::move(answer), timeLimit]() mutable {
    const auto split = SplitUrl(url);
    if (!split) return answer(tools::Failure{tools::FailedStep::kUrl, "http_error_url，url为：" + url});
    // The session's handlers hold it through shared_from_this, so this local pointer may go out of
    // scope right after run.
    auto session = std::make_shared<HttpSession>(io);
    // The whole URL, converted to UTF-8, is the request target, and m_version 11 means HTTP/1.1.
    session->run(split->host, split->port, tools::LocalToUtf8(url), m_version, timeLimit,
                 [answer = std::move(answer)](tools::Outcome<std::string> body) { answer(AsLocalText(std::move(body))); });
  });
}

}  // namespace http
