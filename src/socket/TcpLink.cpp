/*
 * Every public call is run on the I/O loop through asio::dispatch, at once on the loop's thread
 * and queued otherwise, so StartNow and StopNow never race over m_current. StartNow swaps in a
 * fresh TcpClient, ends the old one and connects the new one only after the reconnect pause. A
 * client's replaceMe event leads back into StartNow.
 */
#include "socket/TcpLink.h"

#include <glog/logging.h>

#include <boost/asio/dispatch.hpp>
#include <exception>
#include <utility>

namespace net {

namespace asio = boost::asio;

std::shared_ptr<TcpLink> TcpLink::Create(asio::io_context& io, Hooks hooks, TcpLinkOptions options) {
  // The constructor is private, so make_shared cannot reach it; shared_from_this needs the link
  // held by this shared_ptr.
  return std::shared_ptr<TcpLink>(new TcpLink(io, std::move(hooks), options));
}

TcpLink::TcpLink(asio::io_context& io, Hooks hooks, TcpLinkOptions options)
    : m_io(io), m_hooks(std::move(hooks)), m_options(options), m_pause(io) {}

void TcpLink::SetAddress(const std::string& address) {
  asio::dispatch(m_io, [self = shared_from_this(), address] { self->m_address = address; });
}

void TcpLink::Start() {
  asio::dispatch(m_io, [self = shared_from_this()] { self->StartNow(); });
}

void TcpLink::Stop() {
  asio::dispatch(m_io, [self = shared_from_this()] { self->StopNow(); });
}

void TcpLink::Send(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body) {
  // The body is captured by value, since the caller's string may be gone when the loop runs this.
  asio::dispatch(m_io, [self = shared_from_this(), mainType, subType, flag, body] {
    if (self->m_current) {
      self->m_current->SendMsg(mainType, subType, flag, body);
    } else {
      LOG(ERROR) << "没有TCP连接，丢弃报文 MainType:" << mainType << " SubType:" << subType;
    }
  });
}

TcpClientEvents TcpLink::EventsForNewClient() {
  TcpClientEvents events;
  events.connectFailed = m_hooks.connectFailed;
  events.disconnected = m_hooks.disconnected;
  events.connected = m_hooks.connected;
  events.heartbeat = m_hooks.heartbeat;
  // Only the current client can ask: a replaced or stopped one has ended.
  events.replaceMe = [link = weak_from_this()] {
    if (const auto alive = link.lock()) alive->StartNow();
  };
  return events;
}

void TcpLink::StartNow() {
  try {
    const auto client = TcpClient::Create(m_io, EventsForNewClient(), m_options.heartbeatInterval);
    if (const auto previous = std::exchange(m_current, client)) {
      LOG(INFO) << "关闭被替换的TCP连接";
      previous->End();
    }
    client->InstallMessageProcessor(m_hooks.processor);
    // Arming the pause again cancels the wait of a start it replaces.
    m_pause.expires_after(m_options.reconnectPause);
    m_pause.async_wait([self = shared_from_this(), client](boost::system::error_code error) {
      // An aborted wait (from Stop, or from a later start re-arming the timer) or a client no
      // longer current connects nothing, so only the newest start connects.
      if (error || self->m_current != client) return;
      client->do_connect(self->m_address);
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpLink::Start开启TCP远程连接异常:" << e.what();
  }
}

void TcpLink::StopNow() {
  // Cancelling makes a pending wait end with an error, so the stopped client is never connected.
  m_pause.cancel();
  if (const auto stopped = std::exchange(m_current, nullptr)) stopped->End();
}

}  // namespace net
