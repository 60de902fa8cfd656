/*
 * Pins the bytes of a network frame: an eight-byte header that holds the ciphertext's length and
 * checks itself, then the payload encrypted with the given key.
 */
#include <gtest/gtest.h>

#include "shooter/core/net/FrameCodec.h"
#include "shooter/core/tests/CoreTestSupport.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

using namespace XGame::testing;

TEST(FrameCodecTest, HeadersCarryTheLengthBetweenItsTransposedCheckBytes) {
  // Bytes 2 to 5 hold the length, low byte first. Check bytes 0, 1, 6 and 7 collect bits 0-1, 2-3,
  // 4-5 and 6-7 of the length bytes, byte k going to bit 2k. For 300, or 2c 01 00 00, that gives
  // 04, 03, 02 and 00.
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {0, "0000000000000000"},
      {8, "0002080000000000"},
      {16, "0000100000000100"},
      {300, "04032c0100000200"},
      {0xFFFFFFF0u, "fcfcf0ffffffffff"},
      {0x12345678u, "8816785634127705"},
  };
  for (const auto& [length, hex] : cases) {
    const auto header = FrameCodec::Header(length);
    EXPECT_EQ(Hex(header), hex) << length;
    EXPECT_EQ(FrameCodec::ReadHeader(header), length) << length;
  }
}

TEST(FrameCodecTest, AnySingleFlippedBitOfAHeaderIsRefused) {
  for (std::uint32_t length : {0u, 8u, 300u, 0x12345678u, 0xFFFFFFF0u}) {
    const auto good = FrameCodec::Header(length);
    // Each length bit has one copy in the check bytes, so a single flip on either side breaks the
    // match.
    for (std::size_t bit = 0; bit < 64; ++bit) {
      auto bad = good;
      bad[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
      EXPECT_FALSE(FrameCodec::ReadHeader(bad).has_value()) << "length " << length << ", bit " << bit;
    }
  }
}

TEST(FrameCodecTest, TheHeartbeatTravelsAsEightBytesOfCiphertext) {
  const Bytes beat = Msg::Packer::PackMsg(Msg::Beat());
  ASSERT_EQ(Hex(beat), "0000");
  const Bytes frame = FrameCodec::Build(beat, kTestKey);
  ASSERT_EQ(frame.size(), 16u);
  EXPECT_EQ(Hex(std::span(frame).first(8)), "0002080000000000");
  EXPECT_EQ(XXTEA::Decrypt(std::span(frame).subspan(8), kTestKey), beat);

  EXPECT_EQ(Hex(FrameCodec::Build({}, kTestKey)), "0000000000000000");  // empty payload
  // The header counts ciphertext: 296 bytes are 74 words, plus one for the length, so 75 * 4 =
  // 300.
  const Bytes longer = FrameCodec::Build(Pattern(296), kTestKey);
  EXPECT_EQ(Hex(std::span(longer).first(8)), "04032c0100000200");
}

}  // namespace
}  // namespace XGame
