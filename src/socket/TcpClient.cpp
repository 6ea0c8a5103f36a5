/*
 * A TCP client to the server that keeps all of its state on the socket's executor. Create
 * dispatches begin, which starts the heartbeat timer. do_connect resolves and connects, and
 * handle_session_connect sets socket options, starts reading and flushes writes queued earlier.
 * Reads feed a PacketReader, and each completed packet goes to the installed processor. Any read,
 * write or connect failure ends in do_reconnect, which fires once and leaves the replacement to
 * the replaceMe event. End closes everything, and m_ended makes every later handler return at
 * once.
 */
#include "socket/TcpClient.h"

#include <glog/logging.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tools/HostPort.h"

namespace net {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

// One read takes what the server has sent up to this much, so a burst of small
// packets costs one system call instead of two per packet.
constexpr size_t kReadBufferBytes = 64 * 1024;

// A server that vanishes without a word (power cut, cable pulled) leaves the
// connection open for hours; the heartbeat alone notices only failed writes.
void SetKeepAlive(tcp::socket& socket) {
  socket.set_option(asio::socket_base::keep_alive(true));
  const int fd = socket.native_handle();
  const int idle = static_cast<int>(kKeepAliveIdle.count());
  const int interval = static_cast<int>(kKeepAliveInterval.count());
  const int count = kKeepAliveProbes;
  const unsigned int userTimeout = static_cast<unsigned int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(kUnansweredDataTimeout).count());
  // The || stops at the first failed setsockopt, so the options after it are not tried. The
  // failure is only logged and the connection goes on. TCP_USER_TIMEOUT takes milliseconds, hence
  // the conversion above.
  if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0) {
    LOG(ERROR) << "设置TCP保活参数失败:" << std::strerror(errno);
  }
}

}  // namespace

std::shared_ptr<TcpClient> TcpClient::Create(asio::io_context& io, TcpClientEvents events,
                                             std::chrono::milliseconds heartbeatInterval) {
  std::shared_ptr<TcpClient> client(new TcpClient(io, std::move(events), heartbeatInterval));
  // begin needs shared_from_this, which cannot work inside the constructor, so it runs only after
  // the shared_ptr exists.
  asio::dispatch(io, [client] { client->begin(); });
  return client;
}

TcpClient::TcpClient(asio::io_context& io, TcpClientEvents events, std::chrono::milliseconds heartbeatInterval)
    : m_events(std::move(events)),
      m_heartbeatInterval(heartbeatInterval),
      m_resolver(io),
      m_socket(io),
      m_tCheckTimer(io),
      m_tPacketTimer(io),
      m_readBuffer(kReadBufferBytes) {}

void TcpClient::begin() {
  if (m_ended) return;
  LOG(INFO) << "TCP Client Run in thread " << std::this_thread::get_id();
  do_heartbeat();
}

void TcpClient::End() {
  // end_now runs on the socket's executor, in order with the handlers, and the captured pointer
  // keeps the client alive until then.
  asio::dispatch(m_socket.get_executor(), [self = shared_from_this()] { self->end_now(); });
}

void TcpClient::end_now() {
  if (m_ended) return;
  // m_ended is set first, so each handler woken by the cancels below returns without doing
  // anything.
  m_ended = true;
  error_code ignored;
  m_resolver.cancel();
  m_socket.close(ignored);
  m_tCheckTimer.cancel();
  m_tPacketTimer.cancel();
  m_writeQueue.clear();
  m_processor = nullptr;
  LOG(INFO) << "IO 已经退出";
}

void TcpClient::InstallMessageProcessor(Processor processor) {
  asio::dispatch(m_socket.get_executor(), [self = shared_from_this(), processor = std::move(processor)]() mutable {
    // A processor installed after End is dropped instead of being kept.
    if (!self->m_ended) self->m_processor = std::move(processor);
  });
}

