/*
 * Holds a catalogue of economy messages against the generated schema, then pins the rules for
 * bytes, hashes, equality and JSON text that Packer, MsgHash, MsgEquals and MsgToJson keep. A
 * message's number is its position in the schema file, and a packed message starts with that
 * number in two bytes, low byte first. Moving a message, or inserting one ahead of a listed one,
 * therefore shifts the numbers and fails the catalogue. The contract tests go between hex bodies
 * and messages through Decode and Body, which add and remove those two bytes.
 */
#include <gtest/gtest.h>

#include <google/protobuf/descriptor.h>

#include <cmath>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestPeers.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"
#include "shooter/messages/msg.pb.h"

namespace {

using google::protobuf::Descriptor;
using google::protobuf::FieldDescriptor;
using Msg::Bytes;
using Msg::MsgEquals;
using Msg::MsgHash;
using Msg::Packer;
using Msg::testing::FromHex;
using Msg::testing::ToHex;

// Decides how the catalogue test checks a row: a request or answer must have its partner, a
// one-way message must bear its routine's name, and a record must be a field type of its carriers.
enum Role { kRequest, kAnswer, kRecord, kOneWay };

struct Entry {
  // Zero-based position of the message in the schema file, which is also the number its packed
  // form starts with: 154 is written as 9A 00.
  int msgType;
  const char* name;
  Role role;
  // Requests, answers and one-way messages: the request routine that sends or awaits them
  // (none for the resource box).
  // Records: the messages that carry them.
  const char* routineOrCarriers;
};

// The economy messages.
const Entry kEconomy[] = {
    {14, "ReceiveNewSignRewardR", kRequest, "IReceiveNewSignReward"},
    {15, "ReceiveNewSignRewardA", kAnswer, "IReceiveNewSignReward"},
    {16, "ReceiveOnHookRewardR", kRequest, "IReceiveOnHookReward"},
    {17, "ReceiveOnHookRewardA", kAnswer, "IReceiveOnHookReward"},
    {18, "ExchangeGoldR", kRequest, "IExchangeGold"},
    {19, "ExchangeGoldA", kAnswer, "IExchangeGold"},
    {20, "ReceiveAchievementRewardR", kRequest, "IReceiveAchievementReward"},
    {21, "ReceiveAchievementRewardA", kAnswer, "IReceiveAchievementReward"},
    {26, "OpenChickBoxR", kRequest, "IBuyChickenPack"},
    {27, "OpenChickBoxA", kAnswer, "IBuyChickenPack"},
    {28, "OpenSeniorChickBoxR", kRequest, "IBuySupserChickenPack"},
    {29, "OpenSeniorChickBoxA", kAnswer, "IBuySupserChickenPack"},
    {30, "OpenResBoxR", kRequest, ""},
    {31, "OpenResBoxA", kAnswer, ""},
    {46, "ReceiveHomeGiftR", kRequest, "IReceiveHomeGift"},
    {47, "ReceiveHomeGiftA", kAnswer, "IReceiveHomeGift"},
    {48, "BuyPowerR", kRequest, "IBuyEnergy"},
    {49, "BuyPowerA", kAnswer, "IBuyEnergy"},
    {50, "WatchPowerAdR", kRequest, "IAdEnergy"},
    {51, "WatchPowerAdA", kAnswer, "IAdEnergy"},
    {59, "OnHookRewardInfoR", kRequest, "IGetOnHookRewardInfo"},
    {60, "OnHookRewardInfoA", kAnswer, "IGetOnHookRewardInfo"},
    {61, "OnHookReward", kRecord, "ReceiveOnHookRewardA, OpenResBoxA, OnHookRewardInfoA"},
    {74, "StartWorkingR", kRequest, "IStartWorking"},
    {75, "StartWorkingA", kAnswer, "IStartWorking"},
    {76, "AllWorkingInfosR", kRequest, "IAllWorkingInfos"},
    {77, "AllWorkingInfosA", kAnswer, "IAllWorkingInfos"},
    {78, "WorkingInfo", kRecord, "AllWorkingInfosA"},
    {79, "ReceiveWorkingRewardsR", kRequest, "IReceiveWorkingRewards"},
    {80, "ReceiveWorkingRewardsA", kAnswer, "IReceiveWorkingRewards"},
    {81, "GetWorkingRewardR", kRequest, "IGetWorkingReward"},
    {82, "GetWorkingRewardA", kAnswer, "IGetWorkingReward"},
    {83, "WorkingReward", kRecord, "ReceiveWorkingRewardsA, GetWorkingRewardA"},
    {84, "UnlockJobR", kRequest, "IUnlockWorking"},
    {85, "UnlockJobA", kAnswer, "IUnlockWorking"},
    {86, "ActiveInfo", kRecord, "AllActiveInfosA"},
    {87, "AllActiveInfosR", kRequest, "IAllActiveInfos"},
    {88, "AllActiveInfosA", kAnswer, "IAllActiveInfos"},
    {89, "BuyActiveTimesR", kRequest, "IBuyAcitveTimes"},
    {90, "BuyActiveTimesA", kAnswer, "IBuyAcitveTimes"},
    {91, "UnlockActiveR", kRequest, "IUnlockActive"},
    {92, "UnlockActiveA", kAnswer, "IUnlockActive"},
    {93, "QuestInfo", kRecord, "QuestInfosA, ActiveQuestInfosA"},
    {94, "QuestInfosR", kRequest, "IGetQuestInfo"},
    {95, "QuestInfosA", kAnswer, "IGetQuestInfo"},
    {96, "ReceiveQuestRewardR", kRequest, "IReceiveQuestReward"},
    {97, "ReceiveQuestRewardA", kAnswer, "IReceiveQuestReward"},
    {98, "ReceiveFinalQuestRewardR", kRequest, "IReceiveFinalQuestReward"},
    {99, "ReceiveFinalQuestRewardA", kAnswer, "IReceiveFinalQuestReward"},
    {102, "WatchAd", kOneWay, "WatchAd"},
    {103, "ReceiveQualityUpRewardR", kRequest, "IReceiveQualityUpReward"},
    {104, "ReceiveQualityUpRewardA", kAnswer, "IReceiveQualityUpReward"},
    {105, "BlackBoxRewardR", kRequest, "IBlackBoxReward"},
    {106, "BlackBoxRewardA", kAnswer, "IBlackBoxReward"},
    {107, "GetAdPromotionR", kRequest, "IGetAdPromotion"},
    {108, "GetAdPromotionA", kAnswer, "IGetAdPromotion"},
    {109, "ReceiveAdPromotionR", kRequest, "IReceiveAdPromotion"},
    {110, "ReceiveAdPromotionA", kAnswer, "IReceiveAdPromotion"},
    {111, "WatchAdPromotionR", kRequest, "IWatchAdPromotion"},
    {112, "WatchAdPromotionA", kAnswer, "IWatchAdPromotion"},
    {113, "ReceiveBindAccountRewardR", kRequest, "IReceiveBindAccountReward"},
    {114, "ReceiveBindAccountRewardA", kAnswer, "IReceiveBindAccountReward"},
    {117, "ActiveQuestInfosR", kRequest, "IGetActiveQuestInfo"},
    {118, "ActiveQuestInfosA", kAnswer, "IGetActiveQuestInfo"},
    {119, "ExchangeRewardR", kRequest, "IExchangeReward"},
    {120, "ExchangeRewardA", kAnswer, "IExchangeReward"},
    {121, "ReceiveActiveQuestRewardR", kRequest, "IReceiveActiveQuestReward"},
    {122, "ReceiveActiveQuestRewardA", kAnswer, "IReceiveActiveQuestReward"},
    {123, "ReceiveActiveFinalQuestRewardR", kRequest, "IReceiveActiveFinalQuestReward"},
    {124, "ReceiveActiveFinalQuestRewardA", kAnswer, "IReceiveActiveFinalQuestReward"},
    {131, "BuyGemR", kRequest, "IBuyGem"},
    {132, "BuyGemA", kAnswer, "IBuyGem"},
    {133, "BuyIapPromotionR", kRequest, "IBuyIapPromotion"},
    {134, "BuyIapPromotionA", kAnswer, "IBuyIapPromotion"},
    {135, "PreIapR", kRequest, "IPreIap"},
    {136, "PreIapA", kAnswer, "IPreIap"},
    {138, "BattlePassInfoR", kRequest, "IGetBattlePassInfo"},
    {139, "BattlePassInfoA", kAnswer, "IGetBattlePassInfo"},
    {140, "LookNewSeason", kOneWay, "LookNewSeason"},
    {148, "ReceiveBPRewardR", kRequest, "IReceiveBpReward"},
    {149, "ReceiveBPRewardA", kAnswer, "IReceiveBpReward"},
    {150, "BuyBPScoreR", kRequest, "IBuyBPScore"},
    {151, "BuyBPScoreA", kAnswer, "IBuyBPScore"},
    {152, "Equipment", kRecord,
     "AllEquipmentA, OpenEquipmentBoxA, OpenSeniorEquipmentBoxA, CompositionEquipmentA, "
     "ReceiveBPRewardA, OpenEquipment10A, FinishFightR, FinishFightA, WatchAdAfterFightR, "
     "WatchAdAfterFightA"},
    {153, "AllEquipmentR", kRequest, "IAllEquipment"},
    {154, "AllEquipmentA", kAnswer, "IAllEquipment"},
    {155, "OpenEquipmentBoxR", kRequest, "IBuyEquipmentPack"},
    {156, "OpenEquipmentBoxA", kAnswer, "IBuyEquipmentPack"},
    {157, "OpenSeniorEquipmentBoxR", kRequest, "IBuySupserEquipmentPack"},
    {158, "OpenSeniorEquipmentBoxA", kAnswer, "IBuySupserEquipmentPack"},
    {159, "OpenSkinBoxR", kRequest, "IBuySkinPack"},
    {160, "OpenSkinBoxA", kAnswer, "IBuySkinPack"},
    {161, "EquipmentLvUpR", kRequest, "IEquipmentLvUp"},
    {162, "EquipmentLvUpA", kAnswer, "IEquipmentLvUp"},
    {163, "EquipmentUseR", kRequest, "IEquipmentUse"},
    {164, "EquipmentUseA", kAnswer, "IEquipmentUse"},
    {165, "DecompositionEquipmentR", kRequest, "IDecompositionEquipment"},
    {166, "DecompositionEquipmentA", kAnswer, "IDecompositionEquipment"},
    {167, "CompositionEquipmentR", kRequest, "ICompositionEquipment"},
    {168, "CompositionEquipmentA", kAnswer, "ICompositionEquipment"},
    {171, "OpenEquipment10R", kRequest, "IOpenEquipment10"},
    {172, "OpenEquipment10A", kAnswer, "IOpenEquipment10"},
    {175, "ShowAdPromotion", kOneWay, "ShowAdPromotion"},
    {176, "ReceiveEquipmentAdPromotionR", kRequest, "IReceiveEquipmentAdpromotion"},
    {177, "ReceiveEquipmentAdPromotionA", kAnswer, "IReceiveEquipmentAdpromotion"},
};

// Any message of the schema leads to the same file descriptor. Descriptors belong to the generated
// pool, so callers must not delete them and may compare their pointers for identity.
const google::protobuf::FileDescriptor* Schema() { return Msg::Beat::descriptor()->file(); }

// Cuts at commas and drops the spaces in front of each item, so "ReceiveWorkingRewardsA,
// GetWorkingRewardA" gives two bare names that a descriptor lookup can find. An empty list gives
// an empty vector, as getline fails at once.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    item.erase(0, item.find_first_not_of(' '));
    out.push_back(item);
  }
  return out;
}

