// The live room's state frames in the battle: the streamer's frame and query built from a live
// stage (checked against the golden frame by python3's json), the forced and queued frame
// commands, the spawning of viewers' units, and the viewer's replay of relayed frames and of
// the ready answer, with the bad records of outside frames skipped one by one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TestSupport.h"
#include "engine/net/NetThread.h"
#include "engine/core/Time.h"
#include "shooter/battle/BattleResources.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/battle/team/Mover.h"
#include "shooter/battle/tests/BattleTestSupport.h"
#include "shooter/battle/tests/TemplateContent.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XEnv.h"
#include "shooter/live/XNetSocketMgr.h"
#include "tests/support/Peers.h"
#include "shooter/live/frame/XFrameCmds.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XBackPackageModel.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

using engine::GameObject;
using EnemyData = XServerData::FrameState::SceneData::EnemyData;

class FrameModelsTest : public testing::BattleTest {
 protected:
  void SetUp() override {
    content.SetUp();
    BattleTest::SetUp();
    content.ServeTemplates({
        {"Monsters/1001", R"({"name": "m1001", "components": [{"type": "XGame.Monster"}]})"},
        {"MiniBoss/2001", R"({"name": "mb2001", "components": [{"type": "XGame.Monster"}]})"},
        {"Bosses/3001", R"({"name": "b3001", "components": [{"type": "XGame.Enemy"}]})"},
        {"Props/HP", R"({"name": "bread", "components": [{"type": "XGame.Prop"}]})"},
    });
    Table<Config::leaders>("records { id: 1 max_hp: [0, 1000] team_interval: 1 }\n");
    Table<Config::settings>("records { id: 1 touch_delta: 0.5 }\n");
    Table<Config::item>(
        "records { id: 11 table_name: 'monsters' table_id: 1001 }\n"
        "records { id: 12 table_name: 'mini_bosses' table_id: 2001 }\n"
        "records { id: 13 table_name: 'bosses' table_id: 3001 }\n"
        "records { id: 14 table_name: 'gifts' table_id: 1 }\n");
    Table<Config::roles>("records { id: 3 } records { id: 4 }\n");
    Table<Config::scenes>("records { id: '1-1' } records { id: '1-2' }\n");
    GameMgr::ResetForTesting();
    StartBattleStore();
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameBehaviour::Clear();
    SceneMgr::ResetForTesting();
    XFrameModel::ResetForTesting();
    XWorldMgr::InstallHooks();
    savedDynamicId = XEnv::DynamicEnemyId;
    GameObject::Create("Battle")->AddComponent<BattleResources>();
    pvp = GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
    anchor.Init();
    viewer.Init();
    buffs.Init();
  }
  void TearDown() override {
    XEnv::DynamicEnemyId = savedDynamicId;
    XFrameModel::ResetForTesting();
    user.reset();
    SceneMgr::ResetForTesting();
    GameBehaviour::Clear();
    BattleTest::TearDown();
    content.TearDown();
  }

  void Viewer() {
    room.creator = 5;
    user = std::make_unique<XUserModel>();
    user->Init();
    user->UserId = 6;
  }
  // A living enemy of the stage with its identity.
  testing::TestMonster* Enemy(std::int32_t id, std::int64_t hp, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("enemy" + std::to_string(id));
    go->layer = kEnemy;
    go->transform().SetPosition(at);
    auto* sync = go->AddComponent<XEnemySync>();
    sync->id = id;
    sync->type = ESyncType::Monster;
    auto* m = go->AddComponent<testing::TestMonster>();
    m->curHP = hp;
    m->MaxHP = hp;
    return m;
  }
  Prop* Pickup(std::int32_t id, const glm::vec3& at = glm::vec3(0.0f)) {
    auto* go = GameObject::Create("prop" + std::to_string(id));
    go->transform().SetPosition(at);
    go->AddComponent<XPropSync>()->id = id;
    return go->AddComponent<Prop>();
  }
  Leader* Captain(const glm::vec3& at) {
    auto* go = GameObject::Create("Leader");
    go->layer = kLeader;
    go->transform().SetPosition(at);
    go->AddComponent<Mover>();
    auto* leader = go->AddComponent<Leader>();
    leader->Init(1);
    pvp->Leader = leader;
    return leader;
  }
  GameMgr* Session() {
    GameData::Chapter() = 0;  // no drops to set up
    GameMgr::StartNewGame(false, GameType::TiaoZhan_JiSha);
    GameData::Chapter() = 1;
    GameMgr* session = GameMgr::Ins();
    session->isInitTiaoZhanMonsters = true;
    return session;
  }
  // Names and values of the commands of the last frame sent.
  std::vector<std::string> Cmds() const {
    std::vector<std::string> out;
    for (const auto& cmd : anchor.LastFrame().f) {
      std::string text = cmd.c;
      for (const auto v : cmd.p.p2) text += " " + std::to_string(v);
      out.push_back(text);
    }
    return out;
  }
  // A relayed frame as the server's notice text carries it.
  void Notice(const std::string& payload) {
    NotifyFrameSync notice;
    ASSERT_TRUE(notice.Unpack(payload));
    viewer.OnResp(notice);
  }
  static void Frames(int n, double dt = 0.02) { engine::test::RunFrames(n, dt); }
  // Engine frames with the viewer's model updated in each, as the world does.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Frames(1);
      viewer.Update();
    }
  }
  static std::string Frame(int idx, const std::string& enemies, const std::string& extra = "") {
    return R"({"idx": )" + std::to_string(idx) + R"(, "f": {"s": {"e": {"a": 10000000}, "s": {"lv": 1, "w": 0,
           "wt": 0.5, "b": [], "t": 0, "pn": 0, "ql": 0, "id": 0, "p": [], "i": [)" + enemies +
           R"(], "o": []}, "c": {"hp": 900, "p": "4000:0:0", "r": []}}, "f": [)" + extra + "]}}";
  }

  testing::TemplateContent content;
  PVPMgr* pvp = nullptr;
  XAnchorFrameModel anchor;
  XPlayerFrameModel viewer;
  XBuffModel buffs;
  std::unique_ptr<XUserModel> user;
  std::int32_t savedDynamicId = 0;
};

