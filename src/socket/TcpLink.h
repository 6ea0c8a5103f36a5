#pragma once
// Keeps the terminal's one current TcpClient to one server address and replaces
// it after every failure: a new client, a pause, then a new connect. The link
// lives on the I/O loop with its clients: every start, stop and send is taken up
// there in call order, so exactly one current client remains whoever asks. A
// client it replaces or stops is ended at once and calls no hook afterwards.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "socket/TcpClient.h"

namespace net {

inline constexpr std::chrono::milliseconds kReconnectPause{1000};

struct TcpLinkOptions {
  std::chrono::milliseconds reconnectPause = kReconnectPause;
  std::chrono::milliseconds heartbeatInterval = kHeartbeatInterval;
};

class TcpLink : public std::enable_shared_from_this<TcpLink> {
 public:
  // The owner's side of every client, called on the loop's thread: replacement
  // is the link's own business.
  struct Hooks {
    TcpClient::Processor processor;
    std::function<void()> connectFailed;
    std::function<void()> disconnected;
    std::function<void()> connected;
    std::function<void()> heartbeat;
  };

  static std::shared_ptr<TcpLink> Create(boost::asio::io_context& io, Hooks hooks, TcpLinkOptions options = {});

  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  // Each from any thread, in call order; none waits.
  void SetAddress(const std::string& address);
  // Replaces the current client by a new one, pauses, then connects it.
  void Start();
  // Ends the current client and a start in its pause, until the next Start.
  void Stop();
  // Sends through the current client; without one the message is dropped with a log line.
  void Send(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body);

  // On the loop's thread: the client of the connection now, if any.
  std::shared_ptr<TcpClient> Current() const { return m_current; }

 private:
  TcpLink(boost::asio::io_context& io, Hooks hooks, TcpLinkOptions options);
  TcpClientEvents EventsForNewClient();
  void StartNow();
  void StopNow();

  boost::asio::io_context& m_io;
  const Hooks m_hooks;
  const TcpLinkOptions m_options;
  boost::asio::steady_timer m_pause;
  std::shared_ptr<TcpClient> m_current;
  std::string m_address;
};

}  // namespace net
