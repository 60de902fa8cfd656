// Golden encodings, held against protoc and protobufjs: for every row the expected bytes,
// protoc's encoding of the text, our encoding of the same text and both peers' reading of
// our bytes must all agree.

#include <gtest/gtest.h>

#include <google/protobuf/message.h>
#include <google/protobuf/text_format.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestPeers.h"
#include "shooter/messages/MsgContract.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"
#include "shooter/messages/msg.pb.h"

namespace {

using Msg::Bytes;
using Msg::Packer;
using Msg::testing::FromHex;
using Msg::testing::ToHex;

// One message in forms that must all mean the same value. Several rows may share a type, as the
// two for UseSkinR do, with different fields set.
struct Golden {
  // Schema name without the package; the protoc helpers put "Msg." in front of it and TypeParser
  // is given it with "The" in front.
  const char* type;
  const char* text;  // protoc text format
  // Read by FromHex, which skips spaces, so a long body can be split over several literals.
  const char* body;  // expected body, without the two type bytes
};

// Fields stand in the body by field number, not in the order of the text: EnhanceMemberA names
// member before curGold, yet 10 F4 03 (field 2, 500 = 3 * 128 + 116) comes before 1A 06 (field 3,
// six bytes). Fields at their default take no bytes, so a FinishFightR text without isWin has no
// 08 at the start. A negative integer is widened to 64 bits and takes ten varint bytes, for -1
// nine times FF and then 01. Floats are four bytes, lowest first: 0.5 is 00 00 00 3F.
const Golden kGolden[] = {
    // Session and player.
    {"MaintainSoon", "Remain: -1", "08 FF FF FF FF FF FF FF FF FF 01"},
    {"TableR", "Versions: [1, 300]", "12 03 01 AC 02"},
    {"TableA", R"(Rlts: [HasLatest, NeedUpdate, NoTable] Names: "leaders"
                  Names: "languages_English" Datas: "\001\002")",
     "0A 03 02 01 00 12 07 6C 65 61 64 65 72 73 12 11 6C 61 6E 67 75 61 67 65 73 5F 45 6E 67 6C "
     "69 73 68 1A 02 01 02"},
    {"LoginR", R"(ID: "GP-1" AppVersion: "1.0" Platform: "Android")",
     "0A 04 47 50 2D 31 12 03 31 2E 30 1A 07 41 6E 64 72 6F 69 64"},
    {"Player", R"(ID: 7 Name: "ab" qualityUpRewardState: [1, 0, 2] CurEquipment: "12,0,0,7"
                  HasReceiveBpReward: true NextFreeSeniorEuipmentBoxTime: -9223372036)",
     "08 07 12 02 61 62 B2 02 03 01 00 02 88 03 FC 85 FA D1 DD FF FF FF FF 01 C2 03 08 31 32 2C "
     "30 2C 30 2C 37 C8 03 01"},
    {"StatisticalInfoA", "totalIapValue: 0.5", "25 00 00 00 3F"},
    {"SceneSettingA", R"(rlt: NeedUpdate name: "a.7z" version: 5 datas: "PK")",
     "08 01 12 04 61 2E 37 7A 18 05 22 02 50 4B"},
    {"FinishGuideR", "guideIndex: 3", "08 03"},
    {"UnlockFightR", "fightId: 18", "08 12"},
    {"ReceiveChapterRewardR", "chapterIndex: 2", "08 02"},
    // Roster.
    {"Leader", "id: 599 cfgId: 1 lv: 1 owned: true", "08 D7 04 10 01 18 01 20 01"},
    {"UpgradeMemberA", "rlt: Success member { cfgId: 2 lv: 1 quality: 1 } curGold: 500",
     "08 01 12 06 10 02 18 01 28 01 18 F4 03"},
    {"EnhanceMemberA", "rlt: Success member { cfgId: 2 lv: 1 quality: 1 } curGold: 500",
     "08 01 10 F4 03 1A 06 10 02 18 01 28 01"},
    {"AllSkinA", "skins { cfgId: 1 own: true } skins { cfgId: 2 token: 15 }",
     "0A 04 08 01 18 01 0A 04 08 02 10 0F"},
    {"UseSkinR", "chickCfgId: 3", "10 03"},
    {"UseSkinR", "skinId: 7 chickCfgId: 3", "08 07 10 03"},
    {"TalentLvUpR", "ad: true", "08 01"},
    // Battle.
    {"StartFightA",
     "rlt: Success luckyDrawAdTimes: 5 leftRebornTimes: 1 fightTimes: 1 needDropEquip: true",
     "08 01 10 05 18 01 20 01 28 01"},
    {"StartFightR", "chapterIndex: 3 chapterLevel: 1", "08 03 10 01"},
    {"StartFightR", "chapterIndex: 2 chapterLevel: 4 isContinue: true", "08 02 10 04 18 01"},
    {"FinishFightR", R"(isWin: true chapterIndex: 2 chapterLevel: 5 fightChicks: "1,3"
                        rewardGold: 120 rewardEquipments { cfgId: 11 quality: 4 }
                        rewardSkins { cfgId: 6 token: 2 } rewardEquipmentToken2: 3)",
     "08 01 10 02 18 05 22 03 31 2C 33 28 78 3A 04 10 0B 20 04 42 04 08 06 10 02 50 03"},
    {"FinishFightR", R"(chapterIndex: 2 fightChicks: "2")", "10 02 22 01 32"},
    {"LuckyDrawInBattleR", "rewardType: 2 rewardNum: 20", "08 02 10 14"},
    {"LuckyDrawInBattleR", "rewardType: 1 watchAd: true", "08 01 18 01"},
    {"LuckyDrawInBattleA", "rlt: Success rewardNum: 150", "08 01 10 96 01"},
    {"RebornA", "rlt: Success curGem: 80", "08 01 10 50"},
    {"SkipAdInBattleA", "curGem: -1", "08 FF FF FF FF FF FF FF FF FF 01"},
    {"ForceEndBattle", "curIndex: 2", "08 02"},
    // Economy answers.
    {"ReceiveBPRewardA", "ok: true newEquipment { id: 7 cfgId: 11 lv: 1 quality: 4 }",
     "08 01 12 08 08 07 10 0B 18 01 20 04"},
    {"BuyGemA", "rlt: Success gem: 100 totalIapValue: 0.5", "08 01 10 64 1D 00 00 00 3F"},
    {"OpenChickBoxA", "rlt: Success chicks { cfgId: 2 piceCnt: 5 } nextFreeChickBoxTime: -1",
     "08 01 12 04 10 02 38 05 20 FF FF FF FF FF FF FF FF FF 01"},
    {"OpenSkinBoxA",
     "rlt: Success skins { cfgId: 3 token: 2 } curKey: 1 nextFreeSkinBoxTime: 86400 curGem: 250",
     "08 01 12 04 08 03 10 02 18 01 20 80 A3 05 28 FA 01"},
    {"CompositionEquipmentA",
     "newEquipment { id: 31 cfgId: 11 lv: 1 quality: 5 } getToken2: 40 getGold: 300",
     "0A 08 08 1F 10 0B 18 01 20 05 18 28 30 AC 02"},
    {"QuestInfosA",
     "isNew: true score: 20 questInfos { cfgId: 1 progress: 2 lv: 1 } refreshTime: 3600",
     "08 01 10 14 3A 06 08 01 10 02 20 01 40 90 1C"},
    {"PreIapA", "orderNo: 123456789", "08 95 9A EF 3A"},
    // Requests of the roster screens.
    {"UpgradeMemberR", "cfgId: 2", "08 02"},
    {"UpgradeLeaderR", "leaderCfgId: 3", "08 03"},
    {"ChangeLeaderR", "cfgId: 3", "08 03"},
    {"WatchLeaderAdR", "leaderId: 5", "08 05"},
    {"BuyCaptianR", "captainId: 5", "08 05"},
    {"UnlockSkinR", "skinId: 7", "08 07"},
    {"ReceiveQualityUpRewardR", "memberId: 3", "08 03"},
    {"EquipmentLvUpR", "id: 9000000001", "08 81 B4 C4 C3 21"},
    {"EquipmentUseR", "index: 2 id: -1", "08 02 10 FF FF FF FF FF FF FF FF FF 01"},
    {"DecompositionEquipmentR", "ids: [5, 9, 12]", "0A 03 05 09 0C"},
    {"CompositionEquipmentR", R"(ids: "5,9,12")", "0A 06 35 2C 39 2C 31 32"},
    // Requests of the shop and progression screens.
    {"OpenChickBoxR", "method: 2", "08 02"},
    {"OpenSeniorChickBoxR", "method: 1", "08 01"},
    {"OpenEquipmentBoxR", "method: 3", "08 03"},
    {"OpenSeniorEquipmentBoxR", "method: 1", "08 01"},
    {"OpenSkinBoxR", "method: 2", "08 02"},
    {"ReceiveNewSignRewardR", "idx: 3", "08 03"},
    {"ReceiveOnHookRewardR", "watchAd: true", "08 01"},
    {"ExchangeGoldR", "idx: 2", "08 02"},
    {"ReceiveAchievementRewardR", "achCfgId: 5", "08 05"},
    {"ReceiveHomeGiftR", "idx: 1", "08 01"},
    {"StartWorkingR", "job: 4", "08 04"},
    {"GetWorkingRewardR", "jobCfgId: 4", "08 04"},
    {"ReceiveWorkingRewardsR", "jobCfgId: 2 watchAd: true", "08 02 10 01"},
    {"UnlockJobR", "jobCfgId: 3", "08 03"},
    {"UnlockActiveR", "activeId: 1", "08 01"},
    {"BuyActiveTimesR", "activeId: 2", "08 02"},
    {"ReceiveActiveQuestRewardR", "cfgId: 12", "08 0C"},
    {"ExchangeRewardR", R"(code: "ABC123" rewardStr: "1,100")",
     "0A 06 41 42 43 31 32 33 12 05 31 2C 31 30 30"},
    {"ReceiveQuestRewardR", "cfgId: 8", "08 08"},
    {"BlackBoxRewardR", "rewardType: 10 rewardNum: 5 chickId: 2 watchAd: true",
     "08 0A 10 05 18 02 20 01"},
    {"ReceiveAdPromotionR", "cfgId: 4", "08 04"},
    {"ShowAdPromotion", "cfgId: 4", "08 04"},
    {"PreIapR", R"(productId: "gem_pack_1")", "0A 0A 67 65 6D 5F 70 61 63 6B 5F 31"},
    // transId (field 5) stays empty and is not written.
    {"BuyGemR", R"(orderCode: "receipt" signature: "sig" payChanId: 1 orderNo: 123456789)",
     "0A 07 72 65 63 65 69 70 74 12 03 73 69 67 18 01 20 95 9A EF 3A"},
    {"BuyIapPromotionR", R"(receiptData: "receipt" signature: "sig" channelType: 1 orderNo: 42
                            transId: "GPA.1" subscribeExpire: 1700000000)",
     "0A 07 72 65 63 65 69 70 74 12 03 73 69 67 18 01 20 2A 2A 05 47 50 41 2E 31 30 80 E2 CF "
     "AA 06"},
    {"ReceiveBPRewardR", "index: -1", "08 FF FF FF FF FF FF FF FF FF 01"},
    {"ReceiveBPRewardR", "index: 3 isVip: true", "08 03 10 01"},
    {"BuyBPScoreR", "index: 4", "08 04"},
};

