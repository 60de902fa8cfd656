// The battle's questions and answers: which window the HUD manager opens for each moment of
// the battle and with which offer, what each answer tells the battle, and the buff and chick
// choice windows themselves (recommendation, redraw ads, the held pick, the first-chapter hand).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Numbers.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/props/Interactable.h"
#include "shooter/battle/props/LevelObjects.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BlackBoxWindow.h"
#include "shooter/ui/battle/ChooseWindows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/LucyDrawWindow.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

using AdResult = UIHelper::EAdCallbackType;

// A scene character reduced to its type and a record of the answers it was finished with. The HUD
// manager keeps its address after the publish (the tests compare mCommonNpc with it), so an
// instance has to live until the manager has acted on the answer.
class FakeNpc : public IInteractableObject {
 public:
  explicit FakeNpc(InteractableObjectType t) : type(t) {}
  InteractableObjectType InteractType() const override { return type; }
  // Appends instead of overwriting, so a character that is finished twice shows two entries.
  void FinishInteract(std::int32_t answer) override { answers.push_back(answer); }
  InteractableObjectType type;
  std::vector<std::int32_t> answers;
};

// Shared ground of the tests: small config tables, four owned chicks, and one ordered log, calls,
// which the bound neighbours, the battle's signals and the bus subscriptions write to. Because
// they share it, comparing calls with a list checks the order across these sources as well as the
// content. A test calls Listen to bring in the HUD manager, or skips it to look at a window alone.
class BattleChoicesTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The manager is a single instance that outlives a test; the reset drops offers, counters and
    // drawn events that an earlier test left in it.
    GamePlayUIMgr::ResetForTesting();
    // A fixed seed makes the draws repeat from run to run. The tests still avoid naming a drawn id
    // unless the tables leave just one candidate.
    Random::Seed(7);
    Package("Battle");
    Package("Common");
    // The tests lean on these numbers: 500 is the level-up delay in milliseconds, chapter 3 is the
    // first without recommendation marks, and 2 is the highest bond level a chick item shows.
    Rows<Config::lua>({"id: 1 DelayLevelUp: 500 close_chicken_tip_lv: 3 max_yoke_lv: 2"});
    // Bonds open once curLevelIndex reaches 2, so the set-up's 1 leads to ChooseChickenWindow2 and
    // a test that sets 2 gets ChooseChickenWindow.
    Rows<Config::unlock_sys>({"id: 9 unlock_condition: 2"});
    // Chapter 1: every offer and ad on; chapter 2: none; chapter 3: past the tips.
    Rows<Config::level_config>(
        {"chapter: 1 play_type: 1 max_level: 5 tianshi_ad_type: 2 free_chicken_max: 2 tianshi_buff_condition: 50 "
         "first_chicken_ad: 1 event_max_time: 2 refresh_chicken_ad: 1 refresh_buff_ad: 1 "
         "event_question_id: [31, 32, 33] recommend_chickens: [0, 0, 0, 0, 0, 0, 0, 0, 3] "
         "recommend_chickens_condition: [0, 0, 0, 0, 0, 0, 0, 0, 2]",
         "chapter: 2 play_type: 1 max_level: 5", "chapter: 3 play_type: 1 max_level: 5 refresh_buff_ad: 1"});
    // Stage ids are chapter and level. In 1-1 the event rate of 1 makes a draw certain, 1-2 offers
    // the extra chick outright and 1-3 offers it while paid extras remain. There is no 1-5
    // although chapter 1 has five levels, which the black box test relies on.
    Rows<Config::scenes>({R"(id: "1-1" special_event_rate: 1)", R"(id: "1-2" jiuxiaoji: 2)",
                          R"(id: "1-3" jiuxiaoji: 4)", R"(id: "1-4")", R"(id: "0-1")", R"(id: "2-1")",
                          R"(id: "3-1")"});
    // Five buffs against offers of three: a redraw that leaves out 1001 to 1003 has just 1004 and
    // 1005 to choose from, so its result can be checked without knowing the random numbers.
    Rows<Config::buffs>({R"(id: 1001 name: "b1" buff_des: "d1" icon_id: 11)", R"(id: 1002 name: "b2" buff_des: "d2" icon_id: 12)",
                         R"(id: 1003 name: "b3" buff_des: "d3" icon_id: 13)", R"(id: 1004 name: "b4" buff_des: "d4" icon_id: 14 quality: 1005)",
                         R"(id: 1005 name: "b5" buff_des: "d5" icon_id: 15)"});
    // The quiz's questions and the skill the battle's items give.
    Rows<Config::event_question>({"id: 31 right_index: 1", "id: 32 right_index: 2", "id: 33 right_index: 1"});
    // Id 4 is the skill that the special skill window is opened with below.
    Rows<Config::teji>({"id: 4 effect_second: 5"});
    // The number of max_hp entries sets how many levels a chick has in battle. Chicks 2, 5 and 8
    // have three, and the bond window test shows level 2 as the last of them.
    Rows<Config::roles>({"id: 2 max_hp: [1, 2, 3]", "id: 5 max_hp: [1, 2, 3]", "id: 8 max_hp: [1, 2, 3]", "id: 9 max_hp: [1]"});
    Rows<Config::roles_quality>({R"(quality: 1 max_level: 10 quality_color: "10;20;30")"});
    // Chick 8 gets its own description and first bond text, so a test can tell them from the
    // generic ones that the loops below fill in.
    std::vector<std::pair<std::string, std::string>> texts{
        {"b1", "Rage"}, {"b2", "Guard"}, {"d1", "More damage"}, {"chicken_des8", "Chick eight"},
        {"chicken_yoke8_1", "Bond eight"}, {"choose_chicken_guide_tips", "Pick one"},
        {"black_box_des", "Pick a card"}, {"black_box_btn_text", "Leave"}, {"today_remaining_times", "{0} left"}};
    // These texts equal their own keys, which is enough for windows whose wording no test
    // compares.
    for (const char* key : {"b3", "b4", "b5", "d2", "d3", "d4", "d5"}) texts.emplace_back(key, key);
    // The texts of the further question windows.
    for (const char* key : {"free_chicken_btn_text", "free_chick_des1", "free_chick_des2", "free_chick_des3",
                            "free_chick_des4", "free_chick_des5", "extra_chicken_title", "extra_chicken_btn_text",
                            "extra_chicken_ad_btn_text", "event_answer_wrong", "add_life_des", "add_life_btn1_text",
                            "add_life_btn2_text", "special_skill_ad_btn_text", "special_skill_ad_btn_text2"}) {
      texts.emplace_back(key, key);
    }
    // Names and bond texts for the four owned chicks. Chick 8's description and level 1 bond text
    // are skipped because the list above already has them; its level 2 text is the generic "yoke".
    for (const int c : {2, 5, 8, 9}) {
      texts.emplace_back("chicken_name" + std::to_string(c) + "_1", "Chick " + std::to_string(c));
      if (c != 8) texts.emplace_back("chicken_des" + std::to_string(c), "About " + std::to_string(c));
      for (const int n : {1, 2}) {
        if (c != 8 || n != 1) texts.emplace_back("chicken_yoke" + std::to_string(c) + "_" + std::to_string(n), "yoke");
      }
    }
    Texts("English", texts);
    // The container takes ownership of the model; the fixture keeps a plain pointer for changing
    // it in the tests.
    user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    user->curLevelIndex = 1;  // bonds locked
    user->chickenIds = {2, 5, 8, 9};
    for (const int id : {2, 5, 8, 9}) Member(id, 1, 1);
    // Chapter, level and squad are static game data, so they are set here for each test instead of
    // being left as the previous test had them.
    GameData::Chapter() = 1;
    GameData::ChapterLv() = 1;
    GameData::Roles() = {};

    // Reads hp at the moment of the call, so a test can change the captain's health after the
    // binding by assigning the member. While hp is empty there is no captain.
    UiNeighbours::leaderHp.Bind([this]() -> std::optional<std::pair<std::int64_t, std::int64_t>> { return hp; });
    UiNeighbours::stopLeader.Bind([this](bool s) { calls.push_back(std::string("stopLeader ") + (s ? "true" : "false")); });
    UiNeighbours::setLeaderHp.Bind([this](std::int64_t v) { calls.push_back("setLeaderHp " + std::to_string(v)); });
    UiNeighbours::addBuff.Bind([this](std::int32_t id) { calls.push_back("addBuff " + std::to_string(id)); });
    UiNeighbours::saveBuffs.Bind([this] { calls.push_back("saveBuffs"); });
    UiNeighbours::pickRole.Bind([this](std::int32_t id, std::int32_t n) {
      calls.push_back("pickRole " + std::to_string(id) + " " + std::to_string(n));
    });
    // The duration is cut to a whole number for the log, so 30.0 seconds reads "30".
    UiNeighbours::addSpecialSkill.Bind([this](std::int32_t id, float d, bool timer) {
      calls.push_back("addSpecialSkill " + std::to_string(id) + " " + std::to_string(static_cast<int>(d)) +
                      (timer ? " true" : " false"));
    });
    UiNeighbours::specialEventFx.Bind([this](bool show) { calls.push_back(std::string("fx ") + (show ? "on" : "off")); });
    // The connections go into battle so that TearDown can drop them together; their callbacks hold
    // this and must not run once the fixture is gone.
    battle.push_back(GameMgr::OnLevelUpOk.Connect([this] { calls.push_back("OnLevelUpOk"); }));
    battle.push_back(GameMgr::XiaoJiOkEvent.Connect([this] { calls.push_back("XiaoJiOkEvent"); }));
    // The draw's end reaches the battle through the screens' slot.
    UiNeighbours::specialDrawDone.Bind([this] { calls.push_back("OnSpecialDrawOk"); });
    battle.push_back(GameMgr::OnChooseXiaoJiOk.Connect([this](std::int32_t id, std::int32_t n) {
      calls.push_back("OnChooseXiaoJiOk " + std::to_string(id) + " " + std::to_string(n));
    }));
    // Keeps the whole event in answers for its fields and a short line in calls for its place in
    // the order. The line holds the event type as a number and the choice, so "answer 0 1" is a
    // ChooseBuff of the second item.
    battle.push_back(MainContainer::Instance().Bus().Subscribe<BattleUIEvent>([this](BattleUIEvent& e) {
      answers.push_back(e);
      calls.push_back("answer " + std::to_string(static_cast<int>(e.eventType)) + " " + std::to_string(e.chooseId));
    }));
    // Subscribed before Listen adds the manager, and the expected lists count on it: the "refresh"
    // line comes ahead of what the manager does in response.
    battle.push_back(MainContainer::Instance().Bus().Subscribe<RefreshChooseItem>(
        [this](RefreshChooseItem& e) { calls.push_back("refresh " + std::to_string(e.type)); }));
  }
  void TearDown() override {
    // Goes first, so that resetting the manager and closing the screens cannot write to the log
    // through callbacks of a fixture that is being taken down.
    battle.clear();
    GamePlayUIMgr::ResetForTesting();
    // The time scale is global and many tests end with a window holding it at 0; left there, the
    // next test would start with its time standing still.
    engine::Time::SetTimeScale(1.0);
    ScreenTest::TearDown();
  }
  // Writes an owned chick straight into the member table. A second call for the same id replaces
  // the entry, which is how tests raise the levels that SetUp gave.
  static void Member(int id, int quality, int level) {
    ExMember m;
    m.CfgId = id;
    m.Quality = quality;
    m.Lv = level;
    m.Owned = true;
    GameData::AllMember()[id] = m;
  }
  GamePlayUIMgr& M() { return *GamePlayUIMgr::Instance(); }
  // The HUD manager listening, as at a level start, with no record of the set-up.
  void Listen() {
    // Without this call the manager does not react to the bus or the battle's signals. The tests
    // of single windows leave it out, so a pick there ends at the published answer and no buff is
    // added.
    M().AddListeners();
    calls.clear();
  }
  // Gives the data a window was opened with, or null in three cases: the window does not exist, it
  // is not showing, or it was opened with another type than D. One null check therefore covers all
  // three. The pointer leads into the window's own mData, so fetch it anew after a reopen.
  template <class T, class D>
  const D* OpenData() {
    T* window = WindowMgr::Instance().GetWindow<T>();
    if (!window || !window->isShowing()) return nullptr;
    return std::any_cast<D>(&window->mData);
  }
  // Also returns a window that exists but is hidden, unlike OpenData. A null here means that it
  // was not created at all.
  template <class T>
  T* Window() {
    return WindowMgr::Instance().GetWindow<T>();
  }
  // Publishes an answer the way a window would, without opening one. The event's fields carry
  // different things by type: value travels in lucyItemType, which for a special event is the
  // health to set, and tipId is the duration for a special skill.
  void Answer(EBattleUIEvent type, int chooseId, bool isOver = true, std::int64_t value = 0, int tipId = 0) {
    BattleUIEvent e;
    e.eventType = type;
    e.chooseId = chooseId;
    e.isOver = isOver;
    e.lucyItemType = value;
    e.tipId = tipId;
    MainContainer::Instance().Bus().Publish(e);
  }
  // Items are named from 1 while answers count from 0, so a tap on Item2 is sent as choice 1. The
  // result is null if the child is missing or is not a component.
  ui::Component* Item(ui::Window* w, int n) { return dynamic_cast<ui::Component*>(Child(w->contentPane(), "Item" + std::to_string(n))); }

  UserDataModel* user = nullptr;
  // The captain's current and maximum health; empty stands for no captain.
  std::optional<std::pair<std::int64_t, std::int64_t>> hp;
  std::vector<BattleUIEvent> answers;
  std::vector<engine::Connection> battle;
};

