#include "betting_b/common/Protocol.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "betting_b/common/TextCoding.h"
#include "tests/support/Peers.h"

namespace betting_b {
namespace {

using json = nlohmann::json;
using Package = Protocol::Package;
using Message = Protocol::Message;

std::string Hex(ByteView bytes) {
  std::string out;
  char buf[3];
  for (auto b : bytes) {
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

Bytes FromHex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// UTF-8 (with lone surrogates in their 3-byte form) from UTF-16 units, and back.
std::string FromUnits(const std::vector<std::uint32_t>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

// `units` with every UTF-16 half that is not one of a pair replaced by U+FFFD.
std::vector<std::uint32_t> PairsOnly(std::vector<std::uint32_t> units) {
  for (std::size_t i = 0; i < units.size(); ++i) {
    const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
    const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (high || low) {
      units[i] = 0xFFFD;
    }
  }
  return units;
}

std::vector<std::uint32_t> ToUnits(std::string_view text) {
  std::vector<std::uint32_t> units;
  std::size_t i = 0;
  char32_t cp = 0;
  while (i < text.size()) {
    if (!NextUtf8(text, i, cp, true)) throw std::runtime_error("bad text");
    if (cp >= 0x10000) {
      units.push_back(0xD800 + ((cp - 0x10000) >> 10));
      units.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      units.push_back(cp);
    }
  }
  return units;
}

json RouteJson(const Route& route) {
  if (auto* t = std::get_if<std::string>(&route)) return *t;
  if (auto* c = std::get_if<std::int64_t>(&route)) return *c;
  return nullptr;
}

json RecordJson(const MessageRecord& r) {
  return {{"id", r.id}, {"type", r.type}, {"compressRoute", r.compressRoute},
          {"route", RouteJson(r.route)}, {"body", Hex(r.body)}};
}

json PackageJson(const PackageRecord& r) {
  return {{"type", r.type}, {"body", r.body ? json(Hex(*r.body)) : json(nullptr)}};
}

json DecodedJson(const std::variant<PackageRecord, std::vector<PackageRecord>>& d) {
  if (auto* one = std::get_if<PackageRecord>(&d)) return PackageJson(*one);
  json list = json::array();
  for (auto& r : std::get<std::vector<PackageRecord>>(d)) list.push_back(PackageJson(r));
  return list;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProtocolError& e) {
    return e.what();
  }
  return "no error";
}

TEST(ProtocolTest, WorkedExamples) {
  const std::string enter = "connector.entryHandler.enter";
  struct Case {
    Bytes ours;
    std::string hex;
  } cases[] = {
      {Package::encode(Package::TYPE_HEARTBEAT), "03000000"},
      {Package::encode(Package::TYPE_HANDSHAKE_ACK), "02000000"},
      {Package::encode(Package::TYPE_DATA, Message::encode(1, Message::TYPE_REQUEST, false, enter, Text("{}"))),
       "04000021" "00011c" + Hex(Text(enter)) + "7b7d"},
      {Package::encode(Package::TYPE_DATA,
                       Message::encode(0, Message::TYPE_PUSH, false, std::string("onPhaseChange"), Text("{}"))),
       "04000011" "060d" + Hex(Text("onPhaseChange")) + "7b7d"},
      {Package::encode(Package::TYPE_DATA, Message::encode(1, Message::TYPE_RESPONSE, false, {}, Text("{}"))),
       "0400000404017b7d"},
      // A notify carries no id even when one is passed; a response no route.
      {Message::encode(9, Message::TYPE_NOTIFY, false, std::string("a"), Text("{}")), "0201617b7d"},
      {Message::encode(9, Message::TYPE_RESPONSE, false, std::string("a"), Text("{}")), "04097b7d"},
      {Message::encode(0, Message::TYPE_PUSH, true, std::int64_t{65535}), "07ffff"},
      {Protocol::strencode("abc"), "616263"},
      {Protocol::strencode("\u00e9"), "c3a9"},
      {Protocol::strencode("\u7cfb"), "e7b3bb"},
      {Protocol::strencode("\U0001F600"), "eda0bdedb880"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.ours), c.hex);

  for (auto [id, hex] : {std::pair<std::uint64_t, const char*>{0, "00"}, {127, "7f"}, {128, "8001"},
                         {300, "ac02"}, {16384, "808001"}}) {
    Bytes buffer(5);
    std::size_t end = Protocol::encodeMsgId(id, buffer, 0);
    EXPECT_EQ(Hex(ByteView(buffer).first(end)), hex) << id;
    EXPECT_EQ(static_cast<std::size_t>(Protocol::caculateMsgIdBytes(id)), end) << id;
  }

  EXPECT_TRUE(std::holds_alternative<std::vector<PackageRecord>>(Package::decode({})));
  EXPECT_TRUE(std::get<std::vector<PackageRecord>>(Package::decode({})).empty());
  EXPECT_EQ(std::get<PackageRecord>(Package::decode(FromHex("03000000"))), (PackageRecord{3, std::nullopt}));
}

// Our bytes equal the reference codec's, our decoding of its bytes equals its records, and its
// decoding of our bytes equals ours.
TEST(ProtocolTest, PackagesMatchTheReferenceCodecBothWays) {
  json ops = json::array();
  std::vector<Bytes> ours;
  for (int type = 1; type <= 5; ++type) {
    for (std::size_t len : {0u, 1u, 255u, 256u, 65536u}) {
      Bytes body(len);
      for (std::size_t i = 0; i < len; ++i) body[i] = static_cast<std::uint8_t>(i * 7 + type);
      ours.push_back(Package::encode(type, body));
      ops.push_back({{"op", "pkgEncode"}, {"type", type}, {"body", len ? json(Hex(body)) : json(nullptr)}});
    }
  }
  // Frames of two and three packages, one of them empty.
  std::vector<Bytes> frames;
  for (int count : {2, 3}) {
    Bytes frame;
    for (int k = 0; k < count; ++k) {
      Bytes p = k == 1 ? Package::encode(Package::TYPE_HEARTBEAT)
                       : Package::encode(Package::TYPE_DATA, Text("body" + std::to_string(k)));
      frame.insert(frame.end(), p.begin(), p.end());
    }
    frames.push_back(frame);
  }
  for (const auto& b : ours) ops.push_back({{"op", "pkgDecode"}, {"hex", Hex(b)}});
  for (const auto& f : frames) ops.push_back({{"op", "pkgDecode"}, {"hex", Hex(f)}});

  json peer = trevik::test::RunPeer("pomelo_codec.js", ops);
  ASSERT_EQ(peer.size(), ops.size());
  std::size_t n = ours.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string theirs = peer[i].at("hex");
    EXPECT_EQ(Hex(ours[i]), theirs) << ops[i].dump().substr(0, 80);
    EXPECT_EQ(DecodedJson(Package::decode(FromHex(theirs))), peer[n + i].at("result"));
  }
  for (std::size_t k = 0; k < frames.size(); ++k) {
    json theirs = peer[2 * n + k].at("result");
    ASSERT_TRUE(theirs.is_array());
    EXPECT_EQ(theirs.size(), k + 2);
    EXPECT_EQ(DecodedJson(Package::decode(frames[k])), theirs);
  }
}

TEST(ProtocolTest, MessagesMatchTheReferenceCodecBothWays) {
  const std::vector<std::uint64_t> ids = {0, 1, 127, 128, 300, 16383, 16384, 1u << 21, 1u << 28, 2147483647u};
  std::string longRoute(255, 'r');
  const std::vector<std::string> routes = {"", "a", longRoute, "area.\u00fc\u00e9.handler"};
  const std::vector<std::int64_t> codes = {0, 1, 255, 256, 65535};
  const Bytes body = Text(R"({"code":200,"name":"\u7cfb"})");

  struct Case {
    std::uint64_t id;
    int type;
    bool compress;
    Route route;
  };
  std::vector<Case> cases;
  for (int type = 0; type <= 3; ++type) {
    const bool hasId = Protocol::msgHasId(type);
    for (std::uint64_t id : hasId ? ids : std::vector<std::uint64_t>{0, 5}) {
      for (const auto& r : routes) cases.push_back({id, type, false, r});
      for (auto c : codes) cases.push_back({id, type, true, c});
    }
  }

  json ops = json::array();
  std::vector<Bytes> ours;
  for (const auto& c : cases) {
    ours.push_back(Message::encode(c.id, c.type, c.compress, c.route, body));
    ops.push_back({{"op", "msgEncode"}, {"id", c.id}, {"type", c.type}, {"compress", c.compress},
                   {"route", RouteJson(c.route)}, {"body", Hex(body)}});
  }
  for (const auto& b : ours) ops.push_back({{"op", "msgDecode"}, {"hex", Hex(b)}});

  json peer = trevik::test::RunPeer("pomelo_codec.js", ops);
  ASSERT_EQ(peer.size(), ops.size());
  const std::size_t n = cases.size();
  for (std::size_t i = 0; i < n; ++i) {
    SCOPED_TRACE(ops[i].dump().substr(0, 120));
    ASSERT_TRUE(peer[i].contains("hex")) << peer[i].dump();
    const std::string theirs = peer[i]["hex"];
    EXPECT_EQ(Hex(ours[i]), theirs);
    EXPECT_EQ(RecordJson(Message::decode(FromHex(theirs))), peer[n + i]);
  }
}

TEST(ProtocolTest, EncoderFailuresCarryTheReferenceTexts) {
  // 128 two-byte characters: 256 encoded bytes, so the length byte counts bytes.
  std::string wide;
  for (int i = 0; i < 128; ++i) wide += "\u00e9";
  struct Case {
    int type;
    bool compress;
    Route route;
    std::string text;
  } cases[] = {
      {4, false, std::string("a"), "unkonw message type: 4"},
      {7, false, std::string("a"), "unkonw message type: 7"},
      {0, true, std::string("a"), "error flag for number route!"},
      {0, true, std::int64_t{65536}, "route number is overflow"},
      {0, false, std::string(256, 'r'), "route maxlength is overflow"},
      {1, false, wide, "route maxlength is overflow"},
  };

  json ops = json::array();
  for (const auto& c : cases) {
    ops.push_back({{"op", "msgEncode"}, {"id", 1}, {"type", c.type}, {"compress", c.compress},
                   {"route", RouteJson(c.route)}, {"body", "7b7d"}});
  }
  json peer = trevik::test::RunPeer("pomelo_codec.js", ops);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(ErrorOf([&] { Message::encode(1, c.type, c.compress, c.route, Text("{}")); }), c.text);
    EXPECT_EQ(peer[i].value("error", std::string("no error")), c.text);
  }
  // A route code without the compress flag, and a negative code, are refused too.
  EXPECT_EQ(ErrorOf([] { Message::encode(1, 0, false, std::int64_t{3}); }), "error flag for number route!");
  EXPECT_EQ(ErrorOf([] { Message::encode(1, 0, true, std::int64_t{-1}); }), "route number is overflow");
}

TEST(ProtocolTest, TextCodingMatchesTheBrowserBranchAndTheNodeBranchInTheBasicPlane) {
  using Units = std::vector<std::uint32_t>;
  const std::vector<Units> texts = {
      {},
      {'a', 'b', 'c'},
      {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF},
      {0xE9, 0x7CFB, 0x7EDF},
      {0xD83D, 0xDE00},                  // U+1F600
      {'a', 0xD83D, 0xDE00, 'b', 0xDBFF, 0xDFFF},
      {0xD800},                          // lone high surrogate
      {0xDC00, 'x'},                     // lone low surrogate
      {0xDBFF, 'x', 0xDC00},
  };
  json ops = json::array();
  for (const auto& u : texts) {
    ops.push_back({{"op", "strencode"}, {"units", u}, {"branch", "browser"}});
    ops.push_back({{"op", "strencode"}, {"units", u}, {"branch", "node"}});
  }
  // Decoding: our encodings, and sequences a server may write (overlong and unchecked
  // continuation bytes are read as the reference reads them).
  std::vector<Bytes> inputs;
  for (const auto& u : texts) inputs.push_back(Protocol::strencode(FromUnits(u)));
  inputs.push_back(FromHex("c080"));
  inputs.push_back(FromHex("e0ffff41"));
  for (const auto& b : inputs) ops.push_back({{"op", "strdecode"}, {"hex", Hex(b)}, {"branch", "browser"}});

  json peer = trevik::test::RunPeer("pomelo_codec.js", ops);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const auto& u = texts[i];
    SCOPED_TRACE(json(u).dump());
    Bytes ours = Protocol::strencode(FromUnits(u));
    EXPECT_EQ(Hex(ours), peer[2 * i]["hex"]);
    bool basicPlane = std::none_of(u.begin(), u.end(), [](auto x) { return x >= 0xD800 && x <= 0xDFFF; });
    if (basicPlane) {
      EXPECT_EQ(Hex(ours), peer[2 * i + 1]["hex"]);
    }
    // The exact inverse for well-formed text; a half that is not one of a pair (a text cut
    // between the two) is read as U+FFFD, so what is decoded is always well-formed UTF-8.
    const std::string decoded = Protocol::strdecode(ours);
    EXPECT_EQ(ToUnits(decoded), PairsOnly(u));
    EXPECT_NO_THROW(static_cast<void>(json(decoded).dump()));
  }
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    EXPECT_EQ(json(ToUnits(Protocol::strdecode(inputs[k]))),
              json(PairsOnly(peer[2 * texts.size() + k]["units"].get<std::vector<std::uint32_t>>())))
        << Hex(inputs[k]);
  }
}

