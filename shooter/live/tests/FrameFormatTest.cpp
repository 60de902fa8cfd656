/*
 * Checks the socket's byte format in both directions: requests packed and framed, received bytes
 * cut into bodies, and bodies inflated and parsed. Expected bytes come from a literal, from size
 * arithmetic or from a Python reference that builds the same messages on its own. The packed form
 * and the frame differ in layout, since the flag stands last in the first and right after the
 * length in the second. Compression is a process-wide switch, which the fixture turns on again
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "shooter/live/net/FrameReader.h"
#include "shooter/live/net/ReqSocketMsg.h"
#include "shooter/live/net/SocketMsg.h"
#include "shooter/live/net/XNetHelper.h"
#include "shooter/live/net/XNetSocket.h"
#include "shooter/live/records/SocketPayloads.h"
#include "shooter/live/tests/LiveTestSupport.h"

namespace XGame {
namespace {

using namespace XServerData;
using json = nlohmann::json;
using testing::FromHex;
using testing::Hex;

// Copies the characters byte for byte, without a terminating zero.
Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A frame body as the server writes it: flag, sequence, two more bytes, payload.
Bytes Body(std::uint8_t flag, const Bytes& payload) {
  // The payload starts at offset 7. The last two header bytes are not zero, so an Unpack that
  // skipped too few bytes would leave them in front of the JSON and fail to parse.
  Bytes body = {flag, 0, 0, 0, 9, 0xAB, 0xCD};
  body.insert(body.end(), payload.begin(), payload.end());
  return body;
}

class FrameFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::test::ResetEngine();
    // The switch is static and the limits test turns it off. Resetting it here and in TearDown
    // keeps a failed assertion in one test from changing what the next one packs.
    XNetHelper::enableCompress = true;
  }
  void TearDown() override { XNetHelper::enableCompress = true; }
  engine::test::LogCapture log_;
};

TEST_F(FrameFormatTest, TheReadyRequestIsTheTwentyEightBytesOfTheTable) {
  ReqSocketMsg msg;
  msg.Set(50100, "pkgame.ready", nullptr);
  const auto packed = msg.Pack();
  ASSERT_TRUE(packed);
  // One byte of name length, 12 of name, 4 of id, 2 of payload length, 2 for "{}" and the flag:
  // 22.
  EXPECT_EQ(packed->size(), 22u);
  // In order: length 001a, flag 80, sequence 00000000, name length 0c, "pkgame.ready", id 0000c3b4
  // (50100), payload length 0002 and "{}", which stands for the null payload. The length leaves
  // out its own two bytes: 28 - 2 = 26 = 0x1a.
  EXPECT_EQ(Hex(XNetSocket::BuildFrame(*packed, 0)), "001a80000000000c706b67616d652e726561647900" "00c3b400027b7d");
  msg.Reset();
  EXPECT_EQ(msg.id, 0);
  EXPECT_EQ(msg.event, "");
  EXPECT_EQ(msg.m_payload, nullptr);
}

TEST_F(FrameFormatTest, PackedRequestsAndFramesAreByteForByteWhatPythonBuilds) {
  ReqNotice small;
  small.lang = "zh";
  ReqPlayersInfo many;
  // The ids cycle through seven values, so the text repeats itself and compresses well, which the
  // 0x82 case needs.
  for (int i = 0; i < 300; ++i) many.players.push_back(100000 + i % 7);
  ReqCastBarrage unicode;
  unicode.Reset(1, "\xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x99\x82 \"quoted\"");
  const ReqFrameSync frame = testing::StateFrame(40);
  // A payload whose zlib stream is exactly as long as its text goes plain.
  ReqNotice even;
  // The text is n + 11 bytes long and grows by one with each step, while the stream for a run of
  // one letter hardly grows, so their sizes meet at some n. The loop stops at the first match.
  for (int n = 1; n < 64 && even.lang.empty(); ++n) {
    ReqNotice probe;
    probe.lang = std::string(n, 'a');
    const std::string text = probe.ToJson();
    if (XNetHelper::Compress(AsBytes(text)).size() == text.size()) even = probe;
  }
  // Without a match the "equal" case would silently test an empty notice instead.
  ASSERT_FALSE(even.lang.empty());

  // Flag 0x80 goes with a plain payload and 0x82 with a compressed one. The ids include a negative
  // one and the largest 32-bit value, to cover the sign and the full width of the field.
  struct Case {
    const char* name;
    const char* event;
    std::int32_t id;
    const Req* payload;
    std::uint8_t flag;
  } cases[] = {
      {"no payload", "pkgame.back", 50101, nullptr, 0x80},
      {"small", "notice", 60099, &small, 0x80},
      {"equal", "notice", 1, &even, 0x80},
      {"unicode", "pkgame.castbarrage", -7, &unicode, 0x80},
      {"compressible", "pkgame.playersInfo", 2147483647, &many, 0x82},
      {"state frame", "f", 55555, &frame, 0x82},
  };
  json ops = json::array();
  for (const Case& c : cases) {
    ops.push_back({{"op", "pack"}, {"event", c.event}, {"id", c.id}, {"payload", c.payload ? c.payload->ToJson() : "{}"}});
  }
  // One call for the whole batch; answers are matched to cases by index, so the operations must
  // stay in the order of the cases.
  const json expected = testing::PythonReference(ops);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    ReqSocketMsg msg;
    msg.Set(c.id, c.event, c.payload);
    const auto packed = msg.Pack();
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->back(), c.flag);
    EXPECT_EQ(expected[i]["flag"], c.flag);
    EXPECT_EQ(Hex(*packed), expected[i]["packed"].get<std::string>());
    EXPECT_EQ(Hex(XNetSocket::BuildFrame(*packed, 0)), expected[i]["frame"].get<std::string>());
  }
}

// The packed form takes 8 bytes besides name and payload, so 1 + 65522 + 8 = 65531 just fits. The
// frame's two-byte length counts the packed form plus 4, and 65531 + 4 = 65535 is the most it can
// hold. The name length has one byte and the payload length two, hence 255 and 65535.
TEST_F(FrameFormatTest, ARequestBeyondTheFormatsLimitsIsRefusedWhole) {
  ReqNotice notice;
  struct Case {
    const char* name;
    std::size_t eventBytes, payloadBytes;
    bool compress;
    const char* refusal;  // null: packed
  } cases[] = {
      {"an event name of 255 bytes", 255, 100, false, nullptr},
      {"an event name of 256 bytes", 256, 100, false, "its event name has 256 bytes, more than 255"},
      {"a packed form of 65,531 bytes", 1, 65522, false, nullptr},
      {"a packed form of 65,532 bytes", 1, 65523, false, "it packs into 65532 bytes, more than 65531"},
      {"a payload of 65,536 bytes", 1, 65536, false, "its payload has 65536 bytes, more than 65535"},
      {"a payload that fits once compressed", 1, 200000, true, nullptr},
  };
  // The 11 bytes of JSON around the text. Taking them off makes payloadBytes the exact size of the
  // payload: 65522 needs 65511 letters.
  const std::size_t overhead = std::string(R"({"lang":""})").size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.lines.clear();
    // A run of one letter shrinks to almost nothing, so the size limits can be reached only with
    // compression off. The last case turns it on to show that the limit applies to the compressed
    // size.
    XNetHelper::enableCompress = c.compress;
    notice.lang = std::string(c.payloadBytes - overhead, 'z');
    ReqSocketMsg msg;
    msg.Set(1, std::string(c.eventBytes, 'e'), &notice);
    const auto packed = msg.Pack();
    if (!c.refusal) {
      ASSERT_TRUE(packed);
      EXPECT_EQ(log_.lines.size(), 0u);
      const Bytes frame = XNetSocket::BuildFrame(*packed, 0);
      // Framing adds the two length bytes and the four sequence bytes; the flag merely changes
      // place.
      EXPECT_EQ(frame.size(), packed->size() + 6);
      EXPECT_EQ((frame[0] << 8 | frame[1]), static_cast<int>(packed->size() + 4));
    } else {
      EXPECT_FALSE(packed);
      ASSERT_EQ(log_.lines.size(), 1u);
      EXPECT_EQ(log_.lines[0].type, engine::LogType::Error);
      EXPECT_NE(log_.lines[0].text.find(c.refusal), std::string::npos) << log_.lines[0].text;
    }
  }
  // A packed request the frame cannot carry is not framed.
  EXPECT_TRUE(XNetSocket::BuildFrame(Bytes(65532, 1), 0).empty());
  // An empty packed form has no flag at its end to put in front, so it gives an empty frame too.
  EXPECT_TRUE(XNetSocket::BuildFrame(Bytes(), 0).empty());
}

TEST_F(FrameFormatTest, CompressionIsTheSystemZlibAtLevelNine) {
  std::string jsonText = "{\"i\":[";
  for (int i = 0; i < 2000; ++i) jsonText += "{\"id\":" + std::to_string(i) + ",\"p\":\"" + std::to_string(i * 37) + ":0:-5\"},";
  jsonText += "{}]}";
  const std::vector<Bytes> inputs = {Bytes(), AsBytes("{}"), testing::Pattern(1000), AsBytes(jsonText)};
  json ops = json::array();
  for (const Bytes& input : inputs) ops.push_back({{"op", "zlib"}, {"hex", Hex(input)}});
  const json expected = testing::PythonReference(ops);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const Bytes stream = XNetHelper::Compress(inputs[i]);
    EXPECT_EQ(Hex(stream), expected[i].get<std::string>()) << "input " << i;
    // The two-byte zlib header; da as the second byte marks the strongest compression class, to
    // which level 9 belongs. It is there for the empty input as well.
    EXPECT_EQ(Hex(std::span(stream).first(2)), "78da");
    std::string error;
    EXPECT_EQ(XNetHelper::Uncompress(stream, error), inputs[i]) << error;
  }
  // Two header bytes, four of checksum and four of data: 3 bits of block header, two 8-bit letters
  // and a 7-bit end mark make 26 bits.
  EXPECT_EQ(XNetHelper::Compress(AsBytes("{}")).size(), 10u);
  EXPECT_EQ(XNetHelper::showHex(Bytes{0x0A, 0xFF}), "0a ff ");
  EXPECT_EQ(XNetHelper::showHex(Bytes()), "");
}

TEST_F(FrameFormatTest, InflatingStopsAtTheEndOfTheStreamAndRefusesWhatIsBrokenOrTooLarge) {
  const Bytes text = AsBytes(R"({"id":1,"event":"x"})");
  Bytes trailing = XNetHelper::Compress(text);
  trailing.insert(trailing.end(), {1, 2, 3});
  Bytes corrupt = XNetHelper::Compress(text);
  // Byte 4 lies behind the two-byte header, so the damage is in the compressed data and not in the
  // header.
  corrupt[4] ^= 0xFF;
  Bytes truncated = XNetHelper::Compress(text);
  // Five bytes are the four of the checksum and one of the data, so the end mark itself is cut.
  truncated.resize(truncated.size() - 5);
  // A pair around the limit: exactly kMaxInflatedBytes has to inflate, and one byte more has to be
  // refused.
  const Bytes limit = XNetHelper::Compress(Bytes(XNetHelper::kMaxInflatedBytes, '0'));
  const Bytes bomb = XNetHelper::Compress(Bytes(XNetHelper::kMaxInflatedBytes + 1, '0'));
  struct Case {
    const char* name;
    Bytes stream;
    const char* error;  // null: inflates
  } cases[] = {
      {"bytes after the end", trailing, nullptr},
      {"the limit", limit, nullptr},
      {"corrupt", corrupt, "the stream is broken"},
      {"no zlib header", text, "the stream is broken"},
      {"cut short", truncated, "the stream ends before its end mark"},
      {"empty", Bytes(), "the stream ends before its end mark"},
      {"one byte past the limit", bomb, "it inflates to more than 4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const auto inflated = XNetHelper::Uncompress(c.stream, error);
    if (!c.error) {
      ASSERT_TRUE(inflated) << error;
    } else {
      EXPECT_FALSE(inflated);
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
  std::string error;
  // The table asks only whether inflating succeeds; this shows that the three extra bytes do not
  // end up in the text.
  EXPECT_EQ(XNetHelper::Uncompress(trailing, error), text);
}

// Requests mark compression with 0x82, but in a received body that value means plain text. The
// test compares the whole flag with 2, so checking a single bit of it would fail here.
TEST_F(FrameFormatTest, OnlyFlagTwoMeansACompressedBody) {
  const std::string text = R"({"id":50123,"event":"pkgame.ready","payload":{"idx":3}})";
  const std::vector<std::pair<const char*, Bytes>> bodies = {
      {"0x80", Body(0x80, AsBytes(text))},
      {"0x82", Body(0x82, AsBytes(text))},
      {"0x00", Body(0x00, AsBytes(text))},
      {"2", Body(2, XNetHelper::Compress(AsBytes(text)))},
  };
  for (const auto& [name, body] : bodies) {
    SocketMsg msg;
    EXPECT_EQ(msg.Unpack(body), text) << name;
    EXPECT_EQ(msg.id, 50123) << name;
    EXPECT_EQ(msg.event, "pkgame.ready") << name;
  }
  // A zlib stream under another flag is not text.
  SocketMsg msg;
  EXPECT_FALSE(msg.Unpack(Body(0x82, XNetHelper::Compress(AsBytes(text)))));
  EXPECT_TRUE(log_.Contains("json parse err"));
}

TEST_F(FrameFormatTest, TheDecidingErrorIsThePayloadsUnlessItsCodeIsZero) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> code;
    const char* message;
  } cases[] = {
      {R"({"payload":{"error":{"code":3,"message":"payload says"}},"error":{"code":7,"message":"top"}})", 3, "payload says"},
      {R"({"payload":{"error":{"code":0,"message":"fine"}},"error":{"code":5,"message":"top"}})", 5, "top"},
      {R"({"error":{"code":5}})", 5, ""},
      {R"({"payload":{"error":{"code":-2,"message":"m"}}})", -2, "m"},
      {R"({"payload":{"idx":1}})", std::nullopt, ""},
      {R"({"id":1,"event":"x"})", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SocketMsg msg;
    ASSERT_TRUE(msg.Unpack(Body(0x80, AsBytes(c.text))));
    const auto error = msg.Error();
    // Has to be an ASSERT: the block below reads *c.code, which is valid only when both sides
    // agree that there is an error.
    ASSERT_EQ(error.has_value(), c.code.has_value()) << c.text;
    if (error) {
      EXPECT_EQ(error->code, *c.code) << c.text;
      EXPECT_EQ(error->message, c.message) << c.text;
    }
  }
  // Names are compared whole and with their case: "f" and "q" stay out of the log, while "F" and
  // "qq" are logged.
  for (const auto& [event, logged] : std::vector<std::pair<const char*, bool>>{
           {"ping", false}, {"f", false}, {"q", false}, {"pkgame.ready", true}, {"", true}, {"F", true}, {"qq", true}}) {
    SocketMsg msg;
    msg.event = event;
    EXPECT_EQ(msg.CanDebug(), logged) << event;
  }
}

TEST_F(FrameFormatTest, TheFrameReaderCutsAnyPiecesIntoWholeBodies) {
  const std::vector<Bytes> bodies = {Bytes(), testing::Pattern(5), Bytes(), testing::Pattern(300, 7)};
  Bytes stream;
  for (const Bytes& body : bodies) {
    // High byte first, and the length counts the body alone: 300 becomes 01 2c, and an empty body
    // is just 00 00.
    stream.push_back(static_cast<std::uint8_t>(body.size() >> 8));
    stream.push_back(static_cast<std::uint8_t>(body.size()));
    stream.insert(stream.end(), body.begin(), body.end());
  }
  // Tries each split of the 313 bytes, including before the first and after the last, so the cut
  // also falls inside a length prefix and right between two frames. The reader has to carry the
  // rest over to the second Feed.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    FrameReader reader;
    std::vector<Bytes> got;
    const auto take = [&](Bytes body) { got.push_back(std::move(body)); };
    reader.Feed(std::span(stream).first(cut), take);
    reader.Feed(std::span(stream).subspan(cut), take);
    EXPECT_EQ(got, bodies) << "cut at " << cut;
    EXPECT_EQ(reader.Pending(), 0u);
  }
  FrameReader reader;
  std::vector<Bytes> got;
  for (std::uint8_t byte : stream) reader.Feed(std::span(&byte, 1), [&](Bytes body) { got.push_back(std::move(body)); });
  EXPECT_EQ(got, bodies);
  // The first four bytes are 00 00 and 00 05: the empty body is delivered at once, and the second
  // prefix waits for its five bytes and is counted as pending.
  reader.Feed(std::span(stream).first(4), [&](Bytes body) { got.push_back(std::move(body)); });
  EXPECT_EQ(reader.Pending(), 2u);  // a frame of five begun
}

}  // namespace
}  // namespace XGame