// Works in two passes: the first fills the name map and the role counts, the second needs the full
// map, as a request row looks up an answer that comes after it in the table.
TEST(EconomyCatalogue, RowsAgreeWithTheSchema) {
  std::map<std::string, const Entry*> byName;
  std::map<Role, int> count;
  for (const Entry& e : kEconomy) {
    byName[e.name] = &e;
    ++count[e.role];
  }
  // A repeated name overwrites its earlier entry in the map, so this size also shows that all 105
  // names differ. The role counts add up to it: 48 + 48 + 6 + 3.
  ASSERT_EQ(byName.size(), 105u);
  EXPECT_EQ(count[kRequest], 48);
  EXPECT_EQ(count[kAnswer], 48);
  EXPECT_EQ(count[kRecord], 6);
  EXPECT_EQ(count[kOneWay], 3);

  for (const Entry& e : kEconomy) {
    SCOPED_TRACE(e.name);
    const std::string name = e.name;
    // message_type needs an index within range, so a number that is too large has to end the test
    // before the lookup that follows.
    ASSERT_LT(e.msgType, Schema()->message_type_count());
    EXPECT_EQ(Schema()->message_type(e.msgType)->name(), name);
    EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("The" + name), e.msgType);
    // Dropping the last letter turns both "BuyGemR" and "BuyGemA" into "BuyGem", from which the
    // partner's name is built. Only request and answer rows use it.
    const std::string stem = name.substr(0, name.size() - 1);
    switch (e.role) {
      case kRequest:
      case kAnswer: {
        ASSERT_EQ(name.back(), e.role == kRequest ? 'R' : 'A');
        const auto pair = byName.find(stem + (e.role == kRequest ? "A" : "R"));
        ASSERT_NE(pair, byName.end());
        EXPECT_EQ(pair->second->role, e.role == kRequest ? kAnswer : kRequest);
        // Both halves of a pair name the same routine. The texts are compared, not the pointers,
        // as equal literals need not share an address.
        EXPECT_STREQ(pair->second->routineOrCarriers, e.routineOrCarriers);
        break;
      }
      case kOneWay:
        EXPECT_EQ(std::string(e.routineOrCarriers), name);
        break;
      case kRecord:
        for (const std::string& carrier : Split(e.routineOrCarriers)) {
          SCOPED_TRACE(carrier);
          const Descriptor* d = Schema()->FindMessageTypeByName(carrier);
          ASSERT_NE(d, nullptr);
          bool carries = false;
          for (int f = 0; f < d->field_count(); ++f) {
            // message_type() is null for a field that is not a message, so scalar fields never
            // match. One matching field is enough: Equipment is found in ReceiveBPRewardA through
            // newEquipment.
            carries |= d->field(f)->message_type() == Schema()->message_type(e.msgType);
          }
          EXPECT_TRUE(carries);
        }
        break;
    }
  }
  EXPECT_EQ(Msg::TypeParser::GetMsgTypeShort("TheOpenChickBoxR"), 26);
  EXPECT_EQ(Msg::OpenSeniorChickBoxA::descriptor()->index(), 29);
  EXPECT_EQ(Msg::ReceiveBPRewardA::descriptor()->index(), 149);
  EXPECT_EQ(Msg::DecompositionEquipmentR::descriptor()->index(), 165);
}