void TcpClient::do_heartbeat() {
  try {
    LOG(INFO) << "[发送心跳]" << "MainType:" << kHeartbeat << " SubType:" << kHeartbeatBeat;
    // The timer re-arms every interval whether or not a connection is up; a beat is sent only
    // while connected.
    if (m_connected) {
      SendMsg(kHeartbeat, kHeartbeatBeat, 1, "");
      if (m_events.heartbeat) m_events.heartbeat();
    }
    m_tCheckTimer.expires_after(m_heartbeatInterval);
    m_tCheckTimer.async_wait([self = shared_from_this()](error_code error) {
      // operation_aborted comes from End cancelling the timer, which stops the chain.
      if (error != asio::error::operation_aborted && !self->m_ended) self->do_heartbeat();
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_heartbeat异常:" << e.what();
  }
}

void TcpClient::do_connect(const std::string& address) {
  asio::dispatch(m_socket.get_executor(), [self = shared_from_this(), address] {
    if (self->m_ended) return;
    self->m_strAddr = address;
    const auto parts = tools::SplitHostPort(address);
    if (!parts) {
      // A broken address is a failed connect: a network fault never ends the terminal.
      LOG(ERROR) << "[" << address << "] ip 格式不正确!";
      // fail_connect posts rather than calling, so a bad address takes the same later path as a
      // failed asio connect.
      self->fail_connect(asio::error::invalid_argument);
      return;
    }
    self->m_resolver.async_resolve(parts->host, parts->port,
                                   [self](error_code error, tcp::resolver::results_type endpoints) {
                                     self->handle_resolve(error, std::move(endpoints));
                                   });
  });
}

void TcpClient::handle_resolve(error_code error, tcp::resolver::results_type endpoints) {
  if (m_ended) return;
  if (error) {
    LOG(ERROR) << "连接远程地址[" << m_strAddr << "], socket异常:[未知异常]";
    LOG(ERROR) << "TcpClient::do_connect: " << error.message();
    // Every resolve error is passed on as host_not_found; the real message is only logged above.
    fail_connect(asio::error::host_not_found);
    return;
  }
  asio::async_connect(m_socket, endpoints, [self = shared_from_this()](error_code error, const tcp::endpoint&) {
    self->handle_session_connect(error);
  });
}

void TcpClient::fail_connect(error_code error) {
  // post never runs inline, so the handler always runs after the caller has returned.
  asio::post(m_socket.get_executor(), [self = shared_from_this(), error] { self->handle_session_connect(error); });
}

void TcpClient::handle_session_connect(error_code error) {
  LOG(INFO) << "enter handle_session_connect.";
  if (m_ended) return;
  try {
    if (error) {
      if (m_events.connectFailed) m_events.connectFailed();
      LOG(INFO) << "连接远程地址:[" << m_strAddr << "]失败！错误码：" << error.value();
      do_reconnect();
      return;
    }
    LOG(INFO) << "建立socket连接成功";
    // Linger with a zero timeout makes close drop unsent data and reset the connection at once.
    m_socket.set_option(asio::socket_base::linger(true, 0));
    SetKeepAlive(m_socket);
    m_connected = true;
    log_stage_start();
    read_some();
    // SendMsg starts writes only while connected, so packets queued before the connection wait
    // here.
    if (!m_writeQueue.empty()) do_write();
    if (m_events.connected) m_events.connected();
  } catch (...) {
    LOG(ERROR) << "连接远程地址:[" << m_strAddr << "],socket异常:[未知异常]";
    do_reconnect();
  }
}

// Each stage of a packet logs its start, as when header and body were read one by one.
void TcpClient::log_stage_start() const {
  if (m_reader.CurrentStage() == PacketReader::Stage::kHeader) LOG(INFO) << "enter handle_read_header.";
  else LOG(INFO) << "enter handle_read_body.";
}

// Reads whatever the server has sent, up to a buffer's worth: one read brings
// many small packets at once. A failure to start ends reading on this client.
void TcpClient::read_some() {
  const char* step = m_reader.CurrentStage() == PacketReader::Stage::kHeader ? "do_read_header" : "do_read_body";
  try {
    // One read is outstanding at a time: read_some is called only once the connection is made and
    // at the end of each handled read.
    m_socket.async_read_some(asio::buffer(m_readBuffer), [self = shared_from_this()](error_code error, size_t size) {
      self->handle_read(error, size);
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::" << step << "异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::" << step << "未知异常";
  }
}

void TcpClient::handle_read(error_code error, size_t size) {
  if (m_ended) return;
  if (error) {
    if (m_reader.CurrentStage() == PacketReader::Stage::kHeader)
      LOG(INFO) << "async read header error:" << error.value() << " " << error.message();
    else
      LOG(INFO) << "async read body 错误";
    do_reconnect();
    return;
  }
  // A connection being replaced reads no more: what follows may be misaligned.
  if (m_reconnectAsked) return;
  const uint8_t* bytes = m_readBuffer.data();
  // Example: 100 bytes arrive. 36 finish a header announcing 50, those 50 finish the body and a
  // packet is delivered, then 14 of the next header are taken and the loop stops.
  while (size > 0) {
    const size_t wanted = m_reader.BytesWanted();
    const size_t taken = std::min(size, wanted);
    const PacketPtr completed = m_reader.Consume(bytes, taken);
    bytes += taken;
    size -= taken;
    if (m_reader.Broken()) {
      give_up_stream("报文体长度" + std::to_string(m_reader.RefusedLength()) + "超过" +
                     std::to_string(kMaxBodyBytes) + "字节");
      return;
    }
    // Fewer bytes than wanted means the data ran out in the middle of a stage, so no packet is
    // done and no new stage starts.
    if (taken < wanted) break;
    if (completed) handle_read_data(*completed);
    // A processor may have ended this client: what follows is nobody's.
    if (m_ended) return;
    // The next stage's start is logged only after a stage was finished.
    log_stage_start();
  }
  watch_packet_completion();
  read_some();
}

void TcpClient::watch_packet_completion() {
  // Between packets the timer is cancelled and nothing is watched.
  if (!m_reader.MidPacket()) {
    if (m_watchedPacket) m_tPacketTimer.cancel();
    m_watchedPacket.reset();
    return;
  }
  // The same unfinished packet keeps its first deadline, so the timeout counts from its first
  // bytes rather than its latest ones.
  if (m_watchedPacket == m_reader.Delivered()) return;
  m_watchedPacket = m_reader.Delivered();
  m_tPacketTimer.expires_after(kPacketCompletionTimeout);
  m_tPacketTimer.async_wait([self = shared_from_this(), packet = *m_watchedPacket](error_code error) {
    if (error == asio::error::operation_aborted || self->m_reconnectAsked || self->m_ended) return;
    // The delivered count tells whether this is still the same packet, so a timer left from an
    // earlier packet does nothing.
    if (self->m_reader.MidPacket() && self->m_reader.Delivered() == packet)
      self->give_up_stream("报文" + std::to_string(kPacketCompletionTimeout.count()) + "秒内未收全");
  });
}

void TcpClient::give_up_stream(const std::string& reason) {
  LOG(ERROR) << reason << "，无法再按报文读取，断开连接重新连接";
  do_reconnect();
}

void TcpClient::handle_read_data(const Packet& packet) {
  LOG(INFO) << "enter handle_read_data";
  try {
    // The throw is caught below: with no processor, the packet is logged and dropped.
    if (!m_processor) throw std::logic_error("未安装消息处理器，报文已丢弃");
    // A copy: the processor may end this client, which lets go of its own.
    const Processor processor = m_processor;
    processor(packet);
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::handle_read_data异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::handle_read_data未知异常";
  }
}

void TcpClient::SendMsg(uint16_t mainType, uint16_t subType, int32_t flag, const std::string& body) {
  try {
    LOG(INFO) << "[TCP报文]MainType:" << mainType << " SubType:" << subType << " Flag:" << flag;
    // With kMaxOutgoingBodyBytes, a 8192-byte body is refused and one of 8191 bytes is sent.
    if (body.size() > kMaxOutgoingBodyBytes) {
      LOG(ERROR) << "报文体过长(" << body.size() << "字节)，未发送 MainType:" << mainType
                 << " SubType:" << subType;
      return;
    }
    auto packet = std::make_shared<Packet>();
    WrapperPacket(*packet, mainType, subType, flag, body);
    // SendMsg may be called from any thread; the queue is only touched on the executor.
    asio::dispatch(m_socket.get_executor(), [self = shared_from_this(), packet] {
      if (self->m_ended) return;
      self->m_writeQueue.push_back(packet);
      // A size of 1 means no write is in flight; otherwise handle_write chains to this packet.
      if (self->m_connected && self->m_writeQueue.size() == 1) self->do_write();
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "SendMsg异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "SendMsg未知异常";
  }
}

void TcpClient::do_write() {
  const PacketPtr packet = m_writeQueue.front();
  try {
    // Encoding happens at most once for each packet.
    if (packet->data.empty()) packet->Encode();
    // The packet is captured so its buffer lives until the write completes.
    asio::async_write(m_socket, asio::buffer(packet->data),
                      [self = shared_from_this(), packet](error_code error, size_t) { self->handle_write(error); });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_write异常:" << e.what();
    do_reconnect();
  }
}

void TcpClient::handle_write(error_code error) {
  if (m_ended) return;
  if (error) {
    LOG(INFO) << "TcpClient::handle_write socket异常:[" << error.message() << "]";
    LOG(INFO) << "TcpClient::handle_write socket异常:[" << error.value() << "]";
    do_reconnect();
    return;
  }
  // The front is removed only after its write succeeded, so it is the packet in flight until then.
  m_writeQueue.pop_front();
  if (!m_writeQueue.empty()) do_write();
}

void TcpClient::do_reconnect() {
  // A broken connection often fails a read and a write: one replacement is enough.
  if (m_reconnectAsked || m_ended) return;
  // The flag is set before the events run, so a failure triggered inside them returns at once.
  m_reconnectAsked = true;
  try {
    LOG(INFO) << "连接异常断开，触发重连";
    m_connected = false;
    if (m_events.disconnected) m_events.disconnected();
    // No new connection is made here: reading has stopped and the heartbeat sends nothing, so
    // replacing the client is up to replaceMe.
    if (m_events.replaceMe) m_events.replaceMe();
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_reconnect异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::do_reconnect未知异常";
  }
}

}  // namespace net