// --- Questions

TEST_F(BattleChoicesTest, ALevelUpWaitsItsDelayInRealTimeThenStopsTheBattleAndOffersThreeBuffs) {
  Listen();
  engine::Time::SetTimeScale(0.0);  // real time passes while the battle stands
  GameMgr::OnLevelUp.Raise({1001, 1002, 1003});
  // Fourteen frames at 30 a second stay just under the 0.5 s delay, and the two frames further
  // down bring the wait to 0.53 s.
  Frame(14);  // 0.47 s
  EXPECT_EQ(Window<Choose3BuffWindow>(), nullptr);
  // Back to 1 before the window opens, so that the 0 checked below can come only from the manager
  // stopping the battle.
  engine::Time::SetTimeScale(1.0);
  Frame(2);
  const auto* data = OpenData<Choose3BuffWindow, Choose3BuffWindowData>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->buffIds, (std::vector<std::int32_t>{1001, 1002, 1003}));
  EXPECT_FALSE(data->hasRefresh);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  // The manager remembers the offer because an answer brings back just a position in it; the ids
  // must match what the window shows or the wrong buff would be added.
  EXPECT_EQ(M().mBuffIds, data->buffIds);
}

TEST_F(BattleChoicesTest, AChickOfferOpensTheBondWindowOnlyOnceBondsAreUnlocked) {
  Listen();
  GameMgr::OnChooseXiaoJi.Raise({5, 8});
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // parameters.
  ASSERT_NE((OpenData<ChooseChickenWindow2, ChooseChickenWindowData>()), nullptr);
  EXPECT_EQ(Window<ChooseChickenWindow>(), nullptr);
  Window<ChooseChickenWindow2>()->HideImmediately();
  // Reaches the unlock condition of 2, so the same signal now leads to the other window.
  user->curLevelIndex = 2;
  GameMgr::OnChooseXiaoJi.Raise({2});
  const auto* data = OpenData<ChooseChickenWindow, ChooseChickenWindowData>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->buffIds, std::vector<std::int32_t>{2});
  EXPECT_FALSE(data->hasRefresh);
}

