#include "http/UrlSplit.h"

#include "tools/HostPort.h"

namespace http {

std::optional<HostAndPort> SplitUrl(const std::string& url) {
  // The scheme may stand anywhere in the text; its length is cut from the front.
  size_t schemeLength = 0;
  if (url.find("http://") != std::string::npos) schemeLength = 7;
  else if (url.find("https://") != std::string::npos) schemeLength = 8;
  else return std::nullopt;

  const std::string rest = url.substr(std::min(schemeLength, url.size()));
  const std::string authority = rest.substr(0, rest.find('/'));
  if (authority.find(':') == std::string::npos) return HostAndPort{authority, "80"};
  const auto split = tools::SplitHostPort(authority);
  if (!split) return std::nullopt;
  return HostAndPort{split->host, split->port};
}

}  // namespace http
