/*
 * Checks the 36-byte little-endian packet header and the PacketReader that cuts packets back out
 * of a byte stream. Encoded builds a packet through WrapperPacket and Encode, RawHeader writes a
 * header by hand as a peer could, and FeedInPieces passes a stream to the reader one slice per
 * Consume call. The reader says how many bytes it wants next, returns a packet only when one is
 * whole, and takes nothing more once Broken, so each test checks its results together with its
 * stage and its counters.
 */
#include "socket/Packet.h"

#include <gtest/gtest.h>

#include "socket/PacketReader.h"

namespace {

using net::Packet;
using net::PacketPtr;
using net::PacketReader;

// Returns the encoded bytes: the 36-byte header followed by body.
std::string Encoded(uint16_t mainType, uint16_t subType, const std::string& body) {
  Packet packet;
  net::WrapperPacket(packet, mainType, subType, 1, body);
  packet.Encode();
  return packet.data;
}

// A header as a peer may write it, with any values in the fields we never read.
std::string RawHeader(uint32_t length, uint16_t mainType, uint16_t subType) {
  // Every byte starts as 0x5a so the fields left unset are non-zero, showing that the reader
  // ignores them; only the length and the two type fields are written.
  std::string header(36, '\x5a');
  // Low byte first: a length of 8193 (0x2001) becomes the bytes 01 20 00 00.
  for (int i = 0; i < 4; ++i) header[i] = static_cast<char>(length >> (8 * i));
  header[4] = static_cast<char>(mainType), header[5] = static_cast<char>(mainType >> 8);
  header[6] = static_cast<char>(subType), header[7] = static_cast<char>(subType >> 8);
  return header;
}

std::vector<PacketPtr> FeedInPieces(PacketReader& reader, const std::string& stream, size_t piece) {
  std::vector<PacketPtr> packets;
  const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
  for (size_t at = 0; at < stream.size() && !reader.Broken();) {
    // Never gives more than the reader asks for, so each Consume ends at or before a packet
    // boundary: with piece 37 and 36 header bytes wanted, 36 are given.
    const size_t size = std::min({piece, reader.BytesWanted(), stream.size() - at});
    // Consume gives back null until the bytes of a packet are complete.
    if (auto packet = reader.Consume(bytes + at, size)) packets.push_back(packet);
    at += size;
  }
  return packets;
}

TEST(Packet, HeartbeatIsExactlyTheDesignedBytes) {
  const std::string expected(
      "\x00\x00\x00\x00"  // BodyLength
      "\x0c\x00"          // MainType 12
      "\xd1\x07"          // SubType 2001
      "\x01\x00\x00\x00"  // HeadWord2
      "\x01\x00\x00\x00"  // Flag
      "\x00\x00\x00\x00"  // HeadWord4
      "\x01\x00\x00\x00"  // HeadWord5
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00",
      36);
  EXPECT_EQ(Encoded(net::kHeartbeat, net::kHeartbeatBeat, ""), expected);
}

TEST(Packet, BodyLengthCountsBytesInLittleEndian) {
  const std::string body = "{\"DeviceName\":\"一号楼\"}";  // 9 of its characters take 3 bytes
  const std::string data = Encoded(0x1234, 0xABCD, body);
  ASSERT_EQ(data.size(), 36 + body.size());
  // The length counts bytes, not characters: the body is 20 characters but 26 bytes, so byte 0 is
  // 26 and the higher three are zero.
  EXPECT_EQ(static_cast<uint8_t>(data[0]), body.size());
  EXPECT_EQ(data.substr(1, 3), std::string(3, '\0'));
  EXPECT_EQ(data.substr(4, 4), "\x34\x12\xcd\xab");
  EXPECT_EQ(data.substr(36), body);
}

TEST(PacketReader, DeliversTheSameWhateverThePieceSize) {
  const std::string stream = Encoded(net::kBusiness, net::kLogin, "{\"ID\":12}") + Encoded(net::kHeartbeat, net::kHeartbeatBeat, "") +
                             Encoded(net::kBusiness, net::kClientInfoUpdate, "{\"DeviceName\":\"二楼走廊\"}");
  // 35, 36 and 37 fall just short of, on and just past the header size; 1 and 4096 are the
  // extremes.
  for (const size_t piece : {1u, 2u, 7u, 35u, 36u, 37u, 4096u}) {
    PacketReader reader;
    const auto packets = FeedInPieces(reader, stream, piece);
    ASSERT_EQ(packets.size(), 3u) << piece;
    EXPECT_EQ(packets[0]->SubType, net::kLogin);
    EXPECT_EQ(packets[0]->body, "{\"ID\":12}");
    EXPECT_EQ(packets[1]->MainType, 12);
    EXPECT_EQ(packets[1]->body, "");
    EXPECT_EQ(packets[2]->body, "{\"DeviceName\":\"二楼走廊\"}");
    EXPECT_EQ(reader.CurrentStage(), PacketReader::Stage::kHeader);
  }
}

TEST(PacketReader, AnEmptyBodyIsDeliveredWithTheHeader) {
  PacketReader reader;
  const std::string header = RawHeader(0, net::kBusiness, net::kUnregister);
  const PacketPtr packet = reader.Consume(reinterpret_cast<const uint8_t*>(header.data()), 36);
  ASSERT_TRUE(packet);
  EXPECT_EQ(packet->SubType, net::kUnregister);
  // A zero length leaves nothing to wait for, so the reader at once wants a new header.
  EXPECT_EQ(reader.BytesWanted(), 36u);
}

// Past a header announcing more than 8192 bytes no packet boundary can be found
// again: the reader says the stream is broken and takes nothing more.
TEST(PacketReader, Reads8192ByteBodiesAndIsBrokenForGoodByALongerHeader) {
  const std::string largest(8192, 'a');
  const std::string stream = RawHeader(8192, net::kBusiness, net::kTodayJobUpdate) + largest +
                             RawHeader(8193, net::kBusiness, net::kTodayJobUpdate) +
                             RawHeader(2, net::kBusiness, net::kTextSpeed) + "{}";
  PacketReader reader;
  // The loop stops once the 8193 header breaks the reader, so the last header and its body are
  // never offered.
  const auto packets = FeedInPieces(reader, stream, 1000);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0]->body, largest);
  EXPECT_TRUE(reader.Broken());
  EXPECT_EQ(reader.RefusedLength(), 8193u);
  EXPECT_EQ(reader.BytesWanted(), 0u);
  const std::string next = Encoded(net::kBusiness, net::kTextSpeed, "{}");
  EXPECT_EQ(reader.Consume(reinterpret_cast<const uint8_t*>(next.data()), next.size()), nullptr);
}

