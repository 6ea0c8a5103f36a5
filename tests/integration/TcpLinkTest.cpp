/*
 * Exercises TcpLink and TcpClient against a reference server that accepts connections, pushes
 * scripted or raw bytes and reports what it received on each connection. The fixture builds a link
 * whose hooks record packets in a mutex-guarded Inbox and count connects, failures and
 * disconnects. These hooks run on the loop's thread, so the test thread polls with WaitFor. The
 * tests cover packets cut at any byte, giving up unreadable streams for a fresh connection,
 * reconnecting after closes, resets and refusals, ordering under concurrent senders, the 8191-byte
 * outgoing limit, heartbeat format, and that stopping a link ends every client it began.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/post.hpp>
#include <chrono>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "LogCapture.h"
#include "ReferenceServer.h"
#include "WaitFor.h"
#include "socket/Packet.h"
#include "socket/TcpLink.h"
#include "tools/IoLoop.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LogCapture;
using testing_support::ReferenceServer;
using testing_support::WaitFor;

// What the terminal side received, guarded: packets arrive on network threads.
class Inbox {
 public:
  void Add(const net::Packet& packet) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_packets.push_back(packet);
  }
  // A copy taken under the lock.
  std::vector<net::Packet> All() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_packets;
  }
  bool WaitForSubType(uint16_t subType) const {
    return WaitFor([&] { return Find(subType) != nullptr; });
  }
  // Returns a copy rather than a pointer into m_packets, which another thread may grow and
  // reallocate once the lock is released. Returns null when no packet of that subtype has arrived.
  std::unique_ptr<net::Packet> Find(uint16_t subType) const {
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& packet : m_packets)
      if (packet.SubType == subType) return std::make_unique<net::Packet>(packet);
    return nullptr;
  }

 private:
  mutable std::mutex m_lock;
  std::vector<net::Packet> m_packets;
};

// Encodes only a header, so the declared BodyLength need not match what the caller appends. This
// lets tests build oversized or cut-short packets.
std::string Header(uint32_t length, uint16_t mainType, uint16_t subType) {
  net::Packet packet;
  packet.BodyLength = length;
  packet.MainType = mainType;
  packet.SubType = subType;
  packet.Encode();
  return packet.data;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  std::istringstream(text) >> value;
  return value;
}

// A loopback port that was free a moment ago: connects to it are refused at once.
std::string RefusingAddress() {
  // Binding to port 0 lets the kernel choose a free port. getsockname reads it back, and closing
  // without listening leaves nothing on that port.
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The link's current client, read on the loop that owns it.
std::shared_ptr<net::TcpClient> CurrentOf(tools::IoLoop& loop, const std::shared_ptr<net::TcpLink>& link) {
  std::promise<std::shared_ptr<net::TcpClient>> current;
  // Current is read on the loop that owns the link. The caller blocks on the future until the
  // posted handler has run.
  boost::asio::post(loop.Context(), [&] { current.set_value(link->Current()); });
  return current.get_future().get();
}

class TcpLinkTest : public testing::Test {
 protected:
  std::shared_ptr<net::TcpLink> MakeLink(net::TcpLinkOptions options = {}) {
    net::TcpLink::Hooks hooks;
    // SubType 3999 makes the processor throw, to drive the link's exception path; every other
    // packet lands in the inbox.
    hooks.processor = [this](const net::Packet& packet) {
      if (packet.SubType == 3999) throw std::runtime_error("processor refused the packet");
      m_inbox.Add(packet);
    };
    // The counters are atomics because the hooks run on the loop's thread while the test thread
    // reads them.
    hooks.connectFailed = [this] { ++m_connectFailures; };
    hooks.disconnected = [this] { ++m_disconnects; };
    hooks.connected = [this] { ++m_connects; };
    auto link = net::TcpLink::Create(m_loop.Context(), hooks, options);
    link->SetAddress(m_server.TcpAddress());
    return link;
  }

  std::shared_ptr<net::TcpClient> Current(const std::shared_ptr<net::TcpLink>& link) { return CurrentOf(m_loop, link); }

  void StartAndWaitForConnection(const std::shared_ptr<net::TcpLink>& link, int connection) {
    link->Start();
    // Waits on both sides: the server has accepted the connection, and the connected hook has run.
    ASSERT_TRUE(WaitFor([&] { return m_server.ConnectionCount() >= connection; }));
    ASSERT_TRUE(WaitFor([&] { return m_connects >= connection; }));
  }

  LogCapture m_log;
  ReferenceServer m_server;
  Inbox m_inbox;
  std::atomic<int> m_connectFailures{0};
  std::atomic<int> m_disconnects{0};
  std::atomic<int> m_connects{0};
  tools::IoLoop m_loop;  // last: ends first, before what the hooks reach
};

TEST_F(TcpLinkTest, ReceivesEveryKindOfPacketAndSurvivesBadOnes) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);

  // The reference server answers a login from its scenario.
  link->Send(net::kBusiness, net::kLogin, 1, "{\"ID\":7}");
  ASSERT_TRUE(m_inbox.WaitForSubType(net::kLogin));
  // The scenario's login reply carries a device name inside DeviceRt.
  EXPECT_EQ(ParseJson(m_inbox.Find(net::kLogin)->body)["DeviceRt"]["DeviceName"].asString(), "一号教学楼大厅");

  // 8192 bytes is the largest body the client reads; the next test's log text names this limit.
  const std::string largest(8192, 'x');
  m_server.Push(1, 13, 3101, largest);
  m_server.Push(1, 13, 3104, "");
  const std::string broken = "{\"N\":\"楼\xff层\"}";
  // The header declares the byte length of broken, invalid byte included, and that byte is gone
  // from the body the processor receives.
  m_server.PushRaw(1, Header(static_cast<uint32_t>(broken.size()), 13, 3105) + broken);
  m_server.Push(1, 13, 3999, "{}");  // the processor throws
  m_server.Push(1, 13, 3106, "{\"after\":\"throw\"}");
  ASSERT_TRUE(m_inbox.WaitForSubType(3106));

  EXPECT_EQ(m_inbox.Find(3101)->body, largest);
  EXPECT_EQ(m_inbox.Find(3104)->body, "");
  EXPECT_EQ(m_inbox.Find(3105)->body, "{\"N\":\"楼层\"}");
  // The throw is logged once at ERROR, and the connection stays up with no disconnect.
  EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, "TcpClient::handle_read_data异常:processor refused"), 1);
  EXPECT_EQ(m_server.ConnectionCount(), 1);
  EXPECT_EQ(m_disconnects, 0);
}

// Input that cannot be read as packets (an oversized header, whose body cannot be
// skipped; bytes that are no header; a packet cut short by a stalled sender)
// gives the connection up, once: a packet on the fresh connection is read.
TEST_F(TcpLinkTest, AStreamThatCannotBeReadAsPacketsIsGivenUpForAFreshConnection) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* logged;
  };
  // The first case's header declares more than the 8192-byte limit. In the second, the bytes of an
  // HTTP request do not read as a valid header. The third declares 8192 bytes but sends 4000 and
  // then stops.
  const Case cases[] = {
      {"a job list of 1.1 MB", Header(1153433, 13, net::kTodayJobUpdate) + std::string(65536, '['),
       "报文体长度1153433超过8192字节"},
      {"garbage", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" + std::string(300, '\x7f'), "报文体长度"},
      {"cut short", Header(8192, 13, net::kTodayJobUpdate) + std::string(4000, 'x'), "报文10秒内未收全"},
  };
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  int connection = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Log counts are taken before each case, so each check sees only that case's lines.
    const int givenUp = m_log.CountAt(google::GLOG_ERROR, "无法再按报文读取，断开连接重新连接");
    const int loggedBefore = m_log.CountAt(google::GLOG_ERROR, c.logged);
    m_server.PushRaw(connection, c.bytes);
    // Giving up shows as the server accepting one more connection.
    ASSERT_TRUE(WaitFor([&] { return m_server.ConnectionCount() > connection; }));
    ++connection;
    ASSERT_TRUE(WaitFor([&] { return m_connects >= connection; }));
    // 3400 + connection gives 3402, 3403 and 3404, a subtype unique to each fresh connection.
    const uint16_t subType = static_cast<uint16_t>(3400 + connection);
    m_server.Push(connection, 13, subType, "{\"fresh\":true}");
    EXPECT_TRUE(WaitFor([&] { return m_inbox.Find(subType) != nullptr; }, std::chrono::seconds(5)));
    EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, "无法再按报文读取，断开连接重新连接"), givenUp + 1);
    EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, c.logged), loggedBefore + 1);
  }
  // One disconnect for each of the three cases.
  EXPECT_EQ(m_disconnects, 3);
}

// Several packets in one segment, and one cut inside its body across two: each
// arrives whole, in order, and every stage logs its start once.
TEST_F(TcpLinkTest, PacketsArriveWholeWhereverTheBytesAreCut) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  auto encoded = [](uint16_t subType, const std::string& body) {
    return Header(static_cast<uint32_t>(body.size()), 13, subType) + body;
  };
  const int headersBefore = m_log.Count("enter handle_read_header.");
  const int bodiesBefore = m_log.Count("enter handle_read_body.");
  const std::string cut = encoded(3304, "{\"cut\":\"在正文中间\"}");
  // One push holds three whole packets plus the first kHeaderSize + 5 bytes of the fourth, so the
  // fourth's body is split across two pushes.
  m_server.PushRaw(1, encoded(3301, "{\"n\":1}") + encoded(3302, "") + encoded(3303, "{\"n\":3}") +
                          cut.substr(0, net::kHeaderSize + 5));
  ASSERT_TRUE(m_inbox.WaitForSubType(3303));
  // 3304 is not delivered until the rest of its body arrives.
  EXPECT_EQ(m_inbox.Find(3304), nullptr);
  m_server.PushRaw(1, cut.substr(net::kHeaderSize + 5));
  ASSERT_TRUE(m_inbox.WaitForSubType(3304));

  std::vector<std::pair<uint16_t, std::string>> received;
  for (const auto& packet : m_inbox.All()) received.emplace_back(packet.SubType, packet.body);
  const std::vector<std::pair<uint16_t, std::string>> sent = {
      {3301, "{\"n\":1}"}, {3302, ""}, {3303, "{\"n\":3}"}, {3304, "{\"cut\":\"在正文中间\"}"}};
  EXPECT_EQ(received, sent);
  // The next header's start is logged after the last packet is handed over.
  EXPECT_TRUE(m_log.WaitFor("enter handle_read_header.", headersBefore + 4));
  // The header stage starts once after each of the four packets. The body stage starts three
  // times, because 3302's empty body skips it.
  EXPECT_EQ(m_log.Count("enter handle_read_header.") - headersBefore, 4);
  EXPECT_EQ(m_log.Count("enter handle_read_body.") - bodiesBefore, 3);
}

TEST_F(TcpLinkTest, APacketBeforeTheProcessorIsDroppedAndTheNextIsRead) {
  Inbox inbox;
  // A bare client, with no processor installed yet.
  auto client = net::TcpClient::Create(m_loop.Context(), {});
  client->do_connect(m_server.TcpAddress());
  ASSERT_TRUE(WaitFor([&] { return m_server.ConnectionCount() == 1; }));
  m_server.Push(1, 13, 3201, "{}");
  // The packet that arrives before any processor is reported as an exception in handle_read_data
  // and dropped.
  ASSERT_TRUE(m_log.WaitFor("TcpClient::handle_read_data异常:"));
  client->InstallMessageProcessor([&](const net::Packet& packet) { inbox.Add(packet); });
  m_server.Push(1, 13, 3202, "{}");
  ASSERT_TRUE(inbox.WaitForSubType(3202));
  // 3201 never reaches the processor installed afterwards.
  EXPECT_EQ(inbox.Find(3201), nullptr);
  client->End();
}

TEST_F(TcpLinkTest, AServerThatClosesGetsExactlyOneReplacementAfterThePause) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  const std::weak_ptr<net::TcpClient> first = Current(link);

  const auto closedAt = std::chrono::steady_clock::now();
  // The replacement connects only after the pause, at least 900 ms after the close.
  m_server.Close(1);
  ASSERT_TRUE(WaitFor([&] { return m_server.ConnectionCount() == 2; }));
  EXPECT_GE(std::chrono::steady_clock::now() - closedAt, 900ms);
  ASSERT_TRUE(WaitFor([&] { return m_connects == 2; }));

  link->Send(net::kBusiness, net::kLogin, 1, "{\"ID\":7}");
  ASSERT_TRUE(m_inbox.WaitForSubType(net::kLogin));
  EXPECT_EQ(m_server.ConnectionCount(), 2);
  // The close is seen once, as one header read error and one disconnect. The first client is
  // released once nothing else holds it.
  EXPECT_EQ(m_log.Count("async read header error:"), 1);
  EXPECT_EQ(m_disconnects, 1);
  EXPECT_TRUE(WaitFor([&] { return first.expired(); }));
}

TEST_F(TcpLinkTest, ABrokenConnectionFailingReadAndWriteLeavesOneClient) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  const std::weak_ptr<net::TcpClient> first = Current(link);

  std::atomic<bool> sending{true};
  // The sender thread keeps writes in flight, so the reset hits a pending write as well as the
  // pending read.
  std::thread sender([&] {
    while (sending) {
      link->Send(net::kBusiness, net::kStatusReport, 1, std::string(4000, 's'));
      std::this_thread::sleep_for(1ms);  // a steady stream, not an unbounded queue
    }
  });
  ASSERT_TRUE(WaitFor([&] { return m_server.Terminals()[0]["packets"].asInt() > 10; }));
  // reset=true ends the connection abruptly, so both the read and the write fail on the same
  // connection.
  m_server.Close(1, /*reset=*/true);
  ASSERT_TRUE(WaitFor([&] { return m_connects == 2; }));
  sending = false;
  sender.join();

  link->Send(net::kBusiness, net::kLogin, 1, "{\"ID\":7}");
  ASSERT_TRUE(m_inbox.WaitForSubType(net::kLogin));
  EXPECT_EQ(m_server.ConnectionCount(), 2);
  // Two failures on one connection still give one reconnect log line and one second connection.
  EXPECT_EQ(m_log.Count("连接异常断开，触发重连"), 1);
  EXPECT_TRUE(WaitFor([&] { return first.expired(); }));
}