TEST_F(BattleChoicesTest, TheAngelGivesAFreeChickAboveItsHealthThresholdElseItsTwoBuffs) {
  struct Case {
    const char* name;
    // The maximum is fixed at 100 below, so the number reads as a percentage against the chapter's
    // condition of 50. The comparison is strict: 51 passes and 50 does not.
    std::int64_t hp;
    // Free chicks already taken. The chapter allows 2, so a count of 2 turns the angel back to its
    // buffs even at 90 health.
    int freeChicks;
    int chapter;
    bool freeChick;
  };
  const Case cases[] = {
      {"above the threshold", 51, 0, 1, true},
      {"exactly at it", 50, 0, 1, false},
      {"no free chick left", 90, 2, 1, false},
      {"angel without the chick ad", 90, 0, 2, false},
  };
  Listen();
  // With a single chick in the squad the angel's choice can only be 8, whatever the random numbers
  // are.
  GameData::Roles() = {8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's window, which would otherwise still be showing and satisfy or
    // break the checks of this one.
    WindowMgr::Instance().ClearAll();
    GameData::Chapter() = c.chapter;
    hp = std::pair<std::int64_t, std::int64_t>{c.hp, 100};
    M().CurFreeChickenNum(c.freeChicks);
    engine::Time::SetTimeScale(1.0);
    ActiveTianShiEventData offer{{1004, 1005}, [](bool) {}};
    NPCTianShi::OnActivated.Raise(offer);
    EXPECT_EQ(engine::Time::timeScale(), 0.0);
    // The offer is kept on both paths, since the angel's callback has to be called once the player
    // has answered, whichever window asked.
    ASSERT_TRUE(M().mTsData);
    EXPECT_EQ(M().mTsData->BuffIds, offer.BuffIds);
    const auto* chick = OpenData<FreeChickenWindow, FreeChickenWindowData>();
    const auto* buffs = OpenData<Choose2BuffWindow, Choose2BuffWindowData>();
    if (c.freeChick) {
      ASSERT_NE(chick, nullptr);
      EXPECT_EQ(chick->type, 1);
      EXPECT_EQ(chick->id, 8);  // the squad's one chick
      EXPECT_EQ(buffs, nullptr);
      // The free-chick case comes first in the table, so the list is still as the reset left it; a
      // buff case placed ahead of it could leave its ids here.
      EXPECT_TRUE(M().mBuffIds.empty());
    } else {
      ASSERT_NE(buffs, nullptr);
      EXPECT_EQ(buffs->buffIds, offer.BuffIds);
      EXPECT_EQ(chick, nullptr);
    }
  }
}

TEST_F(BattleChoicesTest, TheFirstChickOfALevelOpensItsWindowOnlyWhereTheChapterOffersIt) {
  Listen();
  // Chapter 0 has no level_config row and chapter 2 has one without first_chicken_ad. Both must
  // report back at once, because the battle waits for XiaoJiOkEvent and no window will come to
  // send it.
  for (const int chapter : {0, 2}) {
    SCOPED_TRACE(chapter);
    GameData::Chapter() = chapter;
    calls.clear();
    GameMgr::OnFirstAddRole.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"XiaoJiOkEvent"});
    EXPECT_EQ(Window<FreeChickenWindow>(), nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
  }
  GameData::Chapter() = 1;
  GameMgr::OnFirstAddRole.Raise();
  const auto* data = OpenData<FreeChickenWindow, FreeChickenWindowData>();
  ASSERT_NE(data, nullptr);
  // Type 0 marks the level's own free chick and type 1 the angel's.
  EXPECT_EQ(data->type, 0);
  // The squad is empty, so the chick is drawn from those the player owns; the test asks for
  // membership because the draw may land on any of the four.
  EXPECT_NE(std::find(user->chickenIds.begin(), user->chickenIds.end(), data->id), user->chickenIds.end());
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
}

TEST_F(BattleChoicesTest, SceneCharactersSkillsAndTheMerchantOpenTheirWindows) {
  Listen();
  FakeNpc life(InteractableObjectType::NPC_XianDan), box(InteractableObjectType::NPC_MangHe),
      plain(InteractableObjectType::Default);
  // The type is spelled out because subscribers listen for the interface; deduced from the
  // argument it would be FakeNpc, a different event to the bus. A character of the Default type is
  // remembered but opens nothing and leaves time running.
  MainContainer::Instance().Bus().Publish<IInteractableObject>(plain);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(M().mCommonNpc, &plain);
  EXPECT_EQ(Top(), nullptr);
  MainContainer::Instance().Bus().Publish<IInteractableObject>(life);
  EXPECT_TRUE(Showing<AddLifeWindow>());
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  // Time is set running again before each further window, otherwise the 0 left by the one before
  // would pass the next check.
  engine::Time::SetTimeScale(1.0);
  ExpectError("GetRecordById 1-5");  // the shipped box's chick pieces read the chapter's last stage
  MainContainer::Instance().Bus().Publish<IInteractableObject>(box);
  EXPECT_TRUE(Showing<BlackBoxWindow>());
  EXPECT_EQ(M().mCommonNpc, &box);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);

  engine::Time::SetTimeScale(1.0);
  MainContainer::Instance().Bus().Publish(ShowSpecialSkillUIEvent{4, true});
  const auto* skill = OpenData<SpecialSkillWindow, ShowSpecialSkillUIEvent>();
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->Id, 4);
  EXPECT_TRUE(skill->IsTimeMode);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);

  engine::Time::SetTimeScale(1.0);
  auto* merchant = engine::GameObject::Create("Merchant")->AddComponent<NPCShangRen>();
  ChouJiangEventData lottery;
  // Two prizes as type and value, with the result already decided: DrawIndex 1 counts from 0 and
  // points at buff 1002. The wheel receives the outcome and does not draw it.
  lottery.Datas = {{1, 100}, {3, 1002}};
  lottery.DrawIndex = 1;
  lottery.ShangRen = merchant;
  NPCShangRen::OnActivated.Raise(lottery);
  const auto* wheel = OpenData<LucyDrawWindow, LucyDrawWindowData>();
  ASSERT_NE(wheel, nullptr);
  EXPECT_FALSE(wheel->isAd);
  EXPECT_EQ(wheel->chouJiangEventData.DrawIndex, 1);
  EXPECT_EQ(wheel->chouJiangEventData.Datas.size(), 2u);
  // The manager holds on to the merchant so that the answer from the wheel can finish the right
  // one.
  EXPECT_EQ(M().mCurSrNpc.get(), merchant);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
}