// What the connection's completion watch reads: whether a packet has begun, and which.
TEST(PacketReader, TellsAnUnfinishedPacketFromTheNext) {
  const std::string first = Encoded(net::kBusiness, net::kTextSpeed, "{}");
  PacketReader reader;
  EXPECT_FALSE(reader.MidPacket());
  // One byte into the header, the whole header, and one body byte: each counts as mid-packet with
  // nothing delivered.
  for (const size_t cut : {size_t{1}, net::kHeaderSize, net::kHeaderSize + 1}) {
    PacketReader pieces;
    FeedInPieces(pieces, first.substr(0, cut), 100);
    EXPECT_TRUE(pieces.MidPacket()) << cut;
    EXPECT_EQ(pieces.Delivered(), 0u) << cut;
  }
  FeedInPieces(reader, first + first.substr(0, 3), 100);
  EXPECT_TRUE(reader.MidPacket());
  EXPECT_EQ(reader.Delivered(), 1u);
  FeedInPieces(reader, first.substr(3), 100);
  EXPECT_FALSE(reader.MidPacket());
  EXPECT_EQ(reader.Delivered(), 2u);
}

TEST(PacketReader, BrokenUtf8IsLeftOutOfTheBody) {
  // Holds a lone 0xff byte and a three-byte UTF-8 sequence cut off after two bytes; the header
  // announces the full raw size, both bad runs included.
  const std::string body = "{\"Name\":\"早\xff间\xe6\x96\"}";
  PacketReader reader;
  const auto packets = FeedInPieces(reader, RawHeader(static_cast<uint32_t>(body.size()), net::kBusiness, net::kLiveJobUpdate) + body, 5);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0]->body, "{\"Name\":\"早间\"}");
}

}  // namespace