TEST_F(TcpLinkTest, WithNothingListeningItTriesAgainAfterEveryFailure) {
  const std::string target = RefusingAddress();

  auto link = MakeLink();
  link->SetAddress(target);
  const auto startedAt = std::chrono::steady_clock::now();
  link->Start();
  // Each refused connect counts a failure and triggers a replacement; reaching three must take at
  // least 2900 ms.
  ASSERT_TRUE(WaitFor([&] { return m_connectFailures >= 3; }));
  // Each attempt follows the one-second pause of its replacement.
  EXPECT_GE(std::chrono::steady_clock::now() - startedAt, 2900ms);
  // At least three, since more attempts may fail before Stop.
  EXPECT_GE(m_log.Count("连接远程地址:[" + target + "]失败！错误码："), 3);
  EXPECT_GE(m_log.Count("连接异常断开，触发重连"), 3);
  link->Stop();
}

TEST_F(TcpLinkTest, BadAddressesAreFailedConnectsNotCrashes) {
  // An address with no port, and one whose port is a service name that does not resolve.
  const std::pair<std::string, std::string> cases[] = {
      {"127.0.0.1", "[127.0.0.1] ip 格式不正确!"},
      {"127.0.0.1:no-such-service", "连接远程地址[127.0.0.1:no-such-service], socket异常:[未知异常]"},
  };
  for (const auto& [target, line] : cases) {
    auto link = MakeLink();
    link->SetAddress(target);
    link->Start();
    // Logged at ERROR, then handled as a failed connect: the link tries again.
    ASSERT_TRUE(m_log.WaitFor(line, 2)) << target;
    // Every occurrence of the line was logged at ERROR.
    EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, line), m_log.Count(line)) << target;
    link->Stop();
  }
}