TEST(EconomyCatalogue, ResultEnumerations) {
  const char* box = "Other=0 Success=1 Err_NotEnoughGem=2 Err_NotEnoughKey=3 Err_NotFreeAdTime=4";
  const char* quest = "Other=0 Success=1 Err_UnReach=2 Err_HasReceived=3";
  const struct {
    const char* message;
    const char* values;
  } cases[] = {
      {"OpenChickBoxA", box},
      {"OpenSeniorChickBoxA", box},
      {"OpenResBoxA", box},
      {"OpenEquipmentBoxA", box},
      {"OpenSeniorEquipmentBoxA", box},
      {"OpenSkinBoxA", box},
      {"OpenEquipment10A", "Other=0 Success=1 Err_NotEnoughGem=2"},
      {"BuyGemA", "Other=0 Success=1 Err_RepeatOrderErr=3"},
      {"BuyIapPromotionA",
       "Other=0 Success=1 Err_NotExist=2 Err_HasBuy=3 Err_RepeatOrderErr=4"},
      {"ReceiveNewSignRewardA", "Other=0 Success=1 Err_HasReceived=2 Err_NotTime=3"},
      {"WatchPowerAdA", "Other=0 Success=1 Err_NotEnoughTimes=2"},
      {"StartWorkingA", "Other=0 Success=1 Err_AtWork=2"},
      {"ReceiveWorkingRewardsA", "Other=0 Success=1 Err_AtWork=2"},
      {"ReceiveQuestRewardA", quest},
      {"ReceiveFinalQuestRewardA", quest},
      {"ReceiveActiveQuestRewardA", quest},
      {"ReceiveActiveFinalQuestRewardA", quest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Descriptor* d = Schema()->FindMessageTypeByName(c.message);
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->enum_type_count(), 1);
    std::string values;
    for (int i = 0; i < d->enum_type(0)->value_count(); ++i) {
      const auto* v = d->enum_type(0)->value(i);
      // The number comes from number() and not from the loop index, as the two can differ: BuyGemA
      // goes from Success=1 to Err_RepeatOrderErr=3, where i is 2.
      values += (i ? " " : "") + v->name() + "=" + std::to_string(v->number());
    }
    EXPECT_EQ(values, c.values);
    // Ties rlt to the enumeration of its own message. One with the same values in another message
    // would not do, since each box answer declares its own.
    EXPECT_EQ(d->FindFieldByName("rlt")->enum_type(), d->enum_type(0));
  }
  EXPECT_EQ(Msg::CSharpEnumName("Err_NotEnoughGem"), "ErrNotEnoughGem");

  // Counts the enumerations nested directly in messages over the whole schema, not just in the
  // cases above. Those declared at file level are left out.
  int rlts = 0;
  for (int i = 0; i < Schema()->message_type_count(); ++i) {
    rlts += Schema()->message_type(i)->enum_type_count();
  }
  EXPECT_EQ(rlts, 38);
}

