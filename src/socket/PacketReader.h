#pragma once
// The receive side of the packet format as a state machine: header, then body.
// It takes bytes in pieces of any size, so the socket reader and the fuzzer
// share one path. A header announcing a body over kMaxBodyBytes cannot be
// skipped safely (no marker tells where the next packet begins): the stream is
// then broken for good and the connection must be given up.

#include <cstdint>
#include <vector>

#include "socket/Packet.h"

namespace net {

class PacketReader {
 public:
  enum class Stage { kHeader, kBody, kBroken };

  PacketReader();

  Stage CurrentStage() const { return m_stage; }
  // Bytes still missing from the current stage; 0 only once broken.
  size_t BytesWanted() const;

  // Takes at most BytesWanted() bytes (the rest is not looked at). Returns the
  // packet when these bytes complete one, its body already in local text.
  // Takes nothing once broken.
  PacketPtr Consume(const uint8_t* bytes, size_t size);

  bool Broken() const { return m_stage == Stage::kBroken; }
  // The body length announced by the header that broke the stream.
  uint32_t RefusedLength() const { return m_refusedLength; }
  // Whether some bytes of a packet have come but not all of them.
  bool MidPacket() const { return m_stage == Stage::kBody || !m_header.empty(); }
  // Packets delivered so far: tells one unfinished packet from the next.
  uint64_t Delivered() const { return m_delivered; }

 private:
  PacketPtr FinishHeader();
  PacketPtr Deliver();

  Stage m_stage = Stage::kHeader;
  PacketPtr m_packet;
  std::vector<uint8_t> m_header;
  uint32_t m_refusedLength = 0;
  uint64_t m_delivered = 0;
};

}  // namespace net