TEST_F(TcpLinkTest, ConcurrentSendersProduceOnlyWholePacketsInOrder) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  constexpr int kThreads = 8;
  constexpr int kPerThread = 150;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        Json::Value body;
        body["thread"] = t;
        body["seq"] = i;
        // pad runs from 0 to 2999 bytes; for example, thread 1, seq 2 gets (977 + 262) % 3000 =
        // 1239 bytes of 'c'.
        body["pad"] = std::string(static_cast<size_t>((t * 977 + i * 131) % 3000), static_cast<char>('a' + i % 26));
        link->Send(net::kBusiness, net::kStatusReport, 1, Json::writeString(Json::StreamWriterBuilder(), body));
      }
    });
  }
  for (auto& sender : senders) sender.join();
  // 8 × 150 gives 1200 packets in all.
  ASSERT_TRUE(WaitFor([&] { return m_server.Terminals()[0]["packets"].asInt() == kThreads * kPerThread; }));

  const Json::Value received = m_server.Received(1);
  std::vector<int> nextSeq(kThreads, 0);
  for (const auto& packet : received) {
    ASSERT_EQ(packet["main_type"].asInt(), 13);
    ASSERT_EQ(packet["flag"].asInt(), 1);
    const Json::Value body = ParseJson(packet["body"].asString());
    const int t = body["thread"].asInt();
    // Each thread's packets must arrive in its own send order; packets from different threads may
    // interleave.
    ASSERT_EQ(body["seq"].asInt(), nextSeq[t]++) << "thread " << t;
  }
  EXPECT_EQ(nextSeq, std::vector<int>(kThreads, kPerThread));
  // The server recorded no errors for this terminal.
  EXPECT_TRUE(m_server.Terminals()[0]["errors"].empty());
}