// Covers the whole schema, not only the economy messages. Proto3 leaves out fields at their
// defaults, so only the type remains: position 172 gives AC 00. With no field to add, the hash
// stays at its start value.
TEST(Contract, EveryMessageAtItsDefaultsIsOnlyItsTypeBytes) {
  for (int p = 0; p < Schema()->message_type_count(); ++p) {
    const Descriptor* d = Schema()->message_type(p);
    SCOPED_TRACE(d->name());
    const auto* prototype =
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(d);
    const Bytes plaintext = Packer::PackMsg(*prototype);
    EXPECT_EQ(plaintext,
              (Bytes{static_cast<std::uint8_t>(p & 0xFF), static_cast<std::uint8_t>(p >> 8)}));
    EXPECT_EQ(MsgHash(*prototype), 1u);
  }
}

// Parses a hex body as an M. The two bytes in front fill the place of the type number and are zero
// whatever M is, so this relies on UnpackMsg not comparing them with M.
template <class M>
M Decode(const char* body) {
  M msg;
  Bytes plaintext{0, 0};
  const Bytes b = FromHex(body);
  plaintext.insert(plaintext.end(), b.begin(), b.end());
  Packer::UnpackMsg(plaintext, msg);
  return msg;
}

// The counterpart of Decode: packs the message and cuts off the type, leaving the field bytes
// alone. An empty message still packs to two bytes, so begin() + 2 stays in range.
Bytes Body(const google::protobuf::Message& msg) {
  const Bytes plaintext = Packer::PackMsg(msg);
  return Bytes(plaintext.begin() + 2, plaintext.end());
}

