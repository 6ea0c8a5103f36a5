#include "socket/TcpClient.h"

#include "socket/ClientReaper.h"

#include <glog/logging.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <sstream>
#include <stdexcept>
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
  if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) != 0 ||
      setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0) {
    LOG(ERROR) << "设置TCP保活参数失败:" << std::strerror(errno);
  }
}

}  // namespace

std::shared_ptr<TcpClient> TcpClient::Create(TcpClientEvents events,
                                             std::chrono::milliseconds heartbeatInterval) {
  return std::shared_ptr<TcpClient>(new TcpClient(std::move(events), heartbeatInterval), [](TcpClient* client) {
    if (client->OnNetworkThread()) ClientReaper::Instance().Adopt(client);
    else delete client;
  });
}

TcpClient::TcpClient(TcpClientEvents events, std::chrono::milliseconds heartbeatInterval)
    : m_events(std::move(events)),
      m_heartbeatInterval(heartbeatInterval),
      m_socket(m_ioContext),
      m_tCheckTimer(m_ioContext),
      m_tPacketTimer(m_ioContext),
      m_readBuffer(kReadBufferBytes) {
  // The armed heartbeat timer is the work that keeps the loop from ending at once.
  do_heartbeat();
  m_thread = std::thread([this] { run(); });
}

TcpClient::~TcpClient() { Close(); }

void TcpClient::Close() {
  // From here on the owner may be gone: no handler already queued may reach it.
  Retire();
  try {
    std::lock_guard<std::mutex> guard(m_closeLock);
    if (!m_thread.joinable()) return;
    // The socket and the timer belong to the network thread: close them there.
    asio::post(m_ioContext, [this] {
      error_code ignored;
      m_socket.close(ignored);
      m_tCheckTimer.cancel();
      m_tPacketTimer.cancel();
      m_ioContext.stop();
    });
    m_thread.join();
    error_code ignored;
    if (m_socket.is_open()) m_socket.close(ignored);
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::Close 异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::Close未知异常";
  }
}

void TcpClient::run() {
  LOG(INFO) << "TCP Client Run in thread " << std::this_thread::get_id();
  for (;;) {
    try {
      m_ioContext.run();
      break;
    } catch (const std::exception& e) {
      LOG(ERROR) << "TcpClient::run异常:" << e.what();
    }
  }
  LOG(INFO) << "IO 已经退出";
}

void TcpClient::InstallMessageProcessor(Processor processor) {
  try {
    std::lock_guard<std::mutex> guard(m_processorLock);
    m_processor = std::move(processor);
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::InstallMessageProcessor异常:" << e.what();
  }
}

