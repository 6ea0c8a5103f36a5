/*
 * Builds packets from byte pieces of any size. Consume adds at most BytesWanted bytes to the
 * header buffer or the body, FinishHeader decodes the header and checks its length, and Deliver
 * hands the packet out and starts a fresh one.
 */
#include "socket/PacketReader.h"

#include <algorithm>
#include <utility>

namespace net {

PacketReader::PacketReader() : m_packet(std::make_shared<Packet>()) { m_header.reserve(kHeaderSize); }

size_t PacketReader::BytesWanted() const {
  switch (m_stage) {
    case Stage::kHeader: return kHeaderSize - m_header.size();
    case Stage::kBody: return m_packet->BodyLength - m_packet->body.size();
    case Stage::kBroken: break;
  }
  return 0;
}

PacketPtr PacketReader::Consume(const uint8_t* bytes, size_t size) {
  if (m_stage == Stage::kBroken) return nullptr;
  // Extra bytes are left for the caller. For example, 50 bytes offered while 36 header bytes are
  // wanted: 36 are taken, and the caller passes the other 14 in the next call.
  const size_t taken = std::min(size, BytesWanted());
  if (m_stage == Stage::kHeader) {
    m_header.insert(m_header.end(), bytes, bytes + taken);
    return m_header.size() == kHeaderSize ? FinishHeader() : nullptr;
  }
  m_packet->body.append(reinterpret_cast<const char*>(bytes), taken);
  return BytesWanted() == 0 ? Deliver() : nullptr;
}

PacketPtr PacketReader::FinishHeader() {
  m_packet->DecodeHeader(m_header.data());
  m_header.clear();
  // The stage stays kBroken from here on, so every later Consume returns nullptr.
  if (m_packet->BodyLength > kMaxBodyBytes) {
    m_refusedLength = m_packet->BodyLength;
    m_stage = Stage::kBroken;
    return nullptr;
  }
  // A zero-length body, such as an empty heartbeat, is delivered straight from the header with no
  // body stage.
  if (m_packet->BodyLength == 0) return Deliver();
  m_packet->body.reserve(m_packet->BodyLength);
  m_stage = Stage::kBody;
  return nullptr;
}

PacketPtr PacketReader::Deliver() {
  PacketPtr done = std::exchange(m_packet, std::make_shared<Packet>());
  m_stage = Stage::kHeader;
  ++m_delivered;
  done->BodyToLocal();
  return done;
}

}  // namespace net