TEST(Contract, EmptyBodiesAndEmptyNestedMessages) {
  EXPECT_EQ(ToHex(Packer::PackMsg(Msg::OpenEquipment10R())), "AB 00");
  const auto draw = Decode<Msg::OpenEquipment10A>("");
  EXPECT_EQ(draw.rlt(), Msg::OpenEquipment10A_Rlt_Other);
  EXPECT_EQ(draw.equipments_size(), 0);
  Msg::OpenChickBoxR box;
  box.set_method(0);
  EXPECT_TRUE(Body(box).empty());

  // A nested message set to an empty one is written as tag and length 0, and read as set.
  Msg::ReceiveBPRewardA claim;
  claim.set_ok(true);
  // Calling the mutable accessor is enough to mark the record as present, though none of its
  // fields is set. Tag 12 is field 2 with a length, 2 << 3 | 2, and 00 is that length.
  claim.mutable_newequipment();
  EXPECT_EQ(ToHex(Body(claim)), "08 01 12 00");
  const auto read = Decode<Msg::ReceiveBPRewardA>("08 01 12 00");
  EXPECT_TRUE(read.has_newequipment());
  EXPECT_TRUE(MsgEquals(read, claim));
  EXPECT_FALSE(MsgEquals(read, Decode<Msg::ReceiveBPRewardA>("08 01")));
}