// The frame of a live stage, its keys and order against the golden frame (python3 json), and
// positions and scales read back through the frame text.
TEST_F(FrameModelsTest, TheStreamersFrameFollowsTheGoldenFrameAndKeepsPositions) {
  Captain(glm::vec3(-1.23456f, 0.0f, 2.5f));
  auto* e = Enemy(30, 250, glm::vec3(3.0f, 0.5f, -7.25f));
  e->transform().SetLocalScale(glm::vec3(1.5f, 1.5f, 1.5f));
  e->Sync()->oid = 12;
  e->Sync()->parameter = 2;
  e->Sync()->cid = 1001;
  e->Sync()->pid = 77;
  Pickup(XEnv::PlayerGenPropId, glm::vec3(1, 0, 1));
  Pickup(XEnv::PlayerGenPropId + 1, glm::vec3(2, 0, 2))->Sync()->itemId = 14;
  XFrameModel::syncPropIds = {8, 9};
  anchor.AddRole(3);
  XFrameModel::Wave = 2;
  XFrameModel::NextWaveTime = 4.5f;
  XFrameModel::PMonsterNum = 1;
  XFrameModel::QueueLength = 6;
  XFrameModel::Theme(2);
  buffs.PushBuffs(EBuffType::ZhuFu, {QueryItem{}});
  buffs.Update(0.5f);
  ASSERT_FALSE(buffs.CurBuffData().empty());
  XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Enemy, XPlayerFrameCmd::EAction::Create, 5);

  anchor.Sync();
  const ReqFrameSync& frame = anchor.LastFrame();
  EXPECT_EQ(frame.fidx, engine::Time::frameCount() + 50100);
  const std::string text = frame.ToJson();
  EXPECT_NE(text.find(R"("p":"-1234:0:2500","r":[3]})"), std::string::npos) << text;
  // Only the prop above the viewers' range start is listed.
  EXPECT_EQ(frame.s.s.p.size(), 1u);
  EXPECT_EQ(frame.s.s.p[0].id, XEnv::PlayerGenPropId + 1);

  const auto dir = std::filesystem::temp_directory_path() / ("trevik-frame-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "frame.json") << text;
  const std::string golden = std::string(TREVIK_SOURCE_DIR) + "/shooter/battle/tests/data/frame_golden.json";
  const std::string check = std::string(TREVIK_SOURCE_DIR) + "/shooter/battle/tests/data/check_frame.py";
  const std::string cmd = std::string(TREVIK_PYTHON) + " " + check + " " + golden + " " + (dir / "frame.json").string();
  EXPECT_EQ(std::system(cmd.c_str()), 0) << text;
  std::filesystem::remove_all(dir);

  ReqFrameSync read;
  ASSERT_TRUE(read.Unpack(text));
  const EnemyData& enemy = read.s.s.i.at(0);
  EXPECT_EQ(enemy.Position(), glm::vec3(3.0f, 0.5f, -7.25f));
  EXPECT_EQ(enemy.LocalScale(), glm::vec3(1.5f));
  EXPECT_EQ(enemy.hp, 250);
  EXPECT_EQ(enemy.OriginId(), 12);
  EXPECT_EQ(read.s.c.Position(), glm::vec3(-1.234f, 0.0f, 2.5f));
  EXPECT_EQ(read.f.at(0).c, "p2");
}

