/*
 * Fixes how messages behave as values: decoding, equality, hash, cloning and JSON text. Small
 * helpers wrap a bare body in type bytes for Packer, or strip them again, so the cases can be
 * written as body hex alone. Where the reading itself is in question, the result is also compared
 * with what protoc prints for the same bytes. Equality and hash are tested together, since equal
 * messages must hash alike.
 */
#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

#include <cmath>
#include <limits>
#include <string>

#include "TestPeers.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/msg.pb.h"

namespace {

using Msg::Bytes;
using Msg::MsgEquals;
using Msg::MsgHash;
using Msg::Packer;
using Msg::testing::FromHex;
using Msg::testing::ToHex;

// Puts the number in front of a body low byte first, the order in which Packer reads it: 0x0102
// becomes 02 01.
Bytes Plaintext(std::uint16_t t, const Bytes& body) {
  Bytes out{static_cast<std::uint8_t>(t & 0xFF), static_cast<std::uint8_t>(t >> 8)};
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

template <class M>
M Decode(const Bytes& body) {
  M msg;
  // Type 0 serves for every class, because UnpackMsg does not look at the number. A malformed body
  // leaves here as DecodeError and fails the calling test.
  Packer::UnpackMsg(Plaintext(0, body), msg);
  return msg;
}

// protoc reads the same body to the same content.
template <class M>
void ExpectProtocReadsAsWeDo(const Bytes& body) {
  const M ours = Decode<M>(body);
  std::string text;
  google::protobuf::TextFormat::PrintToString(ours, &text);
  // Text format prints unknown fields too, by number, so this comparison also covers data the
  // schema does not declare.
  EXPECT_EQ(Msg::testing::ProtocDecode(M::descriptor()->name(), body), text);
}

// Goes through PackMsg, so it works only for messages in the catalogue; the two bytes cut off are
// the type number.
Bytes Body(const google::protobuf::Message& msg) {
  const Bytes plaintext = Packer::PackMsg(msg);
  return Bytes(plaintext.begin() + 2, plaintext.end());
}

TEST(Decoding, RepeatedNumbersAcceptPackedAndSingleEntriesInWireOrder) {
  const struct {
    const char* body;
    std::vector<int> rlts;
  } tableCases[] = {
      {"08 01 08 02", {1, 2}},
      {"0A 02 01 02", {1, 2}},
      {"08 01 0A 02 02 00 08 01", {1, 2, 0, 1}},
  };
  // In the third case a single 1, a packed run of 2 and 0, and another single 1 give 1, 2, 0, 1:
  // each form appends where it stands.
  for (const auto& c : tableCases) {
    SCOPED_TRACE(c.body);
    const auto table = Decode<Msg::TableA>(FromHex(c.body));
    EXPECT_EQ(std::vector<int>(table.rlts().begin(), table.rlts().end()), c.rlts);
    ExpectProtocReadsAsWeDo<Msg::TableA>(FromHex(c.body));
  }

  // Player field 38 takes two-byte tags: packed 0xB2 0x02, single entries tag 304.
  const auto packed = Decode<Msg::Player>(FromHex("B2 02 02 01 02"));
  const auto single = Decode<Msg::Player>(FromHex("B0 02 01 B0 02 02"));
  EXPECT_EQ(packed.qualityuprewardstate_size(), 2);
  EXPECT_TRUE(MsgEquals(packed, single));
  // The writer uses the packed form whichever way the entries arrived, so these bytes differ from
  // the input while the content is equal.
  EXPECT_EQ(ToHex(Body(single)), "B2 02 02 01 02");
  ExpectProtocReadsAsWeDo<Msg::Player>(FromHex("B0 02 01 B0 02 02"));
}

TEST(Decoding, NestedMessagesMergeAndLaterScalarsWin) {
  // A present record of length 0 is present, with every field at its default.
  const auto empty = Decode<Msg::PlayerInfoA>(FromHex("0A 00"));
  ASSERT_TRUE(empty.has_info());
  EXPECT_TRUE(MsgEquals(empty.info(), Msg::Player()));
  // Presence counts in equality: a record with nothing set is not the same as no record.
  EXPECT_FALSE(MsgEquals(empty, Msg::PlayerInfoA()));

  // Field 1 twice: one record; scalars of the second win, list entries are appended.
  Bytes body = Msg::testing::ProtocEncode(
      "PlayerInfoA", R"(info { ID: 1 Name: "first" Gold: 10 qualityUpRewardState: [1, 0] })");
  const Bytes second = Msg::testing::ProtocEncode(
      "PlayerInfoA", R"(info { ID: 2 Gem: 5 qualityUpRewardState: [3] })");
  // Two encodings laid end to end read as a merge of the two messages, which is how field 1 comes
  // to occur twice.
  body.insert(body.end(), second.begin(), second.end());
  const auto merged = Decode<Msg::PlayerInfoA>(body);
  EXPECT_EQ(merged.info().id(), 2);
  EXPECT_EQ(merged.info().name(), "first");
  EXPECT_EQ(merged.info().gold(), 10);
  EXPECT_EQ(merged.info().gem(), 5);
  // The first part gives 1 and 0, the second appends 3; Name and Gold survive because the second
  // part does not carry them.
  EXPECT_EQ(std::vector<int>(merged.info().qualityuprewardstate().begin(),
                             merged.info().qualityuprewardstate().end()),
            (std::vector<int>{1, 0, 3}));
  ExpectProtocReadsAsWeDo<Msg::PlayerInfoA>(body);

  // A later occurrence replaces an earlier one, also with the default value.
  EXPECT_EQ(Decode<Msg::MaintainSoon>(FromHex("08 AC 02 08 00")).remain(), 0);
  // The first line replaces 300 (AC 02) with 0, so an explicit default on the wire is not ignored.
  EXPECT_EQ(Decode<Msg::LoginR>(FromHex("0A 01 61 0A 01 62")).id(), "b");
}

TEST(UnknownData, KeptComparedAndWrittenBackAfterTheDeclaredFields) {
  // Field 1 of LoginR is text; with wire type 0 it is an unknown field.
  auto login = Decode<Msg::LoginR>(FromHex("08 05"));
  EXPECT_EQ(login.id(), "");
  EXPECT_EQ(login.GetReflection()->GetUnknownFields(login).field_count(), 1);
  login.set_appversion("v");
  // 12 01 76 is the declared field 2, "v". The unknown 08 05 follows it, although its field number
  // is lower.
  EXPECT_EQ(ToHex(Body(login)), "12 01 76 08 05");
  EXPECT_EQ(login.ByteSizeLong(), 5u);
  ExpectProtocReadsAsWeDo<Msg::LoginR>(FromHex("08 05"));

  // An enumeration number without a name is kept, compared and written back unchanged.
  const auto renamed = Decode<Msg::RenameA>(FromHex("08 07"));
  // Proto3 enumerations are open, so 7 is stored in the field itself and not among the unknown
  // fields.
  EXPECT_EQ(static_cast<int>(renamed.result()), 7);
  Msg::RenameA seven;
  seven.set_result(static_cast<Msg::RenameA_Rlt>(7));
  EXPECT_TRUE(MsgEquals(renamed, seven));
  EXPECT_FALSE(MsgEquals(renamed, Decode<Msg::RenameA>(FromHex("08 02"))));
  EXPECT_EQ(ToHex(Body(renamed)), "08 07");
  // With no name to print, the JSON text shows the bare number.
  EXPECT_EQ(nlohmann::json::parse(Msg::MsgToJson(renamed)), nlohmann::json({{"Result", 7}}));
}

TEST(Equality, UnknownFieldsFloatBitsPresenceAndClass) {
  // Differ only in unknown fields.
  const auto plain = Decode<Msg::RenameR>(FromHex("0A 01 61"));
  // 10 05 is field 2 with the value 5, which this message does not declare.
  const auto withUnknown = Decode<Msg::RenameR>(FromHex("0A 01 61 10 05"));
  EXPECT_FALSE(MsgEquals(plain, withUnknown));
  EXPECT_FALSE(MsgEquals(withUnknown, plain));
  EXPECT_TRUE(MsgEquals(withUnknown, Decode<Msg::RenameR>(FromHex("0A 01 61 10 05"))));
  EXPECT_FALSE(MsgEquals(withUnknown, Decode<Msg::RenameR>(FromHex("0A 01 61 10 06"))));
  // Unknown fields are grouped by number: the order between numbers does not matter,
  // the order within one number does.
  const auto ab = Decode<Msg::RenameR>(FromHex("10 05 18 06"));
  const auto ba = Decode<Msg::RenameR>(FromHex("18 06 10 05"));
  EXPECT_TRUE(MsgEquals(ab, ba));
  // The hash has to ignore the order between field numbers just as equality does, or equal
  // messages would land in different hash buckets.
  EXPECT_EQ(MsgHash(ab), MsgHash(ba));
  EXPECT_FALSE(MsgEquals(Decode<Msg::RenameR>(FromHex("10 05 10 06")),
                         Decode<Msg::RenameR>(FromHex("10 06 10 05"))));

  // Floats by their bits.
  Msg::StatisticalInfoA zero, negativeZero, nan, sameNan, otherNan;
  negativeZero.set_totaliapvalue(-0.0f);
  nan.set_totaliapvalue(std::numeric_limits<float>::quiet_NaN());
  sameNan.set_totaliapvalue(std::numeric_limits<float>::quiet_NaN());
  otherNan.set_totaliapvalue(-std::numeric_limits<float>::quiet_NaN());
  // As numbers 0 and -0 compare equal, but their sign bits differ. PackMsg leaves both out, so
  // equal plaintexts do not prove equal messages.
  EXPECT_FALSE(MsgEquals(zero, negativeZero));
  EXPECT_TRUE(MsgEquals(nan, sameNan));
  // Negating the NaN flips its sign bit, which is enough to make it another value here, while
  // identical NaN bits are equal although NaN == NaN is false.
  EXPECT_FALSE(MsgEquals(nan, otherNan));
  EXPECT_EQ(MsgHash(nan), MsgHash(sameNan));

  // A nested record: absent equals only absent.
  Msg::UpgradeMemberA absent, present;
  // Asking for the mutable record creates it, so it is present before any of its fields is set.
  present.mutable_member();
  EXPECT_FALSE(MsgEquals(absent, present));
  present.mutable_member()->set_cfgid(2);
  Msg::UpgradeMemberA same;
  same.mutable_member()->set_cfgid(2);
  EXPECT_TRUE(MsgEquals(present, same));

  // Texts exactly, and never across classes.
  EXPECT_FALSE(MsgEquals(Decode<Msg::RenameR>(FromHex("0A 01 61")),
                         Decode<Msg::RenameR>(FromHex("0A 01 41"))));
  // Both messages encode to an empty body, so the class alone tells them apart.
  EXPECT_FALSE(MsgEquals(Msg::PlayerInfoR(), Msg::StatisticalInfoR()));
}

TEST(Hash, StartsAtOneAndAgreesWithEquality) {
  // With no field to mix in, the starting value 1 is the whole result.
  EXPECT_EQ(MsgHash(Msg::Beat()), 1u);
  EXPECT_EQ(MsgHash(Msg::TableA()), 1u);  // empty lists hash to 0

  const Bytes body = Msg::testing::ProtocEncode(
      "FinishFightA", R"(rewardGold: 5 curPlayerExp: 9000000000 fightChicks { cfgId: 1 }
                         rewardSkins { cfgId: 6 token: 2 } rewardEquipmentToken4: 1)");
  const auto a = Decode<Msg::FinishFightA>(body);
  const auto b = Decode<Msg::FinishFightA>(body);
  EXPECT_TRUE(MsgEquals(a, b));
  EXPECT_EQ(MsgHash(a), MsgHash(b));
  EXPECT_NE(MsgHash(a), MsgHash(Msg::FinishFightA()));

  // F8 01 is the tag 248, field 31 as a varint, which is kept as unknown data. Reading the same
  // bytes twice must give the same hash.
  const auto unknown = Decode<Msg::FinishFightA>(FromHex("F8 01 01"));
  EXPECT_EQ(MsgHash(unknown), MsgHash(Decode<Msg::FinishFightA>(FromHex("F8 01 01"))));
}

TEST(Clone, IsEqualAndSharesNothing) {
  Msg::TableA source;
  for (int i = 0; i < 3; ++i) {
    source.add_rlts(Msg::TableA_Rlt_NeedUpdate);
    source.add_names("table" + std::to_string(i));
    // The length-one constructor keeps the zero byte of the first round; a C string would end at
    // it and store nothing.
    source.add_datas(std::string(1, static_cast<char>(i)));
  }
  Msg::TableA clone(source);
  EXPECT_TRUE(MsgEquals(clone, source));
  EXPECT_EQ(MsgHash(clone), MsgHash(source));

  clone.add_rlts(Msg::TableA_Rlt_HasLatest);
  clone.add_names("more");
  // Changes an existing entry in place, which would show in the source if the two shared their
  // strings.
  clone.mutable_datas(0)->append("x");
  EXPECT_EQ(source.rlts_size(), 3);
  EXPECT_EQ(source.names_size(), 3);
  EXPECT_EQ(source.datas(0), std::string(1, '\0'));
  EXPECT_FALSE(MsgEquals(clone, source));

  Msg::PlayerInfoA info;
  info.mutable_info()->add_qualityuprewardstate(1);
  Msg::PlayerInfoA infoClone(info);
  // The list sits inside a nested record, so the source keeps one entry only if the copy goes
  // deeper than the top level.
  infoClone.mutable_info()->add_qualityuprewardstate(2);
  EXPECT_EQ(info.info().qualityuprewardstate_size(), 1);
}

TEST(JsonText, SchemaNamesEnumNamesQuotedLongsAndBase64) {
  Msg::TableA table;
  table.add_rlts(Msg::TableA_Rlt_NeedUpdate);
  // 7 has no enumerator, so the list mixes a name and a number in its JSON form.
  table.add_rlts(static_cast<Msg::TableA_Rlt>(7));
  table.add_names("leaders");
  table.add_datas("\x01\x02\x03");
  Msg::LoginA login;
  login.set_isiosverify(true);
  Msg::UpgradeLeaderA upgrade;
  upgrade.set_rlt(Msg::UpgradeLeaderA_Rlt_Success);
  // A 64-bit integer is written as quoted text, "500", because many JSON readers hold numbers as
  // doubles and lose digits past 2^53.
  upgrade.set_curgold(500);
  Msg::PlayerInfoA info;
  info.mutable_info()->set_id(7);
  info.mutable_info()->set_fbmail("");
  info.mutable_info()->add_qualityuprewardstate(1);

  const struct {
    const google::protobuf::Message& msg;
    const char* json;
  } cases[] = {
      {Msg::Beat(), "{}"},
      {Msg::TableA(), "{}"},
      {table, R"({"Rlts": ["NeedUpdate", 7], "Names": ["leaders"], "Datas": ["AQID"]})"},
      {login, R"({"isIOSVerify": true})"},
      {upgrade, R"({"rlt": "Success", "curGold": "500"})"},
      {info, R"({"info": {"ID": "7", "qualityUpRewardState": [1]}})"},
  };
  for (const auto& c : cases) {
    // Both sides are parsed before comparing, so spacing and the order of keys do not matter.
    EXPECT_EQ(nlohmann::json::parse(Msg::MsgToJson(c.msg)), nlohmann::json::parse(c.json))
        << Msg::MsgToJson(c.msg);
  }
}

}  // namespace