// Makes an empty message of a type known only by name at run time, owned by the caller. A name
// that the schema lacks gives null, which the caller has to check before use.
std::unique_ptr<google::protobuf::Message> NewMessage(const std::string& type) {
  const google::protobuf::Descriptor* d =
      Msg::Beat::descriptor()->file()->FindMessageTypeByName(type);
  if (d == nullptr) return nullptr;
  // GetPrototype returns a shared default instance that the factory owns; New() makes a separate
  // one that may be filled and deleted.
  return std::unique_ptr<google::protobuf::Message>(
      google::protobuf::MessageFactory::generated_factory()->GetPrototype(d)->New());
}

// Goes in two stages. The loop checks each row against protoc, started twice per row, and collects
// the body and its JSON; after it, protobufjs is started once for all the bodies together. A
// failed ASSERT in the loop ends the test, so the second stage only runs when every row has been
// collected.
TEST(Encoding, GoldenBodiesAgreeWithProtocAndProtobufjs) {
  std::vector<std::pair<std::string, Bytes>> ours;
  std::vector<std::string> ourJson;
  for (const Golden& g : kGolden) {
    // The text goes into the trace because a type name alone does not tell which of several rows
    // failed.
    SCOPED_TRACE(std::string(g.type) + " { " + g.text + " }");
    const Bytes expected = FromHex(g.body);

    // protoc writes the expected bytes.
    EXPECT_EQ(ToHex(Msg::testing::ProtocEncode(g.type, g.text)), ToHex(expected));

    // So do we, after the type's two bytes.
    auto msg = NewMessage(g.type);
    ASSERT_NE(msg, nullptr);
    // Parsing fails on a field name or value that the schema does not have. Stopping here keeps a
    // half-filled message from being packed and compared.
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(g.text, msg.get()));
    const Bytes plaintext = Packer::PackMsg(*msg);
    const std::uint16_t t = Msg::TypeParser::GetMsgTypeShort(std::string("The") + g.type);
    // The body is cut out below from begin() + 2, which needs at least the two type bytes to be
    // there.
    ASSERT_GE(plaintext.size(), 2u);
    // The number read from the packed bytes must be the one the parser gives for the name, so that
    // the two ways of finding a type agree.
    EXPECT_EQ(Packer::GetMsgType(plaintext), t);
    const Bytes body(plaintext.begin() + 2, plaintext.end());
    EXPECT_EQ(ToHex(body), ToHex(expected));
    // ByteSizeLong counts the fields only, so it is held against the body and not against the full
    // plaintext, which is two bytes longer.
    EXPECT_EQ(msg->ByteSizeLong(), expected.size());

    // We read the bytes back into an equal message, and protoc reads them as we do.
    auto decoded = NewMessage(g.type);
    // UnpackMsg takes the packed form with its type bytes, while protoc below gets the bare body.
    // The same type name was already found for msg, so decoded is not null here.
    Packer::UnpackMsg(plaintext, *decoded);
    EXPECT_TRUE(Msg::MsgEquals(*decoded, *msg));
    std::string ourText;
    google::protobuf::TextFormat::PrintToString(*decoded, &ourText);
    // Both sides are in protobuf's text format and are compared as plain strings, so layout and
    // field order count as well as the values.
    EXPECT_EQ(Msg::testing::ProtocDecode(g.type, body), ourText);

    // Both lists grow by one in each turn, so entry i of each belongs to row i of the table; the
    // second stage depends on this.
    ours.emplace_back(g.type, body);
    ourJson.push_back(Msg::MsgToJson(*decoded));
  }

  // protobufjs reads our bytes to the same values that our JSON text shows.
  const nlohmann::json theirs = Msg::testing::ProtobufjsDecode(ours);
  // The sizes must match before the loop below uses i as an index into the peer's results.
  ASSERT_EQ(theirs.size(), ours.size());
  for (std::size_t i = 0; i < ours.size(); ++i) {
    SCOPED_TRACE(std::string(kGolden[i].type) + " { " + kGolden[i].text + " }");
    // Compared as parsed JSON, so key order and spacing do not count, but value types do: a long
    // quoted on one side must be quoted on the other.
    EXPECT_EQ(theirs[i], nlohmann::json::parse(ourJson[i]));
  }
}

}  // namespace