TEST_F(FrameModelsTest, AnEnemyWithoutItsIdentityIsLeftOutOfTheFrame) {
  Enemy(30, 100);
  auto* bare = GameObject::Create("bare")->AddComponent<testing::TestMonster>();
  bare->curHP = 5;
  Frames(1);
  // The enemy base may have given the bare one an identity of its own: take it away.
  if (auto* sync = bare->gameObject()->GetComponent<XEnemySync>()) engine::World::DestroyImmediate(sync);
  anchor.Sync();
  EXPECT_EQ(anchor.LastFrame().s.s.i.size(), 1u);
  EXPECT_TRUE(log.Contains("enemy = null"));
}

// Frames and queries leave only from a running wave battle on the streamer's client, every
// 0.1 s of the clock, and the query asks for units only below the room's limits.
TEST_F(FrameModelsTest, TheStreamerSendsFramesAndQueriesOnlyWhileItsWaveBattleRuns) {
  Captain(glm::vec3(0.0f));
  anchor.Update();
  EXPECT_EQ(anchor.FramesSent(), 0);  // no session
  GameMgr* session = Session();
  session->isInitTiaoZhanMonsters = false;
  Frames(10, 0.05);
  anchor.Update();
  EXPECT_EQ(anchor.FramesSent(), 0);  // waves not set up (modes other than 2 and 3)
  session->isInitTiaoZhanMonsters = true;
  XAnchorFrameModel::EnableUpdate = false;
  anchor.Update();
  EXPECT_EQ(anchor.FramesSent(), 0);
  XAnchorFrameModel::EnableUpdate = true;

  struct Case {
    std::int32_t monsters, props, limitMonster, limitProp, wantMonsters, wantItems;
  } cases[] = {{0, 0, 2, 2, 1, 1}, {2, 1, 2, 2, 0, 1}, {1, 3, 2, 3, 1, 0}};
  // The pool lives for the process and hands out its oldest spare first: the spares that
  // earlier queries of the process left go, so that the one below is this query's.
  while (XQueryCmd::m_pool().SpareCount() > 0) XQueryCmd::New();
  std::int64_t sent = 0;
  for (const auto& c : cases) {
    XFrameModel::PMonsterNum = c.monsters;
    XFrameModel::PPropNum = c.props;
    room.limitMonster = c.limitMonster;
    room.limitProp = c.limitProp;
    Frames(1, 0.15);
    anchor.Update();
    EXPECT_EQ(anchor.FramesSent(), ++sent);
    anchor.Update();  // within 0.1 s: nothing more
    EXPECT_EQ(anchor.FramesSent(), sent);
    // The query command's pool hands back the command that went last, with its request.
    const auto cmd = XQueryCmd::New();
    ASSERT_TRUE(cmd->Req());
    const ReqQuery query = *cmd->Req();
    cmd->Recycle();
    EXPECT_EQ(query.monsters, c.wantMonsters);
    EXPECT_EQ(query.mapitems, c.wantItems);
    EXPECT_EQ(query.agilitys + query.attacks + query.damages, 3);
  }
  // Viewers never send.
  Viewer();
  Frames(1, 0.15);
  anchor.Update();
  EXPECT_EQ(anchor.FramesSent(), sent);
}

// Forced commands go at once in a frame of their own, with what was queued before them;
// the others wait for the next frame, in order. After the final portal the frame says wave 10.
TEST_F(FrameModelsTest, ForcedCommandsSendAFrameAtOnceOthersRideTheNextOne) {
  Captain(glm::vec3(0.0f));
  GameData::ChapterLv() = 3;
  XPlayerFrameCmd::Ins().Send(XPlayerFrameCmd::EType::Prop, XPlayerFrameCmd::EAction::Kill, 9);
  XEnemyShowFrameCmd::Ins().Send(XEnemyShowFrameCmd::EEnemyShow::Crit, 30, 77);
  EXPECT_EQ(anchor.FramesSent(), 0);
  XPlayerFrame2Cmd::Ins().Send(4, XPlayerFrame2Cmd::EAction::Damage, 10);
  EXPECT_EQ(anchor.FramesSent(), 0);
  XPlayerFrame2Cmd::Ins().Send(4, XPlayerFrame2Cmd::EAction::Kill, 10);
  EXPECT_EQ(anchor.FramesSent(), 1);
  EXPECT_EQ(Cmds(), (std::vector<std::string>{"p2 0 1 9", "e1 1 30 77", "p3 4 0 10", "p3 4 1 10"}));
  EXPECT_TRUE(anchor.m_cmds.empty());

  XAnchorFrameModel::UpdateWave(11);
  XPlayerFrame3Cmd::Ins().Send(XPlayerFrame3Cmd::EAction::Success, 0, XFrameModel::GetTotalWave());
  EXPECT_EQ(anchor.FramesSent(), 2);
  EXPECT_EQ(Cmds(), (std::vector<std::string>{"p4 0 0 30"}));
  EXPECT_EQ(anchor.LastFrame().s.s.w, 10);
  EXPECT_TRUE(log.Contains("UpdateWave 10"));
  XAnchorFrameModel::UpdateWave(0);
  EXPECT_EQ(XFrameModel::Wave, -1);

  anchor.UpdateChapterLv(4);
  anchor.AddProp(51);
  anchor.Sync();
  EXPECT_EQ(Cmds(), (std::vector<std::string>{"lv 4", "p2 0 1 51"}));
  EXPECT_EQ(anchor.LastFrame().s.s.o, (std::vector<std::int32_t>{51}));
  EXPECT_TRUE(log.Contains("chapter lv 4"));
}

