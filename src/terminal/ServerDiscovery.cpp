/*
 * Finds the server in two asynchronous steps: it asks the basic service for the broadcasting site,
 * then asks that site for its socket server's address. A failed socket-server answer is retried,
 * and an empty or last failed one falls back to the site's host on the default port. Each path
 * ends in one call of `found`. The Discovery state has no owner but the shared pointers captured
 * by its pending callbacks, so it lives until the last answer has run.
 */
#include "terminal/ServerDiscovery.h"

#include <glog/logging.h>

#include <memory>
#include <utility>

#include "tools/TextEdit.h"

namespace terminal {
namespace {

// One discovery's state, held by the answer it waits for.
struct Discovery : std::enable_shared_from_this<Discovery> {
  DiscoveryRequests requests;
  std::function<void(std::optional<FoundServer>)> found;
  std::string site;
  // Counts requests including the first. A failure is retried while the count is at most
  // kSocketServerRetries, so with 10 there are 11 requests before the fallback.
  int socketServerAsks = 0;

  void AskSite(const std::string& basicAddr) {
    // shared_from_this needs the object to be owned by a shared_ptr, which DiscoverServer
    // provides. A failed answer becomes an empty site and ends discovery with nothing.
    requests.site(basicAddr, [self = shared_from_this()](tools::Outcome<std::string> site) {
      self->OnSite(site.ValueOr(std::string()));
    });
  }

  void OnSite(std::string answer) {
    site = std::move(answer);
    LOG(INFO) << "广播站点地址：" << site;
    if (site.empty()) {
      LOG(INFO) << "无法查询到 SubSystem WS地址";
      found(std::nullopt);
      return;
    }
    AskSocketServer();
  }

  void AskSocketServer() {
    ++socketServerAsks;
    requests.socketServer(site, [self = shared_from_this()](tools::Outcome<std::string> address) {
      // Only a failure is retried: a successful empty answer goes straight to the default-port
      // fallback.
      if (!address && self->socketServerAsks <= kSocketServerRetries) return self->AskSocketServer();
      self->OnSocketServer(address.ValueOr(std::string()));
    });
  }

  void OnSocketServer(std::string tcpAddress) {
    if (tcpAddress.empty()) {
      // Without a port the site address keeps its path after the host: cut at ':' or '/'.
      std::string host = site;
      tools::ReplaceAllText("http://", "", host);
      host = host.substr(0, host.find_first_of(":/"));
      tcpAddress = host + kDefaultTcpPort;
      LOG(INFO) << "拼接地址：" << tcpAddress;
    }
    LOG(INFO) << "TCP连接地址：" << tcpAddress;
    found(FoundServer{site, tcpAddress});
  }
};

}  // namespace

void DiscoverServer(DiscoveryRequests requests, const std::string& basicAddr,
                    std::function<void(std::optional<FoundServer>)> found) {
  // This is the only owner until AskSite's callback captures it, and this pointer is dropped on
  // return.
  auto discovery = std::make_shared<Discovery>();
  discovery->requests = std::move(requests);
  discovery->found = std::move(found);
  discovery->AskSite(basicAddr);
}

}  // namespace terminal
