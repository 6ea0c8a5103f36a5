/*
 * Tests terminal::DiscoverServer against a scripted network. Discovery asks the basic address for
 * a site, then asks that site for its socket server, and retries failed answers. When the socket
 * server never answers, it falls back to the site's host on a default port. ScriptedNetwork
 * records each request and holds its answer until DeliverAll, so discovery must carry on from
 * answers that arrive after its call returned. Discover checks that the result callback fires once
 * and only after delivery, while LogCapture counts the log lines each path writes.
 */
#include "terminal/ServerDiscovery.h"

#include <gtest/gtest.h>

#include <deque>

#include "LogCapture.h"

namespace {

using testing_support::LogCapture;
using tools::FailedStep;

// A network that answers from a script, later: each answer waits until the test
// delivers it, as a request's answer comes on the loop after the ask returned.
struct ScriptedNetwork {
  // Answers are handed out front first; once a script runs out, every further request gets a
  // connect failure.
  std::deque<tools::Outcome<std::string>> siteAnswers;
  std::deque<tools::Outcome<std::string>> socketServerAnswers;
  std::vector<std::string> asked;
  // Each entry delivers one answer; answers queued while delivering, such as a retry asking again,
  // are run by the same DeliverAll loop.
  std::deque<std::function<void()>> pending;

  terminal::DiscoveryRequests Requests() {
    terminal::DiscoveryRequests requests;
    requests.site = [this](const std::string& basicAddr, terminal::DiscoveryRequests::Answer answer) {
      asked.push_back("site " + basicAddr);
      Answer(siteAnswers, std::move(answer));
    };
    requests.socketServer = [this](const std::string& site, terminal::DiscoveryRequests::Answer answer) {
      asked.push_back("socket server " + site);
      Answer(socketServerAnswers, std::move(answer));
    };
    return requests;
  }
  void Answer(std::deque<tools::Outcome<std::string>>& script, terminal::DiscoveryRequests::Answer answer) {
    // With socketServerAnswers holding a read timeout and then an address, the first ask gets the
    // timeout, the second the address, and a third would get the connect failure.
    const tools::Outcome<std::string> next =
        script.empty() ? tools::Outcome<std::string>(tools::Failure{FailedStep::kConnect, "connect: refused"})
                       : script.front();
    if (!script.empty()) script.pop_front();
    // The answer is copied into the closure because the script entry was just popped.
    pending.push_back([answer, next] { answer(next); });
  }
  void DeliverAll() {
    // The loop runs until the queue is empty rather than over a snapshot, because delivering one
    // answer can make discovery ask again and queue another.
    while (!pending.empty()) {
      // The entry is moved out before pop_front, so running it can push onto pending without
      // touching the element in use.
      const auto next = std::move(pending.front());
      pending.pop_front();
      next();
    }
  }
};

struct Result {
  bool told = false;
  std::optional<terminal::FoundServer> server;
};

Result Discover(ScriptedNetwork& network, const std::string& basicAddr) {
  Result result;
  // The callback only runs inside DeliverAll, before Discover returns, so capturing result by
  // reference holds.
  terminal::DiscoverServer(network.Requests(), basicAddr, [&](std::optional<terminal::FoundServer> server) {
    EXPECT_FALSE(result.told) << "told once";
    result.told = true;
    result.server = std::move(server);
  });
  EXPECT_FALSE(result.told) << "nothing is told before an answer comes";
  network.DeliverAll();
  EXPECT_TRUE(result.told);
  return result;
}

TEST(ServerDiscovery, FindsTheSiteThenItsSocketServer) {
  LogCapture log;
  ScriptedNetwork network;
  network.siteAnswers = {std::string("http://127.0.0.1:8080/")};
  // One failed read and then an address: the socket server is asked twice, and the retry's answer
  // is the one taken.
  network.socketServerAnswers = {tools::Failure{FailedStep::kRead, "read: timeout"}, std::string("127.0.0.1:13500")};
  const Result result = Discover(network, "127.0.0.1:9000");
  ASSERT_TRUE(result.server);
  EXPECT_EQ(result.server->site, "http://127.0.0.1:8080/");
  EXPECT_EQ(result.server->tcpAddress, "127.0.0.1:13500");
  EXPECT_EQ(network.asked, (std::vector<std::string>{"site 127.0.0.1:9000", "socket server http://127.0.0.1:8080/",
                                                     "socket server http://127.0.0.1:8080/"}));
  EXPECT_EQ(log.Count("TCP连接地址：127.0.0.1:13500"), 1);
  // The fallback path's log line must not appear when the socket server answered.
  EXPECT_EQ(log.Count("拼接地址："), 0);
}

TEST(ServerDiscovery, NoSiteNoServer) {
  // A connect failure and an empty site string both count as no site.
  const tools::Outcome<std::string> answers[] = {tools::Failure{FailedStep::kConnect, "connect: refused"},
                                                 std::string()};
  for (const auto& answer : answers) {
    LogCapture log;
    ScriptedNetwork network;
    network.siteAnswers = {answer};
    const Result result = Discover(network, "127.0.0.1:9000");
    EXPECT_FALSE(result.server);
    // Only the site request is made; discovery stops without asking for a socket server.
    EXPECT_EQ(network.asked.size(), 1u) << "no socket server is asked without a site";
    EXPECT_EQ(log.Count("无法查询到 SubSystem WS地址"), 1);
  }
}

// A socket server that never answers: the first request and ten retries, then
// the site's own host on the default port, whatever follows the host.
TEST(ServerDiscovery, ASilentSocketServerIsReachedAtTheSitesHostOnTheDefaultPort) {
  // The sites differ in port and path, but the fallback keeps only the host and pairs it with
  // 13333.
  const std::pair<std::string, std::string> cases[] = {
      {"http://127.0.0.1:8080/", "127.0.0.1:13333"},
      {"http://127.0.0.1/broadcast/", "127.0.0.1:13333"},
      {"http://127.0.0.1", "127.0.0.1:13333"},
  };
  for (const auto& [site, address] : cases) {
    LogCapture log;
    ScriptedNetwork network;
    network.siteAnswers = {site};
    const Result result = Discover(network, "127.0.0.1:9000");
    ASSERT_TRUE(result.server) << site;
    EXPECT_EQ(result.server->tcpAddress, address) << site;
    // One site request, the first socket-server request, then kSocketServerRetries retries.
    EXPECT_EQ(network.asked.size(), 1u + 1u + terminal::kSocketServerRetries) << site;
    EXPECT_EQ(log.Count("拼接地址：" + address), 1) << site;
  }
}

}  // namespace
