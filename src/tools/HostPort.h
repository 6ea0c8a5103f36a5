#pragma once
// "host:port" as the terminal stores and receives addresses: one colon, a host
// and a port on either side of it.

#include <optional>
#include <string>

namespace tools {

struct HostPort {
  std::string host;
  std::string port;
};

// Nothing for text without exactly one colon or with an empty side.
std::optional<HostPort> SplitHostPort(const std::string& text);

}  // namespace tools