TEST(Contract, UnknownFieldsAndNumbersOutsideTheEnumerationAreKept) {
  const auto plain = Decode<Msg::EquipmentUseA>("08 01");
  // Tag 28 is field 5 as a varint (5 << 3 = 40), which this message does not know. It comes first
  // in the input but is written back behind the known field, so 28 09 08 01 turns into 08 01 28
  // 09.
  const auto extra = Decode<Msg::EquipmentUseA>("28 09 08 01");
  EXPECT_TRUE(extra.ok());
  EXPECT_EQ(ToHex(Body(extra)), "08 01 28 09");
  EXPECT_EQ(extra.ByteSizeLong(), 4u);
  EXPECT_FALSE(MsgEquals(extra, plain));
  EXPECT_NE(MsgHash(extra), MsgHash(plain));

  // StartWorkingA names only the values 0 to 2. Proto3 enumerations are open, so 7 survives
  // reading and writing, and the JSON shows the bare number as there is no name for it.
  const auto working = Decode<Msg::StartWorkingA>("08 07");
  EXPECT_EQ(static_cast<int>(working.rlt()), 7);
  EXPECT_EQ(ToHex(Body(working)), "08 07");
  EXPECT_EQ(nlohmann::json::parse(Msg::MsgToJson(working)), nlohmann::json({{"rlt", 7}}));
}

TEST(Contract, NegativeZeroIsNotWrittenYetDiffersFromZero) {
  Msg::BuyGemA negativeZero, zero, nan;
  negativeZero.set_totaliapvalue(-0.0f);
  nan.set_totaliapvalue(std::numeric_limits<float>::quiet_NaN());
  // Negative zero counts as the default when writing, so its sign does not survive a round trip,
  // although the message in memory still has it and MsgEquals tells it apart from zero.
  EXPECT_TRUE(Body(negativeZero).empty());
  EXPECT_TRUE(std::signbit(negativeZero.totaliapvalue()));  // the message keeps it
  EXPECT_FALSE(MsgEquals(negativeZero, zero));
  // NaN is written. Only its tag is checked, 3 << 3 | 5 = 1D for field 3 with four bytes, so the
  // bit pattern of the NaN itself is left open.
  EXPECT_EQ(ToHex(Body(nan)).substr(0, 2), "1D");

  // Also inside a nested record and next to other fields.
  Msg::BuyIapPromotionA nested;
  nested.set_rlt(Msg::BuyIapPromotionA_Rlt_Success);
  nested.set_totaliapvalue(-0.0f);
  EXPECT_EQ(ToHex(Body(nested)), "08 01");
}

TEST(Contract, LaterSingularWinsRepeatedMessagesAppend) {
  // Tag 10 is field 2, present twice with 5 and then 9; a singular field keeps the last value
  // read.
  EXPECT_EQ(Decode<Msg::ExchangeGoldA>("10 05 10 09").curgem(), 9);
  const auto list = Decode<Msg::AllEquipmentA>("0A 02 08 01 0A 02 08 02");
  ASSERT_EQ(list.equipments_size(), 2);
  EXPECT_EQ(list.equipments(1).id(), 2);
  // The unpacked form of a repeated int64 reads like the packed one; we write it packed.
  const auto unpacked = Decode<Msg::DecompositionEquipmentR>("08 05 08 09 08 0C");
  EXPECT_TRUE(MsgEquals(unpacked, Decode<Msg::DecompositionEquipmentR>("0A 03 05 09 0C")));
  // Three tags 08 become one tag 0A with length 3, so the six bytes read are written back as five.
  EXPECT_EQ(ToHex(Body(unpacked)), "0A 03 05 09 0C");
  // The peer gets the unpacked bytes, so it has to accept that form too and reach the same JSON.
  // It returns one entry per case, hence at(0).
  const nlohmann::json theirs = Msg::testing::ProtobufjsDecode(
      {{"DecompositionEquipmentR", FromHex("08 05 08 09 08 0C")}});
  EXPECT_EQ(theirs.at(0), nlohmann::json::parse(Msg::MsgToJson(unpacked)));
}