// Queued viewer units spawn around the captain by their item's table, each with "p2".
TEST_F(FrameModelsTest, ViewerUnitsSpawnByTheirItemsTable) {
  Captain(glm::vec3(0.0f));
  Session();
  auto q = [](std::int32_t pid, std::int32_t id, std::int32_t item) {
    QueryItem i;
    i.pid = pid;
    i.id = id;
    i.itemid = item;
    return i;
  };
  anchor.AddItems({q(7, 100000001, 11), q(7, 100000002, 12), q(0, 100000003, 13), q(7, 100000004, 99),
                   q(7, 100000005, 14)},
                  {q(8, 200000001, 5)});
  Frames(1, 0.15);
  anchor.Update();
  for (const char* name : {"100000001", "100000002", "100000003", "200000001"}) {
    EXPECT_NE(GameObject::Find(name), nullptr) << name;
  }
  EXPECT_EQ(GameObject::Find("100000005"), nullptr);
  EXPECT_TRUE(log.Contains("the itemId 99 is invalid"));
  EXPECT_EQ(XFrameModel::PMonsterNum, 4);
  EXPECT_EQ(XFrameModel::PPropNum, 1);
  anchor.Sync();
  EXPECT_EQ(Cmds(), (std::vector<std::string>{"p2 1 0 100000001", "p2 1 0 100000002", "p2 1 0 100000003",
                                              "p2 1 0 100000004", "p2 1 0 100000005", "p2 0 0 200000001"}));
  EXPECT_TRUE(anchor.m_monsters.empty());
}

// A viewer applies each relayed frame once: commands to their handlers, the enemies it lacks
// created once, what the streamer no longer has killed, the captain steered every frame.
TEST_F(FrameModelsTest, TheViewerReplaysEachFrameOnce) {
  Viewer();
  Leader* captain = Captain(glm::vec3(0.0f));
  auto* kept = Enemy(30, 100);
  auto* gone = Enemy(31, 100);
  Step(1);
  Step(1);
  EXPECT_EQ(captain->GetMover()->moveDir, glm::vec3(0.0f));  // no frame yet: not steered

  const std::string e30 = R"({"id": 30, "cid": 0, "pid": 0, "oid": 0, "pa": 0, "t": 1, "p": "1000:0:0",
                              "s": "2000:2000:2000", "hp": 60})";
  const std::string lacked = R"({"id": 100000009, "cid": 0, "pid": 5, "oid": 0, "pa": 0, "t": 1,
                                 "p": "0:0:0", "s": "1000:1000:1000", "hp": 10})";
  Notice(Frame(7, e30 + "," + lacked, R"({"c": "e1", "p": {"p1": [], "p2": [0, 30, 40]}},
                                          {"c": "zz", "p": {"p1": [], "p2": []}})"));
  Step(1);
  EXPECT_EQ(kept->CurHP(), 60);
  EXPECT_EQ(kept->transform().localScale(), glm::vec3(2.0f));
  EXPECT_EQ(kept->transform().position(), glm::vec3(0.0f));  // a regular frame places nothing
  EXPECT_EQ(kept->shown, (std::vector<std::string>{"damage 40"}));
  EXPECT_TRUE(log.Contains("the FrameCmd zz don't impl"));
  EXPECT_EQ(gone->CurHP(), 0);
  EXPECT_EQ(log.CountContaining("create Monster 100000009"), 1u);  // cid 0: nothing made
  EXPECT_TRUE(XFrameModel::m_createInfo.contains(100000009));
  EXPECT_EQ(captain->CurHP(), 900);
  ASSERT_NE(viewer.GetEnemyData(30), nullptr);
  EXPECT_EQ(viewer.GetEnemyData(30)->hp, 60);
  EXPECT_EQ(viewer.GetEnemyData(99), nullptr);
  EXPECT_NE(captain->GetMover()->moveDir, glm::vec3(0.0f));

  // The same idx again: nothing runs twice; the captain is still steered.
  Step(3);
  EXPECT_EQ(kept->shown.size(), 1u);
  EXPECT_EQ(log.CountContaining("create Monster 100000009"), 1u);
  captain->transform().SetPosition(glm::vec3(3.5f, 0.0f, 0.0f));
  Step(1);
  EXPECT_EQ(captain->GetMover()->moveDir, glm::vec3(0.0f));  // within 1 of the target
}