TEST_F(BattleChoicesTest, TheAdLotteryDrawsOverTheWheelsSharesAtTheEndOfTheFrame) {
  Listen();
  auto* merchant = engine::GameObject::Create("Merchant")->AddComponent<NPCShangRen>();
  // The ad event carries no merchant, so the wheel is given the one the manager still remembers
  // from the ordinary lottery. Setting it by hand replaces that first lottery.
  M().mCurSrNpc = merchant;
  // Shares 0, 500, 0: only the second row can be drawn.
  Rows<Config::ad_roulette>({"id: 1 reward: 1 parameter: 50 weight: 0.0009", "id: 2 reward: 3 parameter: 1002 weight: 0.5",
                             "id: 3 reward: 2 parameter: 5 weight: 0"});
  // Weights turn into whole shares of a thousand: 0.0009 gives 0.9 and is cut to 0, while 0.5
  // gives 500. A small positive weight can thus have no chance at all, and the result has to be
  // row 1 in each round.
  for (int round = 0; round < 3; ++round) {
    WindowMgr::Instance().ClearAll();
    MainContainer::Instance().Bus().Publish(ShowAdLucyUIEvent{});
    // Nothing opens inside the publish itself; the wheel comes with the end of the frame, which is
    // what Frame below runs.
    EXPECT_EQ(Window<LucyDrawWindow>(), nullptr);
    Frame();
    const auto* wheel = OpenData<LucyDrawWindow, LucyDrawWindowData>();
    ASSERT_NE(wheel, nullptr);
    EXPECT_TRUE(wheel->isAd);
    const auto& d = wheel->chouJiangEventData;
    EXPECT_EQ(d.DrawIndex, 1);
    ASSERT_EQ(d.Datas.size(), 3u);
    EXPECT_EQ(d.Datas[0].Type, 1);
    EXPECT_EQ(d.Datas[0].Value, 50);
    EXPECT_EQ(d.Datas[1].Value, 1002);
    EXPECT_EQ(d.Datas[2].Type, 2);
    EXPECT_EQ(d.ShangRen.get(), merchant);
    EXPECT_EQ(engine::Time::timeScale(), 1.0);  // no stop: time stays as the last window left it
  }

  // More rows than a wheel holds: the wheel shows the first rows up to the row limit and draws
  // among them.
  std::vector<std::string> many;
  // Value equals id in each row, so the value of the last prize on the wheel tells where the table
  // was cut.
  for (int id = 1; id <= 5000; ++id) many.push_back("id: " + std::to_string(id) + " reward: 1 parameter: " + std::to_string(id) + " weight: 1");
  Rows<Config::ad_roulette>(many);
  WindowMgr::Instance().ClearAll();
  MainContainer::Instance().Bus().Publish(ShowAdLucyUIEvent{});
  Frame();
  const auto* wide = OpenData<LucyDrawWindow, LucyDrawWindowData>();
  ASSERT_NE(wide, nullptr);
  ASSERT_EQ(wide->chouJiangEventData.Datas.size(), engine::RowLimit::kListRows);
  EXPECT_EQ(wide->chouJiangEventData.Datas.back().Value, static_cast<std::int32_t>(engine::RowLimit::kListRows));
  // The index must point into the shortened list. A draw over the full table could land on a row
  // that the wheel does not have.
  EXPECT_GE(wide->chouJiangEventData.DrawIndex, 0);
  EXPECT_LT(wide->chouJiangEventData.DrawIndex, static_cast<int>(engine::RowLimit::kListRows));

  // No prize at all: no wheel; the merchant is finished and the captain released.
  Rows<Config::ad_roulette>({"id: 1 reward: 1 parameter: 50 weight: 0"});
  // A table whose shares add up to 0 cannot be drawn from. The lottery then has to end by itself,
  // as no window will open to send the closing answer: the merchant is marked done and forgotten,
  // and the captain may move.
  ExpectError("the prize weights add up to nothing");
  WindowMgr::Instance().ClearAll();
  calls.clear();
  MainContainer::Instance().Bus().Publish(ShowAdLucyUIEvent{});
  Frame();
  EXPECT_EQ(Window<LucyDrawWindow>(), nullptr);
  EXPECT_TRUE(NPCShangRen::ChouJiangDone());
  EXPECT_EQ(M().mCurSrNpc.get(), nullptr);
  EXPECT_EQ(calls, std::vector<std::string>{"stopLeader false"});
}

TEST_F(BattleChoicesTest, RedrawsReopenWithNewIdsAndTakeAllAddsEveryBuffLastFirst) {
  Listen();
  // The state a redraw happens in: the window asking for it has stopped the battle, and time must
  // still stand when the new offer opens.
  engine::Time::SetTimeScale(0.0);
  M().mBuffIds = {1001, 1002, 1003};
  // The number selects the request: 1 redraws buffs, 2 takes the whole offer and 3 redraws chicks.
  MainContainer::Instance().Bus().Publish(RefreshChooseItem{1});
  const auto* buffs = OpenData<Choose3BuffWindow, Choose3BuffWindowData>();
  ASSERT_NE(buffs, nullptr);
  EXPECT_TRUE(buffs->hasRefresh);
  ASSERT_EQ(buffs->buffIds.size(), 3u);
  // Two buffs remain for three places, so a redraw can repeat an id but cannot bring back one from
  // the offer it replaces.
  for (const int id : buffs->buffIds) EXPECT_TRUE(id == 1004 || id == 1005) << id;
  EXPECT_EQ(StatisticalHelper::BuffRefreshTimes(), 1);

  M().mBuffIds = {2, 5, 8};
  MainContainer::Instance().Bus().Publish(RefreshChooseItem{3});
  const auto* chicks = OpenData<ChooseChickenWindow2, ChooseChickenWindowData>();
  ASSERT_NE(chicks, nullptr);
  EXPECT_TRUE(chicks->hasRefresh);
  EXPECT_EQ(chicks->buffIds, (std::vector<std::int32_t>{9, 9, 9}));  // the one chick not offered
  EXPECT_EQ(StatisticalHelper::ChickenRefreshTimes(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);

  // Take all: time runs, every buff last to first, then the level-up goes on.
  M().mBuffIds = {1001, 1002, 1003};
  // Empties the log so that the list below begins with the request itself.
  calls.clear();
  MainContainer::Instance().Bus().Publish(RefreshChooseItem{2});
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh 2", "addBuff 1003", "addBuff 1002", "addBuff 1001", "OnLevelUpOk"}));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_EQ(StatisticalHelper::BuffAdTimes(), 1);

  // From an angel: its callback instead, and the offer is over.
  std::vector<bool> angel;
  // With mTsData set, the same request belongs to an angel. The manager then calls this callback
  // in place of raising OnLevelUpOk.
  M().mTsData = ActiveTianShiEventData{{1004, 1005}, [&](bool b) { angel.push_back(b); }};
  M().mBuffIds = {1004, 1005};
  calls.clear();
  MainContainer::Instance().Bus().Publish(RefreshChooseItem{2});
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh 2", "addBuff 1005", "addBuff 1004"}));
  EXPECT_EQ(angel, std::vector<bool>{true});
  // The offer has to be cleared, or the next level-up pick would be taken for the angel's and the
  // level-up would not be ended.
  EXPECT_FALSE(M().mTsData);
}

TEST_F(BattleChoicesTest, TheSpecialEventDrawRunsOnlyWhereTheChapterAllowsIt) {
  struct Case {
    const char* name;
    int chapter, level, drawn;
  };
  // Four reasons to skip the draw: chapter 0, level 5 of a chapter with max_level 5, two events
  // drawn where event_max_time is 2, and a chapter without a row. In each the battle is still told
  // that the draw is done, since it waits for that.
  const Case done[] = {
      {"guide chapter", 0, 1, 0}, {"last level", 1, 5, 0}, {"all drawn", 1, 1, 2}, {"no level row", 4, 1, 0}};
  Listen();
  ExpectError("level_config has no row for chapter 4");
  for (const Case& c : done) {
    SCOPED_TRACE(c.name);
    GameData::Chapter() = c.chapter;
    GameData::ChapterLv() = c.level;
    // Fills the list of drawn events with one repeated id; the limit looks at how many there are.
    M().mHasSpecialEvents.assign(static_cast<std::size_t>(c.drawn), 31);
    calls.clear();
    GameMgr::OnSpecialDraw.Raise();
    EXPECT_EQ(calls, std::vector<std::string>{"OnSpecialDrawOk"});
  }

  // A draw above the rate: done, and the rate keeps what it grew by.
  Rows<Config::scenes>({R"(id: "1-1" special_event_rate: 0.0001)"});
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 1;
  M().mSpecialEvents = {31, 32};
  M().mHasSpecialEvents.clear();
  // The chance builds up over missed draws, starting here from 0. The miss below adds the stage's
  // 0.0001, and that sum is carried to the next draw.
  M().CurSpecialEventRate(0.0f);
  calls.clear();
  GameMgr::OnSpecialDraw.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"OnSpecialDrawOk"});
  EXPECT_FLOAT_EQ(M().CurSpecialEventRate(), 0.0001f);

  // An empty pool: done at once, the captain never stopped, the rate not grown and no draw
  // of the battle's seeded source spent.
  Rows<Config::scenes>({R"(id: "1-1" special_event_rate: 1)"});
  // Stage 1-1 is back at a rate of 1, so a draw would be certain to hit. That it still ends at
  // once is due to the empty pool alone.
  M().mSpecialEvents.clear();
  calls.clear();
  // Looks at the first number of seed 5 and then seeds again. If the manager takes a number during
  // the signal, the Range call at the end gives the second one and the comparison fails.
  Random::Seed(5);
  const float next = Random::Range(0.0f, 1.0f);
  Random::Seed(5);
  GameMgr::OnSpecialDraw.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"OnSpecialDrawOk"});
  EXPECT_EQ(log.CountContaining("has no event left to draw"), 1);
  // Still the sum from the miss above: an empty pool is found before the rate grows.
  EXPECT_FLOAT_EQ(M().CurSpecialEventRate(), 0.0001f);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), next);
}