TEST(Contract, HashStartsAtOneAndXorsFieldHashes) {
  Msg::ExchangeGoldR gold;
  gold.set_idx(6);
  EXPECT_EQ(MsgHash(gold), 1u ^ 6u);
  Msg::EquipmentLvUpR lvUp;
  lvUp.set_id(0x100000002);  // int64: low half XOR high half
  EXPECT_EQ(MsgHash(lvUp), 1u ^ (2u ^ 1u));
  Msg::BlackBoxRewardR card;
  card.set_watchad(true);
  // True hashes to 1 and cancels the start value, so a message with a field set can hash to 0; a
  // zero hash does not mean an empty message.
  EXPECT_EQ(MsgHash(card), 1u ^ 1u);
  Msg::AllEquipmentA list;  // an empty list adds 0
  EXPECT_EQ(MsgHash(list), 1u);
}

TEST(Contract, CannedAnswersOfTheLiveRoom) {
  // 9A 00 is type 154. 0A 13 opens one record of 19 bytes: 11 for the id, since -1 takes ten
  // varint bytes after its tag, and two for each of the four small fields.
  const Bytes canned = FromHex(
      "9A 00 0A 13 08 FF FF FF FF FF FF FF FF FF 01 10 0B 18 01 20 04 28 01");
  ASSERT_EQ(Packer::GetMsgType(canned), Msg::TypeParser::GetMsgTypeShort("TheAllEquipmentA"));
  Msg::AllEquipmentA equipment;
  Packer::UnpackMsg(canned, equipment);
  ASSERT_EQ(equipment.equipments_size(), 1);
  const Msg::Equipment& piece = equipment.equipments(0);
  EXPECT_EQ(piece.id(), -1);
  EXPECT_EQ(piece.cfgid(), 11);
  EXPECT_EQ(piece.lv(), 1);
  EXPECT_EQ(piece.quality(), 4);
  EXPECT_TRUE(piece.isadpromotion());
  EXPECT_EQ(Packer::PackMsg(equipment), canned);

  const Bytes promotion = FromHex("6C 00");
  EXPECT_EQ(Packer::GetMsgType(promotion),
            Msg::TypeParser::GetMsgTypeShort("TheGetAdPromotionA"));
  Msg::GetAdPromotionA ad;
  Packer::UnpackMsg(promotion, ad);
  EXPECT_TRUE(MsgEquals(ad, Msg::GetAdPromotionA()));
}

// Fields of 64 bits come out as quoted text and smaller integers as bare numbers, which is why
// CurGem and ShowTimes look different in the expected text.
TEST(Contract, JsonTextUsesSchemaNamesAndQuotedLongs) {
  Msg::ExchangeGoldA gold;
  gold.set_rlt(Msg::ExchangeGoldA_Rlt_Success);
  gold.set_curgem(5);
  gold.set_nextfreegoldboxtime(-9223372036);
  Msg::GetAdPromotionA ad;
  ad.set_showtimes(2);
  ad.set_cfgid(3);
  Msg::OnHookRewardInfoA idle;
  auto* reward = idle.add_rewards();
  reward->set_type(Msg::GR_EquipmentToken2);
  reward->set_num(40);
  const struct {
    const google::protobuf::Message& msg;
    const char* json;
  } cases[] = {
      {gold, R"({"rlt": "Success", "CurGem": "5", "NextFreeGoldBoxTime": "-9223372036"})"},
      {ad, R"({"cfgId": 3, "ShowTimes": 2})"},
      {idle, R"({"rewards": [{"type": "GR_EquipmentToken2", "num": 40}]})"},
  };
  for (const auto& c : cases) {
    // Parsing both sides first makes key order and spacing irrelevant; on a failure the raw text
    // is printed as well.
    EXPECT_EQ(nlohmann::json::parse(Msg::MsgToJson(c.msg)), nlohmann::json::parse(c.json))
        << Msg::MsgToJson(c.msg);
  }
}

}  // namespace