// A relayed frame from outside: at most the row limit of its enemies is kept and made (of 400),
// and a counter it does not carry, or a wave outside -1 to 10, leaves the counter as it was.
TEST_F(FrameModelsTest, ARelayedFrameKeepsTheRowLimitAndOnlyTheCountersItCarries) {
  Viewer();
  Captain(glm::vec3(0.0f));
  Step(1);
  std::string enemies;
  for (int i = 0; i < 400; ++i) {
    if (i > 0) enemies += ",";
    enemies += R"({"id": )" + std::to_string(100000001 + i) +
               R"(, "cid": 1001, "pid": 0, "oid": 0, "pa": 0, "t": 1, "p": "0:0:0", "s": "1000:1000:1000", "hp": 10})";
  }
  std::string frame = Frame(3, enemies);
  frame.replace(frame.find(R"("w": 0)"), 6, R"("w": 2)");
  Notice(frame);
  Step(1);
  EXPECT_EQ(XFrameModel::m_createInfo.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(viewer.m_frame->f.s.s.i.size(), engine::RowLimit::kListRows);
  EXPECT_TRUE(log.Contains("<live> the state frame: the enemies: 400 entries, the first 100 shown"));
  EXPECT_EQ(XFrameModel::Wave, 2);
  EXPECT_EQ(XFrameModel::QueueLength, 0);

  std::string past = Frame(4, "");
  past.replace(past.find(R"("w": 0)"), 6, R"("w": 2147483647)");
  past.replace(past.find(R"("ql": 0)"), 7, R"("ql": -4)");
  Notice(past);
  Step(1);
  EXPECT_EQ(XFrameModel::Wave, 2);
  EXPECT_EQ(XFrameModel::QueueLength, 0);
  EXPECT_TRUE(log.Contains("the state frame's wave 2147483647 is outside -1 to 10: the wave stays 2"));
  std::string lacking = Frame(5, "");
  for (const std::string member : {R"("w": 0,)", R"("t": 0, )", R"("ql": 0, )"}) {
    lacking.erase(lacking.find(member), member.size());
  }
  XFrameModel::QueueLength = 3;
  Notice(lacking);
  Step(1);
  EXPECT_EQ(XFrameModel::Wave, 2);
  EXPECT_EQ(XFrameModel::QueueLength, 3);
}

// The ready answer: nothing to join at idx 0; otherwise its state waits for the next update and
// places enemies; the dynamic id and the team come from it (known chicks only), and a level
// above the local one moves the viewer on once (not past the chapter's levels).
TEST_F(FrameModelsTest, TheReadyAnswerIsAppliedOnceAtTheNextUpdate) {
  Viewer();
  Captain(glm::vec3(0.0f));
  XFrameModel::Wave = 3;
  RespGameReady none;
  viewer.XFrameModel::OnResp(none);
  EXPECT_EQ(XFrameModel::Wave, -1);
  EXPECT_EQ(XFrameModel::ReadyFrameState, nullptr);

  auto* e = Enemy(30, 100);
  std::vector<std::string> scenes;
  auto sub = MainContainer::Instance().Bus().Subscribe<ChangeNextSceneEvent>(
      [&](const ChangeNextSceneEvent& ev) { scenes.push_back(ev.nextScene); });
  CoreHooks::scenePath = [](std::int32_t chapter, std::int32_t level, bool) {
    return std::make_pair(std::to_string(chapter) + "-" + std::to_string(level), std::string("env"));
  };
  XEnv::DynamicEnemyId = 10000003;
  RespGameReady ready;
  ASSERT_TRUE(ready.Unpack(R"({"idx": 4, "s": {"e": {"a": 10000020}, "s": {"lv": 2, "w": 1, "wt": 3.5, "b": [],
      "t": 1, "pn": -2, "ql": 5, "id": 0, "p": [], "o": [8],
      "i": [{"id": 30, "t": 1, "p": "5000:0:-1000", "s": "1000:1000:1000", "hp": 40}]},
      "c": {"hp": 800, "p": "1000:0:1000", "r": [3, 66, 4]}}})"));
  viewer.XFrameModel::OnResp(ready);
  EXPECT_EQ(XFrameModel::Wave, 1);
  EXPECT_EQ(XFrameModel::PMonsterNum, 0);
  EXPECT_EQ(XFrameModel::QueueLength, 5);
  EXPECT_EQ(XEnv::DynamicEnemyId, 10000020);
  EXPECT_EQ(GameData::Roles(), (std::vector<int>{3, 4}));
  EXPECT_TRUE(log.Contains("the frame's chick 66 has no roles row"));
  EXPECT_EQ(XFrameModel::LeaderPos(), glm::vec3(1.0f, 0.0f, 1.0f));
  EXPECT_EQ(e->CurHP(), 100);  // not yet
  Step(1);
  EXPECT_EQ(e->CurHP(), 40);
  EXPECT_EQ(e->transform().position(), glm::vec3(5.0f, 0.0f, -1.0f));
  EXPECT_EQ(XFrameModel::ReadyFrameState, nullptr);
  EXPECT_EQ(GameData::ChapterLv(), 2);
  EXPECT_EQ(scenes, (std::vector<std::string>{"1-2"}));

  // Regular frames: the same level moves nothing, a level past the chapter's two is refused.
  Notice(Frame(5, ""));
  Step(1);
  std::string past = Frame(6, "");
  past.replace(past.find(R"("lv": 1)"), 7, R"("lv": 3)");
  Notice(past);
  Step(1);
  EXPECT_EQ(GameData::ChapterLv(), 2);
  EXPECT_EQ(scenes.size(), 1u);
  EXPECT_TRUE(log.Contains("the frame's level 3 is past the chapter's 2 levels"));
  CoreHooks::scenePath = nullptr;
}

