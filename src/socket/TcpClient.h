#pragma once
// One TCP connection to the management server, with an I/O loop on a thread of
// its own. A client is used for one connection only: after any failure it asks
// its owner, once, to replace it, and reads and writes no more.

#include <atomic>
#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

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

// What the client tells its owner, on the client's network thread; none of them
// once the client's end has begun.
struct TcpClientEvents {
  std::function<void()> connectFailed;  // before the replacement is asked for
  std::function<void()> disconnected;   // the link is down: show the no-connection page
  std::function<void()> connected;      // the connection stands and reading has started
  std::function<void()> heartbeat;      // a heartbeat went out on the standing connection
  std::function<void()> replaceMe;       // asks the owner for a replacement; must not block
};

class TcpClient {
 public:
  using Processor = std::function<void(const Packet&)>;

  // The only way to make a client: the last release on its own network thread
  // is handed to another thread, since a thread cannot join itself.
  static std::shared_ptr<TcpClient> Create(TcpClientEvents events,
                                           std::chrono::milliseconds heartbeatInterval = kHeartbeatInterval);
  ~TcpClient();

  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  void InstallMessageProcessor(Processor processor);
  // Resolves host:port on the calling thread, then connects on the network thread.
  void do_connect(const std::string& address);
  // From any thread. Packets are written one after another on the network
  // thread, once the connection stands. A body over kMaxOutgoingBodyBytes is refused.
  void SendMsg(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body);

  // From any thread: the owner has let go of this client; from now on it calls
  // no event and no processor, whoever still holds it.
  void Retire() { m_ending = true; }
  // From any thread but its own network thread: retires the client and ends its
  // network thread. Once it returns no handler of this client runs, even while a
  // handler's copy of the pointer still keeps the object.
  void Close();

  bool OnNetworkThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

 private:
  TcpClient(TcpClientEvents events, std::chrono::milliseconds heartbeatInterval);

  void run();
  void do_heartbeat();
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
  std::string m_strAddr;  // written before the connect is posted, then read on the network thread
  boost::asio::io_context m_ioContext;
  boost::asio::ip::tcp::socket m_socket;
  boost::asio::steady_timer m_tCheckTimer;
  boost::asio::steady_timer m_tPacketTimer;

  // Network thread only.
  PacketReader m_reader;
  std::optional<uint64_t> m_watchedPacket;  // the unfinished packet m_tPacketTimer waits for
  std::vector<uint8_t> m_readBuffer;
  std::deque<PacketPtr> m_writeQueue;
  bool m_connected = false;

  std::mutex m_processorLock;
  Processor m_processor;
  std::atomic<bool> m_reconnectAsked{false};
  std::atomic<bool> m_ending{false};
  std::mutex m_closeLock;

  std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace net