TEST_F(BattleChoicesTest, ADrawnEventStopsTheCaptainShowsTheMarkerThenAsksItsQuestion) {
  Listen();
  M().mSpecialEvents = {31, 32, 33};
  engine::Prefs::SetString("special_events", "");
  GameMgr::OnSpecialDraw.Raise();
  EXPECT_EQ(calls, std::vector<std::string>{"stopLeader true"});
  engine::Time::SetTimeScale(0.0);  // waits in real time
  // The wait is checked from both sides. After 1.0 s nothing has happened yet and by 1.15 s the
  // marker is on; the marker's own time is bracketed the same way, ending between 2.05 s and 2.2
  // s.
  RealSeconds(1.0);
  EXPECT_EQ(calls.size(), 1u);
  RealSeconds(0.15);
  EXPECT_EQ(calls.back(), "fx on");
  RealSeconds(0.9);
  EXPECT_EQ(calls.size(), 2u);
  RealSeconds(0.15);
  // The captain is released before the marker goes and the question opens. From then on it is the
  // stopped time that holds the battle.
  EXPECT_EQ(calls, (std::vector<std::string>{"stopLeader true", "fx on", "stopLeader false", "fx off"}));
  // A hit puts the accumulated chance back to 0.
  EXPECT_EQ(M().CurSpecialEventRate(), 0.0f);
  const auto* id = OpenData<EventWindow, std::int32_t>();
  ASSERT_NE(id, nullptr);
  // The drawn event moves from the pool of three to the list of drawn ones, so the pool holds two,
  // and its id is written to the prefs.
  ASSERT_EQ(M().mHasSpecialEvents, std::vector<std::int32_t>{*id});
  EXPECT_EQ(M().mSpecialEvents.size(), 2u);
  EXPECT_EQ(engine::Prefs::GetString("special_events", ""), std::to_string(*id));
  EXPECT_EQ(engine::Time::timeScale(), 0.0);

  // The second draw moves the next one; the last is drawn again and never written.
  const std::int32_t second = M().GetSpecialEvent();
  EXPECT_EQ(engine::Prefs::GetString("special_events", ""), std::to_string(*id) + "," + std::to_string(second));
  // With one event left the pool is no longer reduced: repeated draws return that id, and neither
  // the pool nor the saved list changes. Drawing alone therefore cannot empty the pool.
  const std::int32_t last = M().mSpecialEvents.at(0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(M().GetSpecialEvent(), last);
  EXPECT_EQ(M().mSpecialEvents, std::vector<std::int32_t>{last});
  EXPECT_EQ(engine::Prefs::GetString("special_events", ""), std::to_string(*id) + "," + std::to_string(second));
}

// --- Answers

TEST_F(BattleChoicesTest, EveryAnswerLetsTimeRunThenActsAtTheEndOfTheFrame) {
  Listen();
  auto* merchant = engine::GameObject::Create("Merchant")->AddComponent<NPCShangRen>();
  FakeNpc life(InteractableObjectType::NPC_XianDan), box(InteractableObjectType::NPC_MangHe);
  // Puts an angel's offer in place whose callback writes to the common log, so its place among the
  // other effects is checked as well.
  auto angel = [&] {
    M().mTsData = ActiveTianShiEventData{{1004, 1005}, [this](bool b) { calls.push_back(b ? "angel" : "angel false"); }};
  };
  struct Case {
    const char* name;
    // Sets the state the answer depends on. It runs after the loop's resets, as some cases change
    // the level that the resets put back to 1.
    std::function<void()> before;
    EBattleUIEvent type;
    // A position in the offer for ChooseBuff and ChooseChicken, but the id itself for a lucky
    // buff, a free or extra chick and a special event's buff. With chicks 5, 8, 2 a ChooseChicken
    // of 1 means chick 8.
    int chooseId;
    // For the lottery, whether it ends with this answer; for the extra chick, whether the player
    // gets two of it.
    bool isOver;
    std::int64_t value;
    // The logged calls first, without the answer's own line, and then the state changes in the
    // fixed order in which the loop adds them to got. A new case has to list them in that order.
    std::vector<std::string> expected;
  };
  const std::vector<std::int32_t> buffs{1001, 1002, 1003};
  const std::vector<std::int32_t> chicks{5, 8, 2};
  // Some rows differ only in who asked: with an angel's offer present the end of the answer goes
  // to its callback, without one to the battle's signal. Refusals and positions outside the offer
  // also report back, because the battle would otherwise keep waiting.
  const Case cases[] = {
      {"buff after a level-up", [&] { M().mBuffIds = buffs; }, EBattleUIEvent::ChooseBuff, 1, true, 0,
       {"addBuff 1002", "OnLevelUpOk"}},
      {"buff of the angel", [&] { M().mBuffIds = buffs; angel(); }, EBattleUIEvent::ChooseBuff, 0, true, 0,
       {"addBuff 1001", "angel", "saveBuffs"}},
      {"buff outside the offer", [&] { M().mBuffIds = buffs; }, EBattleUIEvent::ChooseBuff, 3, true, 0, {"OnLevelUpOk"}},
      {"lucky item, over", [&] { M().mCurSrNpc = merchant; }, EBattleUIEvent::ChooseLucyItem, 2, true, 0, {"merchant done"}},
      {"lucky buff, not over", [&] { M().mCurSrNpc = merchant; }, EBattleUIEvent::ChooseLucyBuff, 1004, false, 0,
       {"addBuff 1004"}},
      {"lucky closed", [&] { M().mCurSrNpc = merchant; }, EBattleUIEvent::CloseLucy, 0, true, 0, {"merchant done"}},
      {"chick, plain level", [&] { M().mBuffIds = chicks; }, EBattleUIEvent::ChooseChicken, 1, true, 0,
       {"OnChooseXiaoJiOk 8 1"}},
      {"chick, extra-chick level", [&] { M().mBuffIds = chicks; GameData::ChapterLv() = 2; }, EBattleUIEvent::ChooseChicken,
       1, true, 0, {"ExtraChickenWindow 8"}},
      {"chick, paid extra with 2 left", [&] { M().mBuffIds = chicks; GameData::ChapterLv() = 3; M().ExtraChickenNum(2); },
       EBattleUIEvent::ChooseChicken, 1, true, 0, {"ExtraChickenWindow 8", "extra left 1"}},
      {"chick, paid extra with none left", [&] { M().mBuffIds = chicks; GameData::ChapterLv() = 3; M().ExtraChickenNum(0); },
       EBattleUIEvent::ChooseChicken, 1, true, 0, {"OnChooseXiaoJiOk 8 1", "extra left 0"}},
      {"chick outside the offer", [&] { M().mBuffIds = chicks; }, EBattleUIEvent::ChooseChicken, -1, true, 0,
       {"XiaoJiOkEvent"}},
      {"free chick of the angel", [&] { angel(); }, EBattleUIEvent::GetFreeChicken, 8, true, 0,
       {"angel", "pickRole 8 1", "squad 8", "free 1"}},
      {"free chick of the level", [] {}, EBattleUIEvent::GetFreeChicken, 5, true, 0, {"OnChooseXiaoJiOk 5 1", "free 1"}},
      {"free chick refused", [&] { angel(); }, EBattleUIEvent::GetFreeChicken, 0, true, 0, {"angel"}},
      {"event, health back", [] {}, EBattleUIEvent::SpecialEvent, -1, true, 77, {"setLeaderHp 77", "OnSpecialDrawOk"}},
      {"event, nothing", [] {}, EBattleUIEvent::SpecialEvent, 0, true, 0, {"OnSpecialDrawOk"}},
      {"event, a buff", [] {}, EBattleUIEvent::SpecialEvent, 1003, true, 0, {"addBuff 1003", "OnSpecialDrawOk"}},
      {"extra life by ad", [&] { M().mCommonNpc = &life; }, EBattleUIEvent::AddLife, 1, true, 0, {"npc 1", "life ads 1"}},
      {"extra life declined", [&] { M().mCommonNpc = &life; }, EBattleUIEvent::AddLife, 0, true, 0, {"npc 0"}},
      {"black box", [&] { M().mCommonNpc = &box; }, EBattleUIEvent::BlackBox, 5, true, 0, {"npc 1"}},
      {"special skill", [] {}, EBattleUIEvent::SpecialSkill, 2, true, 0, {"addSpecialSkill 2 30 true"}},
      {"extra chick doubled", [] {}, EBattleUIEvent::ExtraChicken, 8, true, 0, {"OnChooseXiaoJiOk 8 2", "doubled 1"}},
      {"extra chick single", [] {}, EBattleUIEvent::ExtraChicken, 8, false, 0, {"OnChooseXiaoJiOk 8 1"}},
  };
  // Covers the two cases with a position outside the offer: buff 3 of a list that ends at 2, and
  // chick -1.
  ExpectError("is outside the offer");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowMgr::Instance().ClearAll();
    GameData::ChapterLv() = 1;
    GameData::Roles() = {};
    M().CurFreeChickenNum(0);
    StatisticalHelper::AddLifeAdTimes(0);
    StatisticalHelper::DoubleChickenTimes(0);
    NPCShangRen::ShangRenChapter(-1);  // the last lottery was in no chapter
    // The two characters are shared by the cases, so their records are emptied before each.
    life.answers.clear();
    box.answers.clear();
    c.before();
    // Time stands as under an open window, so the 1 expected right after the publish shows that
    // the answer itself set it running.
    engine::Time::SetTimeScale(0.0);
    calls.clear();
    // Every case passes 30 as the tip id. The special skill case reads it as the duration, hence
    // its "30".
    Answer(c.type, c.chooseId, c.isOver, c.value, 30);
    EXPECT_EQ(engine::Time::timeScale(), 1.0);
    // Time is released within the publish, but the effects wait for the end of the frame. Code
    // that reads the result directly after publishing would still see the old state.
    EXPECT_EQ(calls.size(), 1u);  // only the answer itself so far
    Frame();
    // Drops the first entry, the recorder's line for the answer, and then adds what the answer
    // changed without a logged call.
    std::vector<std::string> got(calls.begin() + 1, calls.end());
    if (NPCShangRen::ChouJiangDone()) got.push_back("merchant done");
    if (const auto* id = OpenData<ExtraChickenWindow, std::int32_t>()) got.push_back("ExtraChickenWindow " + std::to_string(*id));
    // Only the level 3 cases set the number of paid extras, so it is reported just for them. From
    // 2 it falls to 1 when the extra window opens; at 0 the window is skipped and the count stays.
    if (GameData::ChapterLv() == 3) got.push_back("extra left " + std::to_string(M().ExtraChickenNum()));
    for (int id : GameData::Roles()) got.push_back("squad " + std::to_string(id));
    if (M().CurFreeChickenNum() > 0) got.push_back("free " + std::to_string(M().CurFreeChickenNum()));
    for (int a : life.answers) got.push_back("npc " + std::to_string(a));
    for (int a : box.answers) got.push_back("npc " + std::to_string(a));
    if (StatisticalHelper::AddLifeAdTimes() > 0) got.push_back("life ads " + std::to_string(StatisticalHelper::AddLifeAdTimes()));
    if (StatisticalHelper::DoubleChickenTimes() > 0) {
      got.push_back("doubled " + std::to_string(StatisticalHelper::DoubleChickenTimes()));
    }
    EXPECT_EQ(got, c.expected);
    // Holds after each case: an answer, including a refused free chick, uses up the angel's offer.
    EXPECT_FALSE(M().mTsData);
  }
  EXPECT_EQ(log.CountContaining("is outside the offer"), 2);
}