// Outside frames: each bad record or command is skipped with one error line, the rest is
// applied, and nothing that an unreadable record may name is killed.
TEST_F(FrameModelsTest, BadRecordsOfARelayedFrameAreSkippedOneByOne) {
  Viewer();
  Captain(glm::vec3(0.0f));
  auto* a = Enemy(30, 100);
  auto* b = Enemy(31, 100);
  auto* c = Enemy(32, 100);
  Step(1);
  // Error lines from here on, the captain's missing sounds aside.
  const std::size_t from = log.lines.size();
  auto errors = [&] {
    std::size_t n = 0;
    for (std::size_t i = from; i < log.lines.size(); ++i) {
      const auto& line = log.lines[i];
      n += line.type == engine::LogType::Error && line.text.find("LoadAsset") == std::string::npos;
    }
    return n;
  };
  Notice(Frame(3,
               R"({"id": 30, "t": 1, "p": "1000:0", "s": "1000:1000:1000", "hp": 5},
                  {"id": 31, "t": 1, "p": "0:0:0", "s": "1000:1000:1000", "hp": "abc"},
                  {"id": 32, "t": 1, "p": "0:0:0", "s": "1000:1000:1000", "hp": 7},
                  {"id": 100000050, "t": 9, "p": "0:0:0", "s": "1000:1000:1000", "hp": 7})",
               R"({"c": "e1", "p": {"p1": [], "p2": [0, 32]}})"));
  Step(1);
  EXPECT_EQ(a->CurHP(), 100);  // two-part position: skipped
  EXPECT_EQ(b->CurHP(), 100);  // hp not a number: skipped, not killed
  EXPECT_EQ(c->CurHP(), 7);    // the rest applied
  EXPECT_TRUE(c->shown.empty());
  EXPECT_EQ(errors(), 3u);  // position, hp, kind
  EXPECT_TRUE(log.Contains("unknown kind 9"));

  // A frame without its captain part: the scene is still applied.
  Notice(R"({"idx": 4, "f": {"s": {"e": {"a": 1}, "s": {"lv": 1, "w": 2, "wt": 0, "b": [], "t": 0, "pn": 0,
           "ql": 0, "id": 0, "p": [], "i": [{"id": 32, "t": 1, "p": "0:0:0", "s": "1000:1000:1000", "hp": 6}],
           "o": []}, "x": 1}, "f": []}})");
  Step(1);
  EXPECT_EQ(c->CurHP(), 6);
  EXPECT_EQ(XFrameModel::Wave, 2);
  EXPECT_TRUE(log.Contains("the state frame has no part \"c\""));
}

}  // namespace
}  // namespace XGame

