#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/Base64.h"
#include "host/gamecenter/GameCenterBridge.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "shooter/messages/Packer.h"
#include "shooter/messages/TypeParser.h"

namespace XGame::testing {
namespace {

class MockMgrTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    StartStore();
  }
  MockMgr* Create() {
    auto* world = engine::GameObject::Create("World");
    return world->AddComponent<MockMgr>();
  }
  static std::string PrefsText() {
    EXPECT_TRUE(engine::Prefs::Save());
    std::ifstream in(engine::Prefs::FilePath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(MockMgrTest, TheCannedTableHoldsFourteenPlaintextsKeyedByTheirOwnType) {
  MockMgr* mock = Create();
  ASSERT_EQ(mock->netData.size(), 14u);
  for (const auto& [type, text] : mock->netData) {
    const auto plain = engine::text::Base64Decode(text);
    ASSERT_TRUE(plain);
    ASSERT_GE(plain->size(), 2u);
    EXPECT_EQ((*plain)[0] | ((*plain)[1] << 8), static_cast<int>(type)) << Msg::MsgType_Name(type);
  }
  for (Msg::MsgType t : {Msg::TheLoginA, Msg::ThePlayerInfoA, Msg::TheAllLeadersA, Msg::TheAllMembersA,
                         Msg::TheAllWorkingInfosA, Msg::TheAllActiveInfosA, Msg::TheQuestInfosA,
                         Msg::TheActiveQuestInfosA, Msg::TheGetAdPromotionA, Msg::TheBattlePassInfoA,
                         Msg::TheAllSkinA, Msg::TheAllEquipmentA, Msg::TheStartFightA, Msg::TheSceneSettingA}) {
    EXPECT_TRUE(mock->ContainsData(t)) << Msg::MsgType_Name(t);
  }
  EXPECT_FALSE(mock->ContainsData(Msg::TheUpgradeLeaderA));
  EXPECT_FALSE(mock->GetData(Msg::TheUpgradeLeaderA));
}

TEST_F(MockMgrTest, TheCannedAnswersReadAsProtocReadsThem) {
  MockMgr* mock = Create();
  EXPECT_EQ(ProtocDecode("SceneSettingA", *mock->GetData(Msg::TheSceneSettingA)),
            "rlt: HasLatest\nname: \"Scenes.FinalScenes.NPC_Scenes.battle_start_muma.7z\"\nversion: 5\n");
  EXPECT_EQ(ProtocDecode("StartFightA", *mock->GetData(Msg::TheStartFightA)),
            "rlt: Success\nluckyDrawAdTimes: 5\nleftRebornTimes: 1\nfightTimes: 1\nneedDropEquip: true\n");
  const std::string player = ProtocDecode("PlayerInfoA", *mock->GetData(Msg::ThePlayerInfoA));
  for (const char* line : {"  ID: 69054157200000\n", "  Name: \"XQGARI1YL\"\n", "  Power: 20\n",
                           "  HardChapterIndex: 20000\n", "  CurEquipment: \"0,0,0,0\"\n",
                           "  NextFreeSkinBoxTime: -9223372036\n", "  HasReceiveBpReward: true\n"}) {
    EXPECT_NE(player.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(player.find("Gem"), std::string::npos);  // defaults are not written
  // Ten zeros, packed: field 38, wire type 2, length 10.
  const Bytes plain = *mock->GetData(Msg::ThePlayerInfoA);
  const std::string hex = Hex(plain);
  EXPECT_NE(hex.find("b2020a" "00000000000000000000"), std::string::npos);
  EXPECT_EQ(ProtocDecode("AllEquipmentA", *mock->GetData(Msg::TheAllEquipmentA)),
            "equipments {\n  id: -1\n  cfgId: 11\n  lv: 1\n  quality: 4\n  isAdPromotion: true\n}\n");
  for (Msg::MsgType empty : {Msg::TheLoginA, Msg::TheActiveQuestInfosA, Msg::TheGetAdPromotionA}) {
    EXPECT_EQ(mock->GetData(empty)->size(), 2u);
  }

  Msg::PlayerInfoA info;
  Msg::Packer::UnpackMsg(plain, info);
  EXPECT_EQ(info.info().qualityuprewardstate_size(), 10);
  EXPECT_FALSE(ServerTime::FromNow(info.info().newsignrefreshtime()));  // not set
  EXPECT_FALSE(ServerTime::FromNow(info.info().subscriptionendtime()));
  EXPECT_TRUE(ServerTime::FromNow(info.info().restorepowerstarttime()));
}

// The lists of the other entries, as protoc reads them: (answer, text, times it occurs).
TEST_F(MockMgrTest, TheCannedListsHoldTheirRecords) {
  MockMgr* mock = Create();
  const std::string zeros33 = [] {
    std::string z = "0";
    for (int i = 1; i < 33; ++i) z += ",0";
    return z;
  }();
  struct Case {
    Msg::MsgType type;
    std::string message, text;
    std::size_t times;
  };
  const std::vector<Case> cases = {
      {Msg::TheAllLeadersA, "AllLeadersA", "leaders {", 3},
      {Msg::TheAllLeadersA, "AllLeadersA", "  id: 600\n  cfgId: 3\n  lv: 1\n}", 1},
      {Msg::TheAllLeadersA, "AllLeadersA", "owned: true", 1},
      {Msg::TheAllMembersA, "AllMembersA", "members {", 10},
      {Msg::TheAllMembersA, "AllMembersA", "  id: 1883\n  cfgId: 3\n  lv: 1\n  owned: true\n  quality: 1\n  EnhanceNeedPice: 102\n", 1},
      {Msg::TheAllMembersA, "AllMembersA", "  id: 1890\n  cfgId: 10\n  quality: 1\n  EnhanceNeedPice: 103\n", 1},
      {Msg::TheAllMembersA, "AllMembersA", "EnhanceNeedPice: 103", 7},
      {Msg::TheAllWorkingInfosA, "AllWorkingInfosA", "  playerId: 69054157200000\n", 5},
      {Msg::TheAllWorkingInfosA, "AllWorkingInfosA", "  offWorkTime: -86400\n  leftTimes: 999\n", 5},
      {Msg::TheAllWorkingInfosA, "AllWorkingInfosA", "jobCfgId: 5\n", 1},
      {Msg::TheAllActiveInfosA, "AllActiveInfosA",
       "activeInfos {\n  activeId: 1\n  refreshTime: 37041\n  powerLeftTimes: 2\n  curLv: 1\n}\n", 1},
      {Msg::TheQuestInfosA, "QuestInfosA",
       "isNew: true\nrewardType: 13\nrewardNum: 1\nrewardId: 3\n", 1},
      {Msg::TheQuestInfosA, "QuestInfosA", "questInfos {", 10},
      {Msg::TheQuestInfosA, "QuestInfosA", "  cfgId: 16\n  lv: 4\n}", 1},
      {Msg::TheQuestInfosA, "QuestInfosA", "refreshTime: 37041\nisRefresh: true\n", 1},
      {Msg::TheBattlePassInfoA, "BattlePassInfoA", "season: 2\nreceiveState: \"" + zeros33 + "\"\nreceiveVipState: \"" + zeros33 + "\"\nseasonEndTime: 1707441\n", 1},
      {Msg::TheAllSkinA, "AllSkinA", "skins {", 20},
      {Msg::TheAllSkinA, "AllSkinA", "  cfgId: 20\n}", 1},
  };
  for (const Case& c : cases) {
    const std::string text = ProtocDecode(c.message, *mock->GetData(c.type));
    std::size_t times = 0;
    for (auto at = text.find(c.text); at != std::string::npos; at = text.find(c.text, at + 1)) ++times;
    EXPECT_EQ(times, c.times) << c.message << ": " << c.text;
  }
  for (const char* empty : {"LoginA", "ActiveQuestInfosA", "GetAdPromotionA"}) {
    const auto type = static_cast<Msg::MsgType>(Msg::TypeParser::GetMsgTypeShort(std::string("The") + empty));
    EXPECT_EQ(ProtocDecode(empty, *mock->GetData(type)), "");
  }
}

TEST_F(MockMgrTest, EveryCallGivesAFreshCopy) {
  MockMgr* mock = Create();
  auto first = *mock->GetData(Msg::TheAllSkinA);
  const auto second = *mock->GetData(Msg::TheAllSkinA);
  EXPECT_EQ(first, second);
  first[5] ^= 0xFF;
  EXPECT_EQ(*mock->GetData(Msg::TheAllSkinA), second);
}

TEST_F(MockMgrTest, CreationFillsThePlayerDataAsASignInAndTheListRequestsWould) {
  GameData::DeviceID();  // the store set up (it writes its device id)
  const std::string before = PrefsText();
  const auto generation = GameData::EquipmentGeneration();
  Create();
  EXPECT_NE(GameData::EquipmentGeneration(), generation);  // the equipment list is new

  // Leaders: the live room's two, not the canned list.
  ASSERT_EQ(GameData::AllLeader().size(), 2u);
  for (int id : {1, 2}) {
    const ExLeader& leader = GameData::AllLeader().at(id);
    EXPECT_TRUE(static_cast<bool>(leader.Owned));
    EXPECT_EQ(static_cast<int>(leader.Lv), 1);
  }
  // Members: stored as canned; the default members (`morenji` 1, 2) join the member list.
  ASSERT_EQ(GameData::AllMember().size(), 10u);
  EXPECT_TRUE(static_cast<bool>(GameData::AllMember().at(3).Owned));
  EXPECT_FALSE(static_cast<bool>(GameData::AllMember().at(2).Owned));
  const auto* user = MainContainer::Instance().Resolve<UserDataModel>();
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->chickenIds, (std::vector<int>{1, 2}));
  EXPECT_EQ(user->playerId, 69054157200000);
  EXPECT_EQ(static_cast<std::string>(GameData::MyInfo()->Name), "XQGARI1YL");
  EXPECT_EQ(GameData::AllWorkingInfo().size(), 5u);
  EXPECT_EQ(GameData::AllSkin().size(), 20u);
  ASSERT_EQ(GameData::AllEquipment().size(), 1u);
  EXPECT_EQ(static_cast<int>(GameData::AllEquipment().at(-1).CfgId), 11);
  // Nothing stored for the members and no account switch: the only keys written are the
  // statistics' chapter marks that the user model's parse keeps.
  const json was = json::parse(before), is = json::parse(PrefsText());
  std::vector<std::string> added;
  for (const auto& [key, value] : is.items()) {
    if (!was.contains(key)) added.push_back(key);
  }
  EXPECT_EQ(added, (std::vector<std::string>{"sta_max_chapter", "sta_max_chapter_lv"}));
  for (const auto& [key, value] : was.items()) {
    if (key != "shooter_pref_keys") {
      EXPECT_EQ(is[key], value) << key;
    }
  }
  EXPECT_TRUE(GameData::LastPlayerId().empty());

  EXPECT_TRUE(log.Contains("GameData over"));
  EXPECT_TRUE(log.Contains("当前设备号" + MaskId(GameData::DeviceID()) + ",当前玩家id:" + MaskId("69054157200000")));
  EXPECT_EQ(log.CountContaining("leader "), 2u);

  // A later leader request gets the canned list, in the same step, sending nothing.
  auto leaders = Requests::Ask<Msg::AllLeadersA>(*client, [] { return Msg::AllLeadersR(); }, Requests::AnswerItself());
  auto h = engine::StartRoutine(Await(leaders));
  ASSERT_TRUE(leaders.IsFinished());
  std::vector<int> ids;
  for (const auto& l : leaders.Result().value.leaders()) ids.push_back(l.cfgid());
  EXPECT_EQ(ids, (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(client->RequestCnt, 1);
}

TEST_F(MockMgrTest, WhileAManagerLivesTheAccountIsNeitherSwitchedNorWritten) {
  GameData::LastPlayerId("1001");
  GameData::BattleGold(77);
  MockMgr* mock = Create();
  GameData::LastPlayerId("69054157200000");  // as a player-info request in the live room would
  EXPECT_EQ(GameData::LastPlayerId(), "1001");
  EXPECT_EQ(GameData::BattleGold(), 77);  // the real player's local state is kept
  EXPECT_EQ(engine::Prefs::GetString(GameData::kLastPlayerId), "1001");
  engine::World::Destroy(mock->gameObject());
  engine::test::RunFrames(1, 0.0);
  GameData::LastPlayerId("1002");
  EXPECT_EQ(GameData::LastPlayerId(), "1002");
  EXPECT_EQ(GameData::BattleGold(), 0);
}

TEST_F(MockMgrTest, ACannedAnswerCompletesInTheSameStepAndSendsNothing) {
  Connect();
  Create();
  auto fight = client->IFight(false, 0);
  auto h = engine::StartRoutine(Await(fight));
  ASSERT_TRUE(fight.IsFinished());
  EXPECT_TRUE(fight.Result().answered);
  EXPECT_EQ(fight.Result().value.luckydrawadtimes(), 5);
  EXPECT_EQ(GameData::MaxDropCountToday(), 999);
  EXPECT_EQ(client->RequestCnt, 1);
  // Two canned answers of one type are equal and separate.
  auto again = client->IFight(false, 0);
  auto h2 = engine::StartRoutine(Await(again));
  EXPECT_EQ(again.Result().value.SerializeAsString(), fight.Result().value.SerializeAsString());
  // The live room's scene setting is the latest: nothing handed over.
  auto setting = client->ISceneSetting("x", 1);
  auto h3 = engine::StartRoutine(Await(setting));
  EXPECT_EQ(setting.Result().value.rlt(), Msg::SceneSettingA::HasLatest);
  EXPECT_TRUE(settings.empty());

  // A type without a canned answer goes to the server; it got nothing before it.
  auto upgrade = Requests::Ask<Msg::UpgradeLeaderA>(*client, [] { return Msg::UpgradeLeaderR(); }, Requests::AnswerItself());
  auto h4 = engine::StartRoutine(Await(upgrade));
  const auto frames = FramesUntil("UpgradeLeaderR");
  EXPECT_EQ(frames.size(), 1u);
}

TEST_F(MockMgrTest, OneLiveManagerClearedOnDestructionAndOnGameRelease) {
  MockMgr* mock = Create();
  auto* second = engine::GameObject::Create("World2");
  second->AddComponent<MockMgr>();
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(MockMgr::Ins(), mock);
  EXPECT_EQ(engine::GameObject::Find("World2"), nullptr);

  Norbrix::GameCenterBridge::OnGameReleaseEvent().Raise();
  EXPECT_EQ(MockMgr::Ins(), nullptr);
  engine::World::Destroy(mock->gameObject());
  engine::test::RunFrames(1, 0.0);
  MockMgr* next = Create();
  EXPECT_EQ(MockMgr::Ins(), next);
  engine::World::Destroy(next->gameObject());
  engine::test::RunFrames(1, 0.0);
  EXPECT_EQ(MockMgr::Ins(), nullptr);
}

TEST_F(MockMgrTest, TheStageCameraIsStackedOnTheMainCameraOnceOneExists) {
  MockMgr* mock = Create();
  auto* stage = engine::GameObject::Create(MockMgr::kStageCamera)->AddComponent<engine::Camera>();
  engine::test::RunFrames(2, 0.0);
  EXPECT_FALSE(mock->cameraInit);  // no main camera yet: tried again every frame

  auto* mainObject = engine::GameObject::Create("Main Camera");
  mainObject->tag = "MainCamera";
  auto* main = mainObject->AddComponent<engine::Camera>();
  main->cameraStack.push_back(main);  // stale entries go
  engine::test::RunFrames(1, 0.0);
  EXPECT_TRUE(mock->cameraInit);
  EXPECT_EQ(stage->renderType, engine::Camera::RenderType::Overlay);
  ASSERT_EQ(main->cameraStack.size(), 1u);
  EXPECT_EQ(main->cameraStack[0].get(), stage);

  int checks = 0;
  CoreHooks::checkStageCamera = [&] { ++checks; };
  engine::SceneManager::sceneLoaded().Raise(engine::World::ActiveScene(), engine::LoadSceneMode::Single);
  CoreHooks::checkStageCamera = nullptr;
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(mock->cameraInit);
}

TEST_F(MockMgrTest, TheDeveloperOperationsGoThroughTheHooks) {
  MockMgr* mock = Create();
  std::vector<std::string> calls;
  CoreHooks::sdkMock = [&](const std::string& name, const std::string& json) { calls.push_back(name + " " + json); };
  CoreHooks::releaseLiveRoom = [&] { calls.push_back("release"); };
  mock->SendGameBarrageNotify();
  mock->m_nextScene.clear();
  EXPECT_FALSE(mock->LoadLauncherLevel());
  CoreHooks::sdkMock = nullptr;
  CoreHooks::releaseLiveRoom = nullptr;
  EXPECT_EQ(calls, (std::vector<std::string>{
                       R"(onSendGameBarrageResponse {"text":"mock barrage","state":0,"type":1})", "release"}));
}

}  // namespace
}  // namespace XGame::testing