// A name cut inside an emoji by a server that counts UTF-16 units: the high half arrives alone as
// its three bytes, and is read as U+FFFD with the rest of the text kept.
TEST(ProtocolTest, ALoneHalfDecodesAsTheReplacementCharacter) {
  EXPECT_EQ(Protocol::strdecode(FromHex("61eda0bd")), "a\uFFFD");           // high half at the end
  EXPECT_EQ(Protocol::strdecode(FromHex("61eda0bd62")), "a\uFFFDb");        // before a character
  EXPECT_EQ(Protocol::strdecode(FromHex("edb880eda0bd")), "\uFFFD\uFFFD");  // reversed pair
  EXPECT_EQ(Protocol::strdecode(FromHex("eda0bdeda0bdedb880")), "\uFFFD\U0001F600");
  EXPECT_EQ(Protocol::strdecode(FromHex("eda0bdedb880")), "\U0001F600");  // a whole pair stays
}

TEST(ProtocolTest, StandardFourByteSequencesDecodeAsOneCharacter) {
  EXPECT_EQ(Protocol::strdecode(FromHex("f09f9880")), "\U0001F600");
  EXPECT_EQ(Protocol::strdecode(FromHex("61f09f988062")), "a\U0001F600b");
  EXPECT_THROW(Protocol::strencode("\xff"), ProtocolError);  // our side holds UTF-8 only
}

