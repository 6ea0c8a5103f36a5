#pragma once
// Finds the terminal's server from the basic service's address ("host:port"),
// as the start and the enrolment both do: the broadcasting site, then the
// address of its socket server. Each request is asked through the network's
// side and answered later; nothing waits.

#include <functional>
#include <optional>
#include <string>

#include "tools/Outcome.h"

namespace terminal {

inline constexpr int kSocketServerRetries = 10;
inline constexpr const char* kDefaultTcpPort = ":13333";

struct FoundServer {
  std::string site;        // "http://host:port/"
  std::string tcpAddress;  // "host:port" of the socket server
};

// The network's side: each call answers once, later.
struct DiscoveryRequests {
  using Answer = std::function<void(tools::Outcome<std::string>)>;
  // The site of the broadcasting subsystem, asked of the basic service.
  std::function<void(const std::string& basicAddr, Answer)> site;
  // The socket server's address, asked of the site just found.
  std::function<void(const std::string& site, Answer)> socketServer;
};

// `found` gets the server, or nothing when the basic service names no site. A
// site whose socket server never answers (the first request and its retries)
// is reached at its own host on the default port.
void DiscoverServer(DiscoveryRequests requests, const std::string& basicAddr,
                    std::function<void(std::optional<FoundServer>)> found);

}  // namespace terminal
