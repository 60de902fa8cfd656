/*
 * Checks Packer byte by byte, with plaintexts written as hex. Packing is compared with exact
 * output, while unpacking is tried on good bodies, on numbers too wide for their field and on
 * broken encodings. Several tests unpack repeatedly into one message, so what an earlier call left
 * there matters to the later expectations.
 */
#include <gtest/gtest.h>

#include <google/protobuf/empty.pb.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestPeers.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/msg.pb.h"

namespace {

using Msg::Bytes;
using Msg::Packer;
using Msg::testing::FromHex;
using Msg::testing::ToHex;

TEST(Packer, PlaintextIsTheTypeLittleEndianThenTheBody) {
  Msg::TalentLvUpR byGold;
  Msg::TalentLvUpR byAd;
  byAd.set_ad(true);
  Msg::LoginR login;
  login.set_id("device-1");

  const struct {
    const google::protobuf::Message& msg;
    const char* plaintext;
  } cases[] = {
      {Msg::Beat(), "00 00"},
      {Msg::PlayerInfoR(), "06 00"},
      {Msg::StatisticalInfoR(), "A9 00"},
      {Msg::AllLeadersR(), "20 00"},
      {Msg::AllMembersR(), "23 00"},
      {Msg::AllSkinR(), "8E 00"},
      {Msg::ReceiveEquipmentAdPromotionR(), "B0 00"},
      {byGold, "64 00"},
      {byAd, "64 00 08 01"},
      {login, "04 00 0A 08 64 65 76 69 63 65 2D 31"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(Packer::PackMsg(c.msg)), c.plaintext) << c.msg.GetDescriptor()->name();
  }
  // The overload with an explicit number skips the catalogue: 0x1234 goes out low byte first as 34
  // 12, and the body 08 01 stays the same.
  EXPECT_EQ(ToHex(Packer::PackMsg(byAd, 0x1234)), "34 12 08 01");
  EXPECT_EQ(Msg::Beat().ByteSizeLong(), 0u);
}

TEST(Packer, TypeBytesAreReadButNeverChecked) {
  EXPECT_EQ(Packer::GetMsgType(FromHex("B0 00")), 176);
  EXPECT_EQ(Packer::GetMsgType(FromHex("01 02 08 05")), 0x0201);

  // UnpackMsg leaves pairing a number with a class to its caller.
  Msg::MaintainSoon notice;
  // FF FF is no number of this message, yet the body is still read: 08 is field 1 as a varint, 05
  // its value.
  Packer::UnpackMsg(FromHex("FF FF 08 05"), notice);
  EXPECT_EQ(notice.remain(), 5);

  // The two bytes alone leave every field at its default.
  Msg::Player player;
  Packer::UnpackMsg(FromHex("01 00"), player);
  EXPECT_TRUE(Msg::MsgEquals(player, Msg::Player()));
  EXPECT_EQ(player.ByteSizeLong(), 0u);

  for (const char* tooShort : {"", "05"}) {
    EXPECT_THROW(Packer::GetMsgType(FromHex(tooShort)), Msg::DecodeError) << tooShort;
    EXPECT_THROW(Packer::UnpackMsg(FromHex(tooShort), notice), Msg::DecodeError) << tooShort;
  }
}

TEST(Packer, ANumberPastItsFieldsWidthIsNotTaken) {
  // Power (int32) as 2^32 + 2, which protobuf's reader would keep as 2; Gold (int64) 7; the
  // list qualityUpRewardState packed as 1, 2^32 + 2, 3.
  const char* player = "28 82 80 80 80 10 20 07 B2 02 07 01 82 80 80 80 10 03";
  Msg::Player held;
  held.set_power(60);
  // In the hex, 82 80 80 80 10 is 2 + 16 * 2^28, that is 2^32 + 2. The merge overwrites power with
  // 2 first, and the guard then restores 60 from its copy.
  Packer::UnpackMsg(FromHex(std::string("01 00 ") + player), held);
  EXPECT_EQ(held.power(), 60);  // what it held
  EXPECT_EQ(held.gold(), 7);
  EXPECT_EQ(std::vector<int>(held.qualityuprewardstate().begin(), held.qualityuprewardstate().end()),
            (std::vector<int>{1, 3}));

  // Nested, into a new record: the number is missing there. A number that fits is taken.
  Msg::PlayerInfoA answer;
  // 0A 12 opens field 1 with a length of 18, the byte count of the player text above.
  Packer::UnpackMsg(FromHex("06 00 0A 12 " + std::string(player)), answer);
  EXPECT_EQ(answer.info().power(), 0);
  EXPECT_EQ(answer.info().gold(), 7);
  Packer::UnpackMsg(FromHex("06 00 0A 06 28 FF FF FF FF 07"), answer);
  EXPECT_EQ(answer.info().power(), 2147483647);
  // A negative int32 travels sign-extended to 64 bits, hence ten bytes for -1. The width check
  // must read it as signed, or valid negative numbers would be dropped.
  Packer::UnpackMsg(FromHex("06 00 0A 0B 28 FF FF FF FF FF FF FF FF FF 01"), answer);
  EXPECT_EQ(answer.info().power(), -1);
}

TEST(Packer, MessageOutsideTheCatalogueIsNotPacked) {
  // The lookup is for "TheEmpty", which the catalogue does not have.
  EXPECT_THROW(Packer::PackMsg(google::protobuf::Empty()), std::out_of_range);
}

TEST(Packer, MalformedBodiesRaiseAndKeepWhatWasReadBefore) {
  const struct {
    const char* what;
    const char* plaintext;
  } cases[] = {
      {"truncated varint", "04 00 08 FF"},
      {"length past the end", "04 00 0A 05 61"},
      {"tag 0 inside the data", "04 00 0A 01 61 00"},
      {"invalid wire type", "04 00 0F 01"},
      {"end of a group never opened", "04 00 0C"},
      {"text that is not UTF-8", "04 00 12 01 61 0A 01 FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Msg::LoginR login;
    try {
      Packer::UnpackMsg(FromHex(c.plaintext), login);
      ADD_FAILURE() << "no DecodeError";
    } catch (const Msg::DecodeError& e) {
      // Each case starts with 04 00, and the error text has to name that number.
      EXPECT_NE(std::string(e.what()).find("type 4"), std::string::npos) << e.what();
    }
  }

  Msg::LoginR login;
  EXPECT_THROW(Packer::UnpackMsg(FromHex("04 00 12 01 61 0A 01 FF"), login), Msg::DecodeError);
  // Field 2 (12 01 61) precedes the faulty text of field 1, so it was already merged when the
  // exception came.
  EXPECT_EQ(login.appversion(), "a");
}

}  // namespace