TEST_F(TcpLinkTest, OutgoingBodiesOver8191BytesAreRefused) {
  auto link = MakeLink();
  StartAndWaitForConnection(link, 1);
  // The 8192-byte body is refused with one ERROR line naming the subtype. The 8191-byte body is
  // sent, and it is the only packet received.
  link->Send(net::kBusiness, net::kStatusReport, 1, std::string(8192, 'a'));
  link->Send(net::kBusiness, net::kStatusReport, 1, std::string(8191, 'b'));
  ASSERT_TRUE(WaitFor([&] { return m_server.Terminals()[0]["packets"].asInt() >= 1; }));
  const Json::Value received = m_server.Received(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["body_length"].asInt(), 8191);
  EXPECT_EQ(m_log.CountAt(google::GLOG_ERROR, "SubType:" + std::to_string(net::kStatusReport)), 1);
}

TEST_F(TcpLinkTest, HeartbeatsAreWellFormedEmptyPackets) {
  net::TcpLinkOptions options;
  options.heartbeatInterval = 200ms;
  auto link = MakeLink(options);
  StartAndWaitForConnection(link, 1);
  // Nothing else is sent, so every packet on connection 1 is a heartbeat.
  ASSERT_TRUE(WaitFor([&] { return m_server.Terminals()[0]["packets"].asInt() >= 2; }));
  for (const auto& heartbeat : m_server.Received(1)) {
    EXPECT_EQ(heartbeat["main_type"].asInt(), 12);
    EXPECT_EQ(heartbeat["sub_type"].asInt(), net::kHeartbeatBeat);
    EXPECT_EQ(heartbeat["body_length"].asInt(), 0);
    EXPECT_EQ(heartbeat["head_word2"].asInt(), 1);
    EXPECT_EQ(heartbeat["flag"].asInt(), 1);
    EXPECT_EQ(heartbeat["head_word4"].asInt(), 0);
    EXPECT_EQ(heartbeat["head_word5"].asInt(), 1);
  }
}