void TcpClient::do_heartbeat() {
  try {
    LOG(INFO) << "[发送心跳]" << "MainType:" << kHeartbeat << " SubType:" << kHeartbeatBeat;
    if (m_connected) {
      SendMsg(kHeartbeat, kHeartbeatBeat, 1, "");
      if (m_events.heartbeat && !m_ending) m_events.heartbeat();
    }
    m_tCheckTimer.expires_after(m_heartbeatInterval);
    m_tCheckTimer.async_wait([this](error_code error) {
      if (error != asio::error::operation_aborted) do_heartbeat();
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_heartbeat异常:" << e.what();
  }
}

void TcpClient::do_connect(const std::string& address) {
  m_strAddr = address;
  const auto parts = tools::SplitHostPort(address);
  if (!parts) {
    // A broken address is a failed connect: a network fault never ends the terminal.
    LOG(ERROR) << "[" << address << "] ip 格式不正确!";
    fail_connect(asio::error::invalid_argument);
    return;
  }
  try {
    tcp::resolver resolver(m_ioContext);
    const auto endpoints = resolver.resolve(parts->host, parts->port);
    asio::post(m_ioContext, [this, endpoints] {
      asio::async_connect(m_socket, endpoints,
                          [this](error_code error, const tcp::endpoint&) { handle_session_connect(error); });
    });
  } catch (const std::exception& e) {
    LOG(ERROR) << "连接远程地址[" << address << "], socket异常:[未知异常]";
    LOG(ERROR) << "TcpClient::do_connect: " << e.what();
    fail_connect(asio::error::host_not_found);
  }
}

void TcpClient::fail_connect(error_code error) {
  asio::post(m_ioContext, [this, error] { handle_session_connect(error); });
}

void TcpClient::handle_session_connect(error_code error) {
  LOG(INFO) << "enter handle_session_connect.";
  if (m_ending) return;
  try {
    if (error) {
      if (m_events.connectFailed) m_events.connectFailed();
      LOG(INFO) << "连接远程地址:[" << m_strAddr << "]失败！错误码：" << error.value();
      do_reconnect();
      return;
    }
    LOG(INFO) << "建立socket连接成功";
    m_socket.set_option(asio::socket_base::linger(true, 0));
    SetKeepAlive(m_socket);
    m_connected = true;
    log_stage_start();
    read_some();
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
    m_socket.async_read_some(asio::buffer(m_readBuffer),
                             [this](error_code error, size_t size) { handle_read(error, size); });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::" << step << "异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::" << step << "未知异常";
  }
}

void TcpClient::handle_read(error_code error, size_t size) {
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
    if (taken < wanted) break;
    if (completed) handle_read_data(*completed);
    log_stage_start();
  }
  watch_packet_completion();
  read_some();
}

void TcpClient::watch_packet_completion() {
  if (!m_reader.MidPacket()) {
    if (m_watchedPacket) m_tPacketTimer.cancel();
    m_watchedPacket.reset();
    return;
  }
  if (m_watchedPacket == m_reader.Delivered()) return;
  m_watchedPacket = m_reader.Delivered();
  m_tPacketTimer.expires_after(kPacketCompletionTimeout);
  m_tPacketTimer.async_wait([this, packet = *m_watchedPacket](error_code error) {
    if (error == asio::error::operation_aborted || m_reconnectAsked) return;
    if (m_reader.MidPacket() && m_reader.Delivered() == packet)
      give_up_stream("报文" + std::to_string(kPacketCompletionTimeout.count()) + "秒内未收全");
  });
}

void TcpClient::give_up_stream(const std::string& reason) {
  LOG(ERROR) << reason << "，无法再按报文读取，断开连接重新连接";
  do_reconnect();
}

void TcpClient::handle_read_data(const Packet& packet) {
  LOG(INFO) << "enter handle_read_data";
  if (m_ending) return;
  try {
    Processor processor;
    {
      std::lock_guard<std::mutex> guard(m_processorLock);
      processor = m_processor;
    }
    if (!processor) throw std::logic_error("未安装消息处理器，报文已丢弃");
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
    if (body.size() > kMaxOutgoingBodyBytes) {
      LOG(ERROR) << "报文体过长(" << body.size() << "字节)，未发送 MainType:" << mainType
                 << " SubType:" << subType;
      return;
    }
    auto packet = std::make_shared<Packet>();
    WrapperPacket(*packet, mainType, subType, flag, body);
    asio::post(m_ioContext, [this, packet] {
      m_writeQueue.push_back(packet);
      if (m_connected && m_writeQueue.size() == 1) do_write();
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
    if (packet->data.empty()) packet->Encode();
    asio::async_write(m_socket, asio::buffer(packet->data),
                      [this, packet](error_code error, size_t) { handle_write(error); });
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_write异常:" << e.what();
    do_reconnect();
  }
}

void TcpClient::handle_write(error_code error) {
  if (error) {
    LOG(INFO) << "TcpClient::handle_write socket异常:[" << error.message() << "]";
    LOG(INFO) << "TcpClient::handle_write socket异常:[" << error.value() << "]";
    do_reconnect();
    return;
  }
  m_writeQueue.pop_front();
  if (!m_writeQueue.empty()) do_write();
}

void TcpClient::do_reconnect() {
  // A broken connection often fails a read and a write: one replacement is enough.
  if (m_reconnectAsked.exchange(true) || m_ending) return;
  try {
    LOG(INFO) << "连接异常断开，触发重连";
    m_connected = false;
    if (m_events.disconnected) m_events.disconnected();
    if (m_events.replaceMe) m_events.replaceMe();
  } catch (const std::exception& e) {
    LOG(ERROR) << "TcpClient::do_reconnect异常:" << e.what();
  } catch (...) {
    LOG(ERROR) << "TcpClient::do_reconnect未知异常";
  }
}

}  // namespace net
