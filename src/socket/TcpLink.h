#pragma once
// Keeps the terminal's one current TcpClient to one server address and replaces
// it after every failure: a new client, a pause, then a new connect. Starts are
// serialised, so exactly one current client remains whoever asks for a start.
// Replacements run on the link's own thread, which the link joins: once the
// link is gone, no client it made runs a hook.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "socket/TcpClient.h"

namespace net {

inline constexpr std::chrono::milliseconds kReconnectPause{1000};

struct TcpLinkOptions {
  std::chrono::milliseconds reconnectPause = kReconnectPause;
  std::chrono::milliseconds heartbeatInterval = kHeartbeatInterval;
};

class TcpLink {
 public:
  // The owner's side of every client: replacement is the link's own business.
  struct Hooks {
    TcpClient::Processor processor;
    std::function<void()> connectFailed;
    std::function<void()> disconnected;
    std::function<void()> connected;
    std::function<void()> heartbeat;
  };

  static std::shared_ptr<TcpLink> Create(Hooks hooks, TcpLinkOptions options = {});
  // Waits for a start in progress, then ends the current client.
  ~TcpLink();

  TcpLink(const TcpLink&) = delete;
  TcpLink& operator=(const TcpLink&) = delete;

  void SetAddress(const std::string& address);
  std::string Address() const;

  // Replaces the current client by a new one, pauses, then connects it. Blocks
  // for the pause; never call it on a client's network thread.
  void Start();
  // The same on the link's own thread; returns at once.
  void StartSoon();
  // Lets go of the current client and of any replacement asked for, until the
  // next start; the client ends once no sender holds it any more.
  void Stop();
  // Stop, handing the client to the caller, who decides where it ends.
  std::shared_ptr<TcpClient> Release();

  // Sends through the current client; without one the message is dropped with a log line.
  void Send(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body);

  std::shared_ptr<TcpClient> Current() const;

 private:
  // What a client may ask of the link; shared with the clients, so that a client
  // that outlives the link asks nobody.
  struct StartRequests {
    std::mutex lock;
    std::condition_variable changed;
    bool asked = false;
    bool stopped = false;  // by Stop, until the next start
    bool ending = false;   // the link is going
  };

  // The owner's start lifts a stop; a client's request for a replacement does not.
  enum class StartBy { kOwner, kRequest };

  TcpLink(Hooks hooks, TcpLinkOptions options);
  TcpClientEvents EventsForNewClient();
  void RunStarts();
  void StartClient(StartBy who);
  // False when the link was stopped or is ending meanwhile.
  bool Pause();

  const Hooks m_hooks;
  const TcpLinkOptions m_options;
  const std::shared_ptr<StartRequests> m_requests = std::make_shared<StartRequests>();
  std::mutex m_startLock;           // one start at a time
  mutable std::mutex m_clientLock;  // the pointer and the address only; never held while a client ends
  std::shared_ptr<TcpClient> m_current;
  std::string m_address;
  std::thread m_starter;  // last: starts once everything above exists
};

}  // namespace net