// --- The buff windows

TEST_F(BattleChoicesTest, TheThreeBuffWindowRecommendsByHealthThresholdThenScore) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    // Empty for the case without a captain, where thresholds cannot be compared and the scores
    // decide.
    std::optional<std::int64_t> hp;
    int chapter;
    int markAt;  // -1: no mark
  };
  // At 30 of 100 health a threshold of 50 applies and beats the score of 9; at 80 it does not.
  // With thresholds 60 and 40 both apply at 30, and the lower one wins over the other threshold
  // and over the best score. Equal scores go to the earlier item.
  const Case cases[] = {
      {"low health: the threshold buff",
       {"id: 1001 recommend_recove: 50 buff_recommend: 1", "id: 1002 buff_recommend: 9", "id: 1003"}, 30, 1, 0},
      {"high health: the best score",
       {"id: 1001 recommend_recove: 50 buff_recommend: 1", "id: 1002 buff_recommend: 9", "id: 1003"}, 80, 1, 1},
      {"equal scores: the earlier", {"id: 1001", "id: 1002 buff_recommend: 4", "id: 1003 buff_recommend: 4"}, 80, 1, 1},
      {"no score: the first", {"id: 1001", "id: 1002", "id: 1003"}, 80, 1, 0},
      {"lower threshold wins",
       {"id: 1001 recommend_recove: 60 buff_recommend: 2", "id: 1002 recommend_recove: 40", "id: 1003 buff_recommend: 9"}, 30,
       1, 1},
      {"no captain: scores only", {"id: 1001 recommend_recove: 50", "id: 1002 buff_recommend: 3", "id: 1003"}, std::nullopt,
       1, 1},
      {"past the tip chapters", {"id: 1001", "id: 1002 buff_recommend: 9", "id: 1003"}, 80, 3, -1},
  };
  ExpectError("GetRecordById  = null");  // rows without text keys
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rows<Config::buffs>(c.rows);
    GameData::Chapter() = c.chapter;
    // Cleared first, so that the case without a captain does not inherit the health of the case
    // before it.
    hp.reset();
    if (c.hp) hp = std::pair<std::int64_t, std::int64_t>{*c.hp, 100};
    WindowMgr::Instance().ClearAll();
    auto* w = Open<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 1002, 1003}, false});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Page(Item(w, i + 1), "", "state"), i == c.markAt ? 1 : 0) << i;
    // The tip is the id of the marked buff and 0 without a mark. The offered ids run on from 1001,
    // so the mark at position 1 gives 1002.
    EXPECT_EQ(w->mTipId, c.markAt < 0 ? 0 : 1001 + c.markAt);
  }
}

