#include "http/UrlSplit.h"

namespace http {

std::optional<tools::HostPort> SplitUrl(const std::string& url) {
  // The scheme may stand anywhere in the text; its length is cut from the front.
  size_t schemeLength = 0;
  if (url.find("http://") != std::string::npos) schemeLength = 7;
  else if (url.find("https://") != std::string::npos) schemeLength = 8;
  else return std::nullopt;

  const std::string rest = url.substr(std::min(schemeLength, url.size()));
  const std::string authority = rest.substr(0, rest.find('/'));
  if (authority.find(':') == std::string::npos) return tools::HostPort{authority, "80"};
  return tools::SplitHostPort(authority);
}

}  // namespace http