namespace XGame {
namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;

// The live-room world over a real socket to the live-room peer.
class LiveWorldTest : public FrameModelsTest {
 protected:
  static void TearDownTestSuite() { engine::NetThread::Stop(); }
  void SetUp() override {
    FrameModelsTest::SetUp();
    XConfig::SocketID = 0;
    port = peer.Expect("listening").value().value("port", 0);
    ::setenv("TREVIK_LIVEROOM_SOCKET", ("127.0.0.1:" + std::to_string(port)).c_str(), 1);
  }
  void TearDown() override {
    engine::World::DestroyAll();
    engine::test::RunFrames(1);
    ::unsetenv("TREVIK_LIVEROOM_SOCKET");
    FrameModelsTest::TearDown();
  }
  // The world with its socket manager, its user `userId` in a room that `creator` made.
  XWorldMgr* World(std::int32_t userId, std::int32_t creator) {
    auto* go = GameObject::Create("World");
    socket = go->AddComponent<XNetSocketMgr>();
    auto* world = go->AddComponent<XWorldMgr>();
    world->userModel->UserId = userId;
    world->gameModel->CreatorId_ = creator;
    return world;
  }
  void Connect() {
    auto connect = socket->StartCoroutine(socket->IConnect());
    ASSERT_TRUE(FramesUntil([&] { return connect.IsFinished(); }));
    ASSERT_TRUE(socket->Connected());
    ASSERT_TRUE(peer.Expect("connection"));
  }
  // Frames of 0.05 s, each before `done` is asked, until it holds.
  static bool FramesUntil(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      engine::test::RunFrames(1, 0.05);
      return done();
    });
  }
  // The next client frame of `event` the peer saw.
  std::optional<json> Next(const std::string& event) {
    for (;;) {
      std::optional<json> frame;
      if (!FramesUntil([&] { return (frame = peer.Expect("frame", 20ms)).has_value(); })) return std::nullopt;
      if ((*frame)["event"] == event) return frame;
    }
  }
  void Do(const json& command) {
    const auto done = peer.Do(command);
    ASSERT_TRUE(done);
    ASSERT_FALSE(done->contains("error")) << done->dump();
  }

  testing::FakeUi ui;
  trevik::test::EventPeer peer{"liveroom_server.js"};
  int port = 0;
  XNetSocketMgr* socket = nullptr;
};

// A battle that starts switches the streamer's state frames on only in a live room.
TEST_F(FrameModelsTest, ABattleStartOutsideALiveRoomLeavesTheStreamersFramesAlone) {
  XAnchorFrameModel::EnableUpdate = false;
  Frames(1);  // the scene controller starts
  EXPECT_FALSE(XAnchorFrameModel::EnableUpdate);
}

TEST_F(LiveWorldTest, ABattleStartInALiveRoomSwitchesTheStreamersFramesOn) {
  World(5, 5);
  XAnchorFrameModel::EnableUpdate = false;  // after the captain's death in the last battle
  Frames(1);                                // the scene controller starts
  EXPECT_TRUE(XAnchorFrameModel::EnableUpdate);
}

// The world's twelve notices, in order; "board" 11 back to the launcher, 12 a tip; the
// release in its steps, leaving nothing behind.
TEST_F(LiveWorldTest, TheWorldRegistersItsNoticesAndReleasesInOrder) {
  XWorldMgr* world = World(6, 5);
  Frames(1);
  std::vector<std::string> registered;
  for (const auto& line : log.lines) {
    if (line.text.starts_with("Register the cmd ")) registered.push_back(line.text.substr(17));
  }
  EXPECT_EQ(registered, (std::vector<std::string>{"pkgame.result", "f", "pkgame.changerule", "pkgame.destroydesk",
                                                  "pkgame.watchquit", "board", "tips", "barrage", "pkgame.startgame",
                                                  "pkgame.offline", "pkgame.online", "cast.user.update"}));
  EXPECT_EQ(&LiveHooks::Room(), static_cast<IRoomModelHook*>(world->gameModel.get()));
  world->gameModel->ScenePaths = {"a", "b"};
  EXPECT_EQ(world->gameModel->GetScenePath(1), "a");
  EXPECT_EQ(world->gameModel->GetScenePath(3), "");
  EXPECT_TRUE(log.Contains("the chapter lv [3] path = null"));

  Connect();
  Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", "board"}, {"payload", {{"code", 12}}}}}}}}});
  ASSERT_TRUE(FramesUntil([&] { return !ui.tips.empty(); }));
  EXPECT_EQ(ui.tips.back().text, "12");
  Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", "board"}, {"payload", {{"code", 11}}}}}}}}});
  ASSERT_TRUE(FramesUntil([&] { return ui.backToLauncher > 0; }));

  XFrameModel::syncPropIds = {3};
  XFrameModel::PMonsterNum = 2;
  log.lines.clear();
  XWorldMgr::ReleaseWorld();
  std::vector<std::string> steps;
  for (const auto& line : log.lines) {
    if (line.text.starts_with("release world")) steps.push_back(line.text);
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"release world1", "release world1-1", "release world1-2", "release world2",
                                             "release world3", "release world4", "release world5", "release world6"}));
  EXPECT_EQ(XWorldMgr::Ins(), nullptr);
  EXPECT_TRUE(XFrameModel::syncPropIds.empty());
  EXPECT_EQ(XFrameModel::PMonsterNum, 0);
}