TEST_F(BattleChoicesTest, APickIsSentOnceAfterTheHideThenTheCaptainMovesAgain) {
  auto* w = Open<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 1002}, false});
  // Lets the window finish appearing before it is read and touched; the other tests wait the same
  // 15 frames before they tap.
  Frame(15);
  EXPECT_EQ(Text(Item(w, 1), "title"), "Rage");
  EXPECT_EQ(Text(Item(w, 1), "des"), "More damage");
  EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(Item(w, 2), "icon"))->url(), UIUrlHelper::BuffIconUrl(12));
  // A short offer: the third item is hidden and takes no touch.
  EXPECT_FALSE(Item(w, 3)->visible());
  EXPECT_FALSE(Reaches(Item(w, 3)));
  calls.clear();
  // The tap only stores the choice and starts the fade. The answer goes out once the window is
  // hidden, so the battle does not resume under a window that is still visible.
  ASSERT_TRUE(Tap(w->contentPane(), "Item2"));
  EXPECT_FALSE(Reaches(w->contentPane(), "Item2"));  // no second tap while the window fades
  EXPECT_TRUE(calls.empty());  // held while the window fades
  EXPECT_EQ(sounds.back(), "Button_on");
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(calls, (std::vector<std::string>{"answer 0 1", "stopLeader false"}));
  ASSERT_EQ(answers.size(), 1u);
  // The tip names the buff that was recommended and not the one picked. Neither row has a score,
  // so the first is marked, while the player took the second.
  EXPECT_EQ(answers[0].tipId, 1001);
  EXPECT_TRUE(answers[0].isOver);

  // Shown again: nothing held from before.
  Open<Choose3BuffWindow>(Choose3BuffWindowData{{1003}, false});
  Frame(15);
  calls.clear();
  // Hidden without a pick: the captain is released and no answer is sent. If the choice of the
  // earlier showing were still held, it would go out here as a second answer.
  w->HideImmediately();
  EXPECT_EQ(calls, std::vector<std::string>{"stopLeader false"});
}

TEST_F(BattleChoicesTest, TheRedrawButtonShowsOnceWhereTheChapterOffersItAndOnlyARewardRedraws) {
  struct Case {
    int chapter;
    bool hasRefresh;
    bool shown;
  };
  // The button needs both the chapter's ad and an offer that has not been redrawn yet. Chapter 2
  // has a row without the ad, and chapter 5 has no row at all; both hide the button.
  for (const Case& c : {Case{1, false, true}, Case{1, true, false}, Case{2, false, false}, Case{5, false, false}}) {
    SCOPED_TRACE(std::to_string(c.chapter) + (c.hasRefresh ? " redrawn" : ""));
    GameData::Chapter() = c.chapter;
    auto* w = Open<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 1002, 1003}, c.hasRefresh});
    EXPECT_EQ(Child(w->contentPane(), "RefreshBtn")->visible(), c.shown);
    w->HideImmediately();
  }
  GameData::Chapter() = 1;
  Connect();
  auto* w = Open<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 1002, 1003}, false});
  Frame(15);
  // The other three ad results must leave the window open, so that the player can still pick from
  // the offer or try again.
  for (const AdResult other : {AdResult::Skipped, AdResult::Failed, AdResult::Null}) w->OnRefreshAd(other);
  EXPECT_TRUE(w->isShowing());
  calls.clear();
  // The reward arrives within the tap here, so the whole sequence can be checked without running a
  // frame.
  ASSERT_TRUE(Tap(w->contentPane(), "RefreshBtn"));
  EXPECT_FALSE(w->isShowing());  // at once, no fade
  // The window hides before it asks for the redraw. The manager reopens the same window in
  // response, and a hide that came afterwards would close the new offer.
  EXPECT_EQ(calls, (std::vector<std::string>{"stopLeader false", "refresh 1", "UpdateTask 1 1"}));
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(FramesUntil("WatchAd").back()["type"], "TheWatchAd");
}

TEST_F(BattleChoicesTest, TheTwoBuffWindowOffersTakeAllWhenItsChapterHadTheAdAtCreation) {
  GameData::Chapter() = 2;
  auto* w = Open<Choose2BuffWindow>(Choose2BuffWindowData{{1001, 1002}});
  EXPECT_FALSE(Child(w->contentPane(), "ReceiveAll")->visible());
  w->HideImmediately();
  // Hiding keeps the window and what it decided at creation. It has to be removed for the next
  // Open to create it again under chapter 1; the old pointer is not to be used after this.
  WindowMgr::Instance().ClearAll();

  GameData::Chapter() = 1;
  w = Open<Choose2BuffWindow>(Choose2BuffWindowData{{1001, 1002}});
  Frame(15);
  EXPECT_TRUE(Child(w->contentPane(), "ReceiveAll")->visible());
  EXPECT_EQ(Text(Item(w, 2), "title"), "Guard");
  GameData::Chapter() = 2;  // decided once, at creation
  w->HideImmediately();
  // Opens the existing window again, so w is still the right pointer in the lines below.
  Open<Choose2BuffWindow>(Choose2BuffWindowData{{1001, 1002}});
  Frame(15);
  EXPECT_TRUE(Child(w->contentPane(), "ReceiveAll")->visible());

  w->OnReceiveAllAd(AdResult::Failed);
  EXPECT_TRUE(w->isShowing());
  calls.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "ReceiveAll"));
  // Unlike a redraw, take-all sends its request at once and lets the window fade normally; the
  // release of the captain follows when it is hidden. No window is reopened here, so nothing can
  // collide with the fade.
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh 2", "UpdateTask 1 1"}));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh 2", "UpdateTask 1 1", "stopLeader false"}));
  EXPECT_TRUE(answers.empty());

  // A pick carries no tip.
  Open<Choose2BuffWindow>(Choose2BuffWindowData{{1001, 1002}});
  Frame(15);
  ASSERT_TRUE(Tap(w->contentPane(), "Item1"));
  Frame(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].chooseId, 0);
  // This window marks no buff, so its answers go out with a tip of 0.
  EXPECT_EQ(answers[0].tipId, 0);
}

TEST_F(BattleChoicesTest, AnOfferedBuffWithoutItsRowShowsEmptyTexts) {
  ExpectError("GetRecordById 4242");
  auto* w = Open<Choose3BuffWindow>(Choose3BuffWindowData{{1001, 4242}, false});
  EXPECT_EQ(Text(Item(w, 2), "title"), "");
  EXPECT_EQ(Text(Item(w, 2), "des"), "");
  EXPECT_EQ(Text(Item(w, 1), "title"), "Rage");
  // The row is looked up once for the item; a separate lookup for title and description would log
  // the error twice.
  EXPECT_EQ(log.CountContaining("GetRecordById 4242"), 1);
}

// --- The chick windows

TEST_F(BattleChoicesTest, ChicksAreOrderedByScoreThenBondThenLevel) {
  struct Case {
    const char* name;
    std::vector<int> squad;
    bool bonds;
    std::vector<std::int32_t> order;
  };
  // Levels 4, 1 and 6 for chicks 5, 8 and 2. They differ, so ordering by level alone has just one
  // correct result: 2, 5, 8.
  Member(5, 1, 4);
  Member(8, 1, 1);
  Member(2, 1, 6);
  // Chick 8 is the one with a score, 3, and it counts while fewer than 2 copies are in the squad.
  // With one copy it leads, and 2 goes ahead of 5 by level 6 against 4. With two copies the score
  // is gone, and the bond or the level decides.
  const Case cases[] = {
      {"the score wins", {8}, true, {8, 2, 5}},
      {"score spent, bonds window: the bond about to activate", {8, 8, 5}, true, {5, 8, 2}},
      {"score spent, plain window: the level", {8, 8, 5}, false, {2, 5, 8}},
      {"bond levels, then the level", {8, 8, 8, 2, 2}, true, {8, 2, 5}},
  };
  user->curLevelIndex = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameData::Roles() = c.squad;
    EXPECT_EQ(ChooseChickenWindowBase::Order({5, 8, 2}, c.bonds), c.order);
  }
  // Equal keys keep the offer order; an id past the table is scored 0 with a warning.
  GameData::Roles() = {};
  // The score table is indexed by chick id and its nine entries end at id 8, so chick 9 scores 0
  // as well. Two equal entries must both come back in the result.
  EXPECT_EQ(ChooseChickenWindowBase::Order({9, 9}, false), (std::vector<std::int32_t>{9, 9}));
  EXPECT_EQ(ChooseChickenWindowBase::Score(12), 0);
  EXPECT_EQ(log.CountContaining("has no entry for chick 12"), 1);
}