// Cut-off input is a clean failure; nothing past the end is read (the sanitizers watch).
TEST(ProtocolTest, TruncatedInputFailsCleanly) {
  for (const char* hex : {"01", "040000", "04000005aabb", "0300000003"}) {
    Bytes b = FromHex(hex);
    EXPECT_THROW(Package::decode(b), ProtocolError) << hex;
  }
  for (const char* hex : {"", "00", "0080", "008080", "0001", "000102aa", "07", "0700", "0604616263", "0601c3"}) {
    EXPECT_THROW(Message::decode(FromHex(hex)), ProtocolError) << hex;
  }
  for (const char* hex : {"c3", "e7b3", "f09f98", "61e7"}) {
    EXPECT_THROW(Protocol::strdecode(FromHex(hex)), ProtocolError) << hex;
  }
  EXPECT_THROW(Message::decode(FromHex("01ffffffffffffffffff7f")), ProtocolError);  // id beyond 64 bits
  EXPECT_THROW(Package::encode(Package::TYPE_DATA, Bytes(1u << 24)), ProtocolError);
}

TEST(ProtocolTest, DecodedRecordsKeepWhatTheTypeCarries) {
  // An empty uncompressed route is the empty text, not no route.
  auto push = Message::decode(FromHex("06007b7d"));
  EXPECT_EQ(push.route, Route(std::string()));
  EXPECT_EQ(push.id, 0u);
  // A response has its id and no route; its body may be empty.
  auto response = Message::decode(FromHex("04ac02"));
  EXPECT_EQ(response.id, 300u);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(response.route));
  EXPECT_TRUE(response.body.empty());
  // Types 4 to 7 are read as having neither id nor route.
  auto odd = Message::decode(FromHex("097b7d"));
  EXPECT_EQ(odd.type, 4);
  EXPECT_TRUE(odd.compressRoute);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(odd.route));
  EXPECT_EQ(odd.body, Text("{}"));
}

TEST(ProtocolTest, CopyArrayIgnoresAbsentArraysAndRefusesToRunPastTheEnd) {
  Bytes dest(4, 0);
  Bytes src = {1, 2, 3};
  Protocol::copyArray(dest, 1, src, 1, 2);
  EXPECT_EQ(dest, (Bytes{0, 2, 3, 0}));
  Protocol::copyArray({}, 0, src, 0, 3);
  Protocol::copyArray(dest, 0, src, 0, 0);
  EXPECT_THROW(Protocol::copyArray(dest, 3, src, 0, 2), ProtocolError);
  EXPECT_EQ(dest, (Bytes{0, 2, 3, 0}));
}

}  // namespace
}  // namespace betting_b