// The streamer's frames reach the server; a scripted answer to "q" spawns a monster, which the
// next frame lists with its "p2".
TEST_F(LiveWorldTest, TheStreamersFramesAndQueriesRoundTripThroughTheServer) {
  Do({{"cmd", "script"}, {"clear", true},
      {"answers", {{"q", {{"payload", {{"ques", {{"monsters", {{{"pid", 7}, {"id", 100000001}, {"itemid", 11}}}},
                                                  {"mapitems", json::array()}, {"agilitys", json::array()},
                                                  {"attacks", json::array()}, {"damages", json::array()}}},
                                        {"length", 3}}}}}}}});
  World(5, 5);
  Captain(glm::vec3(1.0f, 0.0f, 2.0f));
  Session();
  Connect();
  const auto first = Next("f");
  ASSERT_TRUE(first);
  const json frame = json::parse((*first)["payload"].get<std::string>());
  EXPECT_EQ(frame["s"]["c"]["p"], "1000:0:2000");
  ASSERT_TRUE(FramesUntil([] { return GameObject::Find("100000001") != nullptr; }));
  Do({{"cmd", "script"}, {"clear", true}, {"answers", json::object()}});
  EXPECT_EQ(XFrameModel::QueueLength, 3);
  EXPECT_TRUE(log.Contains("Ques "));
  bool listed = false;
  for (int i = 0; i < 20 && !listed; ++i) {
    const auto next = Next("f");
    ASSERT_TRUE(next);
    for (const auto& cmd : (*next)["cmds"]) listed = listed || cmd.dump().find("100000001") != std::string::npos;
  }
  EXPECT_TRUE(listed);
}

// A viewer's client replays a recorded notice stream: each frame once, its "e1" on the copy.
TEST_F(LiveWorldTest, AViewerReplaysARecordedNoticeStream) {
  World(6, 5);
  Captain(glm::vec3(0.0f));
  auto* e = Enemy(30, 100);
  Connect();
  const json frame = json::parse(Frame(9, R"({"id": 30, "t": 1, "p": "0:0:0", "s": "1000:1000:1000", "hp": 55})",
                                       R"({"c": "e1", "p": {"p1": [], "p2": [1, 30, 12]}})"));
  for (int i = 0; i < 2; ++i) {
    Do({{"cmd", "send"}, {"messages", {{{"json", {{"id", 0}, {"event", "f"}, {"payload", frame}}}}}}});
  }
  ASSERT_TRUE(FramesUntil([&] { return e->CurHP() == 55; }));
  Frames(5);
  EXPECT_EQ(e->shown, (std::vector<std::string>{"crit 12"}));
}

// The room's lists from the stream keep the row limit: a result with 5000 entries in each
// ranking and a state with 5000 scene paths keep 100 of each.
TEST(LiveRoomLists, TheRankingsAndScenePathsKeepTheRowLimit) {
  nlohmann::json rank = {{"id", 7}, {"rank", 1}, {"val", 3}};
  nlohmann::json result = {{"ranks", {{"damage", nlohmann::json::array()}, {"gift", nlohmann::json::array()},
                                       {"barrage", nlohmann::json::array()}}}};
  nlohmann::json state = {{"paths", nlohmann::json::array()}};
  for (int i = 0; i < 5000; ++i) {
    for (const char* list : {"damage", "gift", "barrage"}) result["ranks"][list].push_back(rank);
    state["paths"].push_back("scene" + std::to_string(i));
  }
  XServerData::Result read;
  records::ReadRecord(read, result);
  ASSERT_EQ(read.ranks.damage.size(), 5000u);  // what the stream carried
  XServerData::State states;
  records::ReadRecord(states, state);
  engine::test::LogCapture log;
  XGameModel room;
  room.OnResult(read);
  room.OnState(states);
  for (const auto* list : {&room.Damage, &room.Gift, &room.Barrage}) EXPECT_EQ(list->size(), engine::RowLimit::kListRows);
  EXPECT_EQ(room.ScenePaths.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(room.ScenePaths.back(), "scene99");
  EXPECT_TRUE(log.Contains("<live> the gift ranking: 5000 entries, the first 100 shown"));
}

}  // namespace
}  // namespace XGame
