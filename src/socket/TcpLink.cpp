#include "socket/TcpLink.h"

#include <glog/logging.h>

#include <exception>
#include <utility>

#include "socket/ClientReaper.h"

namespace net {

std::shared_ptr<TcpLink> TcpLink::Create(Hooks hooks, TcpLinkOptions options) {
  return std::shared_ptr<TcpLink>(new TcpLink(std::move(hooks), options));
}

TcpLink::TcpLink(Hooks hooks, TcpLinkOptions options)
    : m_hooks(std::move(hooks)), m_options(options), m_starter([this] { RunStarts(); }) {
  // Made now, so that it outlives every owner of a link and so every client.
  ClientReaper::Instance();
}

TcpLink::~TcpLink() {
  {
    std::lock_guard<std::mutex> guard(m_requests->lock);
    m_requests->ending = true;
  }
  m_requests->changed.notify_all();
  m_starter.join();
  if (const auto client = Release()) client->Close();
}

void TcpLink::SetAddress(const std::string& address) {
  std::lock_guard<std::mutex> guard(m_clientLock);
  m_address = address;
}

std::string TcpLink::Address() const {
  std::lock_guard<std::mutex> guard(m_clientLock);
  return m_address;
}

TcpClientEvents TcpLink::EventsForNewClient() {
  TcpClientEvents events;
  events.connectFailed = m_hooks.connectFailed;
  events.disconnected = m_hooks.disconnected;
  events.connected = m_hooks.connected;
  events.heartbeat = m_hooks.heartbeat;
  events.replaceMe = [requests = m_requests] {
    {
      std::lock_guard<std::mutex> guard(requests->lock);
      if (requests->stopped || requests->ending) return;
      requests->asked = true;
    }
    requests->changed.notify_all();
  };
  return events;
}

void TcpLink::RunStarts() {
  std::unique_lock<std::mutex> guard(m_requests->lock);
  for (;;) {
    m_requests->changed.wait(guard, [this] { return m_requests->asked || m_requests->ending; });
    if (m_requests->ending) return;
    m_requests->asked = false;
    guard.unlock();
    StartClient(StartBy::kRequest);
    guard.lock();
  }
}

bool TcpLink::Pause() {
  std::unique_lock<std::mutex> guard(m_requests->lock);
  return !m_requests->changed.wait_for(guard, m_options.reconnectPause,
                                       [this] { return m_requests->stopped || m_requests->ending; });
}

void TcpLink::Start() { StartClient(StartBy::kOwner); }

void TcpLink::StartClient(StartBy who) {
  std::lock_guard<std::mutex> serial(m_startLock);
  {
    std::lock_guard<std::mutex> guard(m_requests->lock);
    if (m_requests->ending) return;
    // A request taken up before a Stop must not undo it: only the owner lifts a stop.
    if (who == StartBy::kOwner) m_requests->stopped = false;
    else if (m_requests->stopped) return;
  }
  try {
    auto client = TcpClient::Create(EventsForNewClient(), m_options.heartbeatInterval);
    std::shared_ptr<TcpClient> previous;
    {
      std::lock_guard<std::mutex> guard(m_clientLock);
      previous = std::exchange(m_current, client);
    }
    // Ended here, outside the pointer's lock, whoever still holds a copy.
    if (previous) {
      LOG(INFO) << "关闭被替换的TCP连接";
      previous->Close();
    }
    if (!Pause()) {
      // Stopped meanwhile: the new client never connects.
      std::lock_guard<std::mutex> guard(m_clientLock);
      if (m_current == client) m_current.reset();
      return;
    }
    client->InstallMessageProcessor(m_hooks.processor);
    client->do_connect(Address());
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpLink::Start开启TCP远程连接异常:" << e.what();
  }
}

void TcpLink::StartSoon() {
  {
    std::lock_guard<std::mutex> guard(m_requests->lock);
    m_requests->asked = true;
    m_requests->stopped = false;
  }
  m_requests->changed.notify_all();
}

void TcpLink::Stop() { Release(); }

std::shared_ptr<TcpClient> TcpLink::Release() {
  {
    std::lock_guard<std::mutex> guard(m_requests->lock);
    m_requests->asked = false;
    m_requests->stopped = true;
  }
  m_requests->changed.notify_all();
  std::shared_ptr<TcpClient> released;
  {
    std::lock_guard<std::mutex> guard(m_clientLock);
    released = std::move(m_current);
  }
  if (released) released->Retire();
  return released;
}

void TcpLink::Send(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body) {
  if (const auto client = Current()) {
    client->SendMsg(mainType, subType, flag, body);
  } else {
    LOG(ERROR) << "没有TCP连接，丢弃报文 MainType:" << mainType << " SubType:" << subType;
  }
}

std::shared_ptr<TcpClient> TcpLink::Current() const {
  std::lock_guard<std::mutex> guard(m_clientLock);
  return m_current;
}

}  // namespace net