TEST_F(TcpLinkTest, AClientCanBeReleasedFromItsOwnHandler) {
  std::shared_ptr<net::TcpLink> link;
  net::TcpLink::Hooks hooks;
  std::weak_ptr<net::TcpLink> weakLink;
  std::atomic<bool> handled{false};
  // The processor stops the link from inside its own handler. Locking weakLink keeps the link
  // alive for the length of Stop.
  hooks.processor = [&](const net::Packet&) {
    if (auto alive = weakLink.lock()) alive->Stop();  // drops the last owner on this very thread
    handled = true;
  };
  hooks.connected = [this] { ++m_connects; };
  link = net::TcpLink::Create(m_loop.Context(), hooks);
  weakLink = link;
  link->SetAddress(m_server.TcpAddress());
  StartAndWaitForConnection(link, 1);
  const std::weak_ptr<net::TcpClient> client = Current(link);

  // Any packet would do; this one only has to reach the processor.
  m_server.Push(1, net::kBusiness, net::kUnregister, "");
  ASSERT_TRUE(WaitFor([&] { return handled.load(); }));
  EXPECT_TRUE(WaitFor([&] { return client.expired(); }));
  EXPECT_TRUE(m_log.WaitFor("IO 已经退出"));
  // After the stop, the client has expired, its run has logged its exit, and the link holds no
  // client.
  EXPECT_EQ(Current(link), nullptr);
}