TEST_F(BattleChoicesTest, TheBondWindowMarksTheRecommendedChickAndGuidesTheFirstChapter) {
  user->curLevelIndex = 2;
  Member(8, 1, 2);  // the last of its three levels
  // One copy in the squad keeps chick 8's score alive, so the mark belongs on the second item of
  // the offer.
  GameData::Roles() = {8};
  auto* w = Open<ChooseChickenWindow>(ChooseChickenWindowData{{5, 8, 2}, false});
  Frame(15);
  ui::Component* second = Item(w, 2);
  EXPECT_EQ(Page(second, "", "state"), 1);
  EXPECT_EQ(Page(Item(w, 1), "", "state"), 0);
  EXPECT_EQ(w->mTipId, 8);
  EXPECT_EQ(Text(second, "des"), "Chick eight");
  // At its last level a chick shows the maximum sign in place of the number and its label; chick
  // 5, at level 1, still shows the number.
  EXPECT_TRUE(Child(second, "ChickenMaxLv")->visible());
  EXPECT_FALSE(Child(second, "ChickenLv")->visible());
  EXPECT_FALSE(Child(second, "lvText")->visible());
  EXPECT_TRUE(Child(Item(w, 1), "ChickenLv")->visible());
  EXPECT_EQ(Text(Item(w, 1), "ChickenLv"), "1");
  // The item shows the text for bond level 1 while its level page is still 0. The state page tells
  // the two chicks apart: 1 for the one already in the squad and 0 for chick 5.
  EXPECT_EQ(Text(second, "YokeDes"), "Bond eight");
  EXPECT_EQ(Page(second, "", "yoke_lv"), 0);
  EXPECT_EQ(Page(second, "", "yoke_state"), 1);
  EXPECT_EQ(Page(Item(w, 1), "", "yoke_state"), 0);
  EXPECT_EQ(Text(Item(w, 1), "YokeDes"), "yoke");

  // Chapter 1: the hand over "Item2", the guide text 520 below it.
  ASSERT_NE(w->mHand, nullptr);
  ASSERT_NE(w->mGuideWindow, nullptr);
  // The hand sits at the middle of the item, 20 higher, and the guide text is placed relative to
  // the hand, so both depend on the recommended item's position.
  EXPECT_EQ(w->mHand->x(), second->x() + second->width() * 0.5f);
  EXPECT_EQ(w->mHand->y(), second->y() + second->height() * 0.5f - 20.0f);
  EXPECT_EQ(w->mGuideWindow->x(), w->mHand->x());
  EXPECT_EQ(w->mGuideWindow->y(), w->mHand->y() + 520.0f);
  EXPECT_EQ(Text(w->mGuideWindow.get(), "title"), "Pick one");
  EXPECT_TRUE(w->mHand->GetTransition("t0")->playing());

  // Three copies with bond levels capped at 2; the hand follows the recommendation.
  w->HideImmediately();
  GameData::Roles() = {8, 8, 8};
  // Remembered because a reopen should move the hand sideways to the newly marked item and leave
  // its height alone.
  const float handY = w->mHand->y();
  Open<ChooseChickenWindow>(ChooseChickenWindowData{{8, 5, 8}, false});
  EXPECT_EQ(Page(Item(w, 1), "", "yoke_lv"), 2);
  EXPECT_EQ(Text(Item(w, 1), "YokeDes"), "yoke");  // chicken_yoke8_2
  EXPECT_EQ(Page(Item(w, 3), "", "state"), 0);  // the same chick twice: only the first marked
  EXPECT_EQ(w->mHand->x(), Item(w, 1)->x() + Item(w, 1)->width() * 0.5f);
  EXPECT_EQ(w->mHand->y(), handY);

  // Past the tip chapters: no mark, the hand stays, the pick carries no tip.
  w->HideImmediately();
  // Reaches the limit of 3 from the config, where recommendations end. The window was created in
  // chapter 1, so its hand still exists and has to be left where it was.
  GameData::Chapter() = 3;
  const float handX = w->mHand->x();
  Open<ChooseChickenWindow>(ChooseChickenWindowData{{5, 8, 2}, false});
  Frame(15);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Page(Item(w, i), "", "state"), 0);
  EXPECT_EQ(w->mHand->x(), handX);
  ASSERT_TRUE(Tap(w->contentPane(), "Item3"));
  Frame(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::ChooseChicken);
  // Item3 is position 2 in the offer as the window got it; the recommendation does not reorder the
  // items.
  EXPECT_EQ(answers[0].chooseId, 2);
  EXPECT_EQ(answers[0].tipId, 0);
}

TEST_F(BattleChoicesTest, ThePlainChickWindowHasNoHandAndRedrawsOnAReward) {
  GameData::Roles() = {8};
  auto* w = Open<ChooseChickenWindow2>(ChooseChickenWindowData{{5, 8, 2}, false});
  Frame(15);
  // This window creates no hand even in chapter 1, although it marks the recommended chick in the
  // same way as the bond window.
  EXPECT_EQ(w->mHand, nullptr);
  EXPECT_EQ(Page(Item(w, 2), "", "state"), 1);
  EXPECT_TRUE(Child(w->contentPane(), "RefreshBtn")->visible());
  w->OnRefreshAd(AdResult::Skipped);
  EXPECT_TRUE(w->isShowing());
  calls.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "RefreshBtn"));
  EXPECT_FALSE(w->isShowing());
  // The same order as for the buff window, with request 3 for chicks: hide and release first, then
  // ask for the new offer.
  EXPECT_EQ(calls, (std::vector<std::string>{"stopLeader false", "refresh 3", "UpdateTask 1 1"}));
  EXPECT_TRUE(answers.empty());
  w = Open<ChooseChickenWindow2>(ChooseChickenWindowData{{5, 8, 2}, true});
  EXPECT_FALSE(Child(w->contentPane(), "RefreshBtn")->visible());
}

// --- Through the HUD: a level-up pick ends the level-up; a redraw reopens the window.

TEST_F(BattleChoicesTest, ALevelUpPlayedThroughTheWindowsTouches) {
  Listen();
  GameMgr::OnLevelUp.Raise({1001, 1002, 1003});
  // Longer than the 0.5 s delay of a level-up, so the window is open afterwards.
  RealSeconds(0.6);
  auto* w = Window<Choose3BuffWindow>();
  ASSERT_TRUE(w && w->isShowing());
  Frame(15);
  // Runs the whole loop within one tap: the reward hides the window, the manager draws new ids and
  // opens the same window again, now with the redraw used up. That is why w stays usable and the
  // button is gone.
  ASSERT_TRUE(Tap(w->contentPane(), "RefreshBtn"));
  ASSERT_TRUE(w->isShowing());  // reopened with a redraw
  EXPECT_FALSE(Child(w->contentPane(), "RefreshBtn")->visible());
  // A copy of the manager's new offer. The redraw is random, so the expected buff is taken from
  // here.
  const std::vector<std::int32_t> redrawn = M().mBuffIds;
  Frame(15);
  calls.clear();
  ASSERT_TRUE(Tap(w->contentPane(), "Item1"));
  Frame(10);
  // The window's answer and the release of the captain come first; the manager then turns position
  // 0 into the first redrawn id and ends the level-up. Had it kept the old offer, the buff added
  // would be 1001.
  EXPECT_EQ(calls, (std::vector<std::string>{"answer 0 0", "stopLeader false", "addBuff " + std::to_string(redrawn[0]),
                                             "OnLevelUpOk"}));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
}

}  // namespace
}  // namespace XGame::testing
