#pragma once
// One TCP connection to the management server, on the terminal's I/O loop: every
// handler, event and processor call runs on the loop's thread, where all of the
// client's state lives. A client is used for one connection only: after any
// failure it asks its owner, once, to replace it, and reads and writes no more.
// Its handlers hold it, so it lives until its owner ends it and they are done.

#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "socket/Packet.h"
#include "socket/PacketReader.h"

namespace net {

inline constexpr std::chrono::milliseconds kHeartbeatInterval{30000};
// A silent server is given up within about two minutes: on an idle connection
// after idle + interval * probes of unanswered keep-alive probes; while a
// heartbeat (at most 30 s after the silence began) waits for its answer, after
// the user time-out.
inline constexpr std::chrono::seconds kKeepAliveIdle{60};
inline constexpr std::chrono::seconds kKeepAliveInterval{10};
inline constexpr int kKeepAliveProbes = 6;
inline constexpr std::chrono::seconds kUnansweredDataTimeout{90};
// A packet begun must be whole within this long: a server that stalls or dies
// mid-send would otherwise hold the stream while heartbeats still flow.
inline constexpr std::chrono::seconds kPacketCompletionTimeout{10};

// What the client tells its owner, on the loop's thread; none of them once the
// client has ended.
struct TcpClientEvents {
  std::function<void()> connectFailed;  // before the replacement is asked for
  std::function<void()> disconnected;   // the link is down: show the no-connection page
  std::function<void()> connected;      // the connection stands and reading has started
  std::function<void()> heartbeat;      // a heartbeat went out on the standing connection
  std::function<void()> replaceMe;       // asks the owner for a replacement; must not block
};

class TcpClient : public std::enable_shared_from_this<TcpClient> {
 public:
  using Processor = std::function<void(const Packet&)>;

  static std::shared_ptr<TcpClient> Create(boost::asio::io_context& io, TcpClientEvents events,
                                           std::chrono::milliseconds heartbeatInterval = kHeartbeatInterval);

  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Each from any thread, taken up on the loop in call order; none waits.
  void InstallMessageProcessor(Processor processor);
  // Resolves host:port, then connects.
  void do_connect(const std::string& address);
  // Packets are written one after another once the connection stands. A body
  // over kMaxOutgoingBodyBytes is refused.
  void SendMsg(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body);
  // Closes the connection and its timers: from then on the client calls no event
  // and no processor. At once when called on the loop's thread.
  void End();

 private:
  TcpClient(boost::asio::io_context& io, TcpClientEvents events, std::chrono::milliseconds heartbeatInterval);

  void begin();
  void end_now();
  void do_heartbeat();
  void handle_resolve(boost::system::error_code error, boost::asio::ip::tcp::resolver::results_type endpoints);
  void fail_connect(boost::system::error_code error);
  void handle_session_connect(boost::system::error_code error);
  void log_stage_start() const;
  void read_some();
  void handle_read(boost::system::error_code error, size_t size);
  void handle_read_data(const Packet& packet);
  void watch_packet_completion();
  // The stream can no longer be read as packets: this connection is given up.
  void give_up_stream(const std::string& reason);
  void do_write();
  void handle_write(boost::system::error_code error);
  void do_reconnect();

  const TcpClientEvents m_events;
  const std::chrono::milliseconds m_heartbeatInterval;
  std::string m_strAddr;
  boost::asio::ip::tcp::resolver m_resolver;
  boost::asio::ip::tcp::socket m_socket;
  boost::asio::steady_timer m_tCheckTimer;
  boost::asio::steady_timer m_tPacketTimer;
  PacketReader m_reader;
  std::optional<uint64_t> m_watchedPacket;  // the unfinished packet m_tPacketTimer waits for
  std::vector<uint8_t> m_readBuffer;
  std::deque<PacketPtr> m_writeQueue;
  Processor m_processor;
  bool m_connected = false;
  bool m_reconnectAsked = false;
  bool m_ended = false;
};

}  // namespace net