// Starts replaced before their pause is over, then a stop: every client the link
// began has ended and none connects.
TEST_F(TcpLinkTest, AStopEndsEveryClientTheLinkBegan) {
  net::TcpLinkOptions options;
  // A 60 s pause keeps every client from connecting during the test.
  options.reconnectPause = 60s;
  auto link = MakeLink(options);
  link->Start();
  // The second Start replaces the first client, which is logged once; Stop then ends the second.
  // Two clients started, and both logged their exit.
  link->Start();
  link->Stop();
  EXPECT_EQ(Current(link), nullptr);
  EXPECT_EQ(m_log.Count("TCP Client Run in thread"), 2);
  EXPECT_EQ(m_log.Count("关闭被替换的TCP连接"), 1);
  EXPECT_EQ(m_log.Count("IO 已经退出"), 2);
  EXPECT_EQ(m_server.ConnectionCount(), 0);
}

// Whatever a client is doing when the owner stops the link (pausing, connecting,
// failing), it ends there: once the loop has taken the stop up, no client of the
// link is left to call a hook of an owner that may be gone next.
TEST(TcpLinkLifetime, EveryClientHasEndedOnceTheStopIsTakenUp) {
  LogCapture log;
  const std::string target = RefusingAddress();  // every connect fails and asks for a replacement
  for (int round = 0; round < 10; ++round) {
    tools::IoLoop loop;
    // The counter is shared rather than captured by reference, so a hook that runs late still
    // reaches live memory.
    auto failures = std::make_shared<std::atomic<int>>(0);
    net::TcpLink::Hooks hooks;
    hooks.processor = [](const net::Packet&) {};
    hooks.connectFailed = [failures] { ++*failures; };
    net::TcpLinkOptions options;
    // A 5 ms pause lets many replacement cycles happen before the stop.
    options.reconnectPause = 5ms;
    auto link = net::TcpLink::Create(loop.Context(), hooks, options);
    link->SetAddress(target);
    link->Start();
    ASSERT_TRUE(WaitFor([&] { return *failures >= 3; }));
    link->Stop();
    // CurrentOf posts after the stop, so its answer comes only once the loop has taken the stop
    // up.
    EXPECT_EQ(CurrentOf(loop, link), nullptr) << round;
    // Counts build up over the rounds; equal counts mean every client started so far has exited.
    EXPECT_EQ(log.Count("TCP Client Run in thread"), log.Count("IO 已经退出")) << round;
  }
}

}  // namespace
