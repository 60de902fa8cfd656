// The roster windows over the real toolkit, transitions and chick models (the stand-ins of
// tests/resources), with requests against the kit's main server; waits are frames.

#include <string>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/Time.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/UserDataModel.h"
#include "engine/prefs/Prefs.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/lobby/MainGuideWindow.h"
#include "shooter/ui/roster/QualityWindows.h"
#include "shooter/ui/roster/SkinWindow.h"
#include "shooter/ui/roster/YokeWindows.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

class RosterWindowsTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("ChooseRole");
    Package("Menu");
    Package("Main");
    // A fatal failure in SetUp keeps the test body from running, so a wrong resource folder shows
    // up here and not as a string of missing models.
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    RosterRows();
    Texts("English", {{"skin_using", "Worn"}, {"data_err", "data_err"}, {"skin_from", "From "}, {"has_unlock", "Unlocked"},
                      {"unlock_condition2", "At level {0}"}, {"yoke_des", "Bonds"}, {"chicken_name3_1", "Pip"}, {"chicken_name1_1", "A"}, {"chicken_name2_1", "B"},
                      {"chicken_name4_1", "D"}, {"chicken_name5_1", "E"}, {"chicken_name6_1", "F"}, {"chicken_name7_1", "G"},
                      {"chicken_name8_1", "H"}, {"chicken_name9_1", "I"}, {"chicken_name10_1", "J"},
                      {"quality_up_item_des1", "{0} reward"}, {"quality_up_item_des2", "[color=#FF0000]{0}[/color]"},
                      {"net_disconnect", "Link lost"}, {"net_disconnect_btn_text", "Retry"}});
    Record<ChickenChangeEvent>("ChickenChangeEvent");
    Record<RefreshQualityUpRewardStateEvent>("RefreshQualityUpRewardStateEvent");
  }
  void TearDown() override {
    ScreenTest::TearDown();
    // Cleared after the base has gone down, so whatever the base still tears down finds its
    // templates registered.
    engine::BuiltinResources::Clear();
  }

  UserDataModel& User() { return Player().user(); }
  // Gives null when the list is missing or has no item i, so an index past the end fails an
  // assertion instead of reading out of bounds.
  ui::Node* Item(ui::Component* from, const std::string& list, int i) {
    auto* l = dynamic_cast<ui::List*>(Child(from, list));
    return l && i < l->numChildren() ? l->GetChildAt(i).get() : nullptr;
  }
  ui::Component* ItemCom(ui::Component* from, const std::string& list, int i) {
    return dynamic_cast<ui::Component*>(Item(from, list, i));
  }
  // Frames of 1/30 s until `done` holds; false after `limit` frames.
  bool FramesUntil(const std::function<bool()>& done, int limit = 600) {
    // The condition is tested before each frame and once more after the last, so one that already
    // holds costs no frame. The default limit is 600 / 30 = 20 s of frames, while the limit of 10
    // used below bounds a wait to a third of a second.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
};

// --- The skin window

TEST_F(RosterWindowsTest, SkinItemsStatesAndTheModelOfTheSelectedLook) {
  Player()
      .Chick("cfgId: 3 lv: 1 owned: true")
      .Chick("cfgId: 4 lv: 1 owned: true skinId: 42")  // its first look, at position 1
      .Skin("cfgId: 32 token: 4")   // enough, not owned
      .Skin("cfgId: 31 token: 3")   // 3 of 5
      .Skin("cfgId: 41 token: 1")   // another chick's
      .Skin("cfgId: 99 token: 1");  // no row
  // Token 99 has no skin row. It logs this error and is left out of the list, as is skin 41 of
  // another chick. That leaves the default look plus skins 31 and 32, three items.
  ExpectError("GetRecordById 99");
  auto* w = Open<SkinWindow>(std::int32_t{3});
  ui::Component* com = w->contentPane();
  ASSERT_NE(com, nullptr);
  EXPECT_EQ(dynamic_cast<ui::List*>(Child(com, "n22"))->numChildren(), 3);
  struct Row {
    int unlock;
    std::string icon, num;
  };
  // The unlock page is 1 for an owned look, 0 when tokens are short and 2 when there are enough
  // tokens but the look is not yet exchanged. The count is held tokens over needed ones, 3/5 and
  // 4/4.
  const std::vector<Row> rows{{1, UIUrlHelper::ChickenIconUrl(3, 1), ""},
                              {0, UIUrlHelper::ChickenIconWithSkinUrl(3, 1), "[color=#FF0000]3[/color]/5"},
                              {2, UIUrlHelper::ChickenIconWithSkinUrl(3, 2), "[color=#FF0000]4[/color]/4"}};
  for (int i = 0; i < 3; ++i) {
    ui::Component* item = ItemCom(com, "n22", i);
    EXPECT_EQ(Page(item, "", "unlock"), rows[i].unlock) << i;
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(item, "icon"))->url(), rows[i].icon) << i;
    if (i > 0) {
      EXPECT_EQ(Text(item, "num"), rows[i].num) << i;
    }
  }
  // The worn default look.
  EXPECT_EQ(Page(com, "", "state"), 3);
  EXPECT_EQ(Text(com, "n19"), "Worn");
  EXPECT_EQ(Page(com, "", "is_default"), 1);
  ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n15")));
  EXPECT_EQ(model.templatePath, "3DModels/chicken/chicken3_1");
  EXPECT_EQ(model.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(model.scale, glm::vec3(250));
  EXPECT_TRUE(model.Turned({0, 210, 0}));

  // Short of tokens: its source; enough: exchangeable; the model follows the position.
  ASSERT_TRUE(Tap(Item(com, "n22", 1)));
  EXPECT_EQ(sounds, std::vector<std::string>{"Button_on"});
  // The state page of the window itself uses other codes than the items: 0 short of tokens, 1
  // exchangeable, 2 owned but not worn, 3 worn.
  EXPECT_EQ(Page(com, "", "state"), 0);
  EXPECT_EQ(Text(com, "n19"), "From 7");
  EXPECT_EQ(Text(com, "n21"), "+5");
  EXPECT_EQ(Page(com, "", "is_default"), 0);
  // Position 1 shows the model with suffix _2, since the default look takes suffix _1.
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n15"))).templatePath, "3DModels/chicken/chicken3_2");
  ASSERT_TRUE(Tap(Item(com, "n22", 1)));  // the selected one again: nothing
  EXPECT_EQ(sounds.size(), 1u);
  ASSERT_TRUE(Tap(Item(com, "n22", 2)));
  EXPECT_EQ(Page(com, "", "state"), 1);
  EXPECT_EQ(Text(com, "n21"), "+2.5");
  // Goes back to position 1, where chick 4's worn look will sit. The reopening below then meets an
  // unchanged selected position, the case in which a check for "already selected" would leave the
  // old look on screen.
  ASSERT_TRUE(Tap(Item(com, "n22", 1)));

  // "n14" destroys the model and hides. A reopening for another chick whose worn look sits at
  // the position still selected draws that look afresh: its bonus, worn state and text.
  ASSERT_TRUE(Tap(com, "n14"));
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n15"))).object, nullptr);
  // The model went at the tap, but the window itself needs some frames to hide.
  ASSERT_TRUE(FramesUntil([&] { return !Showing<SkinWindow>(); }));
  // The hidden window is used again for the other chick, so com still points to its pane.
  Open<SkinWindow>(std::int32_t{4});
  EXPECT_EQ(dynamic_cast<ui::List*>(Child(com, "n22"))->numChildren(), 2);
  EXPECT_EQ(Page(com, "", "state"), 3);
  EXPECT_EQ(Text(com, "n19"), "Worn");
  EXPECT_EQ(Text(com, "n21"), "+3");
  EXPECT_EQ(Page(com, "", "is_default"), 0);
  EXPECT_EQ(ModelIn(dynamic_cast<ui::Graph*>(Child(com, "n15"))).templatePath, "3DModels/chicken/chicken4_2");
}

TEST_F(RosterWindowsTest, WearingAndExchangingSkinsOverTheMainServer) {
  // Position 0 is the default look, position 1 is skin 31 with just enough tokens to exchange, and
  // position 2 is skin 32, owned and worn.
  Player().Chick("cfgId: 3 lv: 1 owned: true skinId: 32").Skin("cfgId: 31 token: 5").Skin("cfgId: 32 token: 4 own: true");
  Connect();
  auto* w = Open<SkinWindow>(std::int32_t{3});
  ui::Component* com = w->contentPane();
  EXPECT_EQ(Page(com, "", "state"), 3);  // position 2 is worn

  // The default look: skin id 0, without the input lock.
  Answer<Msg::UseSkinA>("ok: true");
  ASSERT_TRUE(Tap(Item(com, "n22", 0)));
  EXPECT_EQ(Page(com, "", "state"), 2);
  ASSERT_TRUE(Tap(com, "Btn2"));
  // Wearing a skin leaves the input free while the request is under way, unlike claiming a reward
  // further down.
  EXPECT_TRUE(root()->touchable());
  const std::string use = SentHex<Msg::UseSkinR>();
  // After the first two bytes the message is 10 03: field 2 as a varint with the value 3, the
  // chick. A skin id of 0 is not on the wire at all, which is why the decoded text below has no
  // skinId.
  EXPECT_EQ(use.substr(4), "1003");
  EXPECT_EQ(ProtocDecode("UseSkinR", use), "chickCfgId: 3\n");
  // The worn skin changes with the answer, so the test pumps until the model shows it before
  // reading the page.
  ASSERT_TRUE(Pump([] { return GameData::AllMember()[3].SkinId.Value() == 0; }));
  EXPECT_EQ(Page(com, "", "state"), 3);
  EXPECT_EQ(events, std::vector<std::string>{"ChickenChangeEvent"});

  // The exchange: owned, tokens as they were, both events; the item reads owned.
  events.clear();
  Answer<Msg::UnlockSkinA>("ok: true");
  ASSERT_TRUE(Tap(Item(com, "n22", 1)));
  EXPECT_EQ(Page(com, "", "state"), 1);
  ASSERT_TRUE(Tap(com, "Btn1"));
  EXPECT_EQ(ProtocDecode("UnlockSkinR", SentHex<Msg::UnlockSkinR>()), "skinId: 31\n");
  ASSERT_TRUE(Pump([] { return GameData::AllSkin()[31].Owned.Value(); }));
  // The client does not subtract the price itself; the token count still reads 5 after the
  // exchange.
  EXPECT_EQ(GameData::AllSkin()[31].Token.Value(), 5);
  EXPECT_EQ(events, (std::vector<std::string>{"ChickenChangeEvent", "RefreshQualityUpRewardStateEvent"}));
  EXPECT_EQ(Page(ItemCom(com, "n22", 1), "", "unlock"), 1);
  // Exchanging does not put the skin on. The default look is still worn, so the new skin is owned
  // but not worn.
  EXPECT_EQ(Page(com, "", "state"), 2);

  // A refusal: the data-error tip, nothing changed.
  Answer<Msg::UseSkinA>("ok: false");
  // Skin 31 is still selected, so this asks to wear it; after the refusal the chick keeps skin id
  // 0.
  ASSERT_TRUE(Tap(com, "Btn2"));
  SentHex<Msg::UseSkinR>();
  ASSERT_TRUE(Pump([this] { return !toasts.empty(); }));
  EXPECT_EQ(toasts, std::vector<std::string>{"data_err"});
  EXPECT_EQ(GameData::AllMember()[3].SkinId.Value(), 0);
}

TEST_F(RosterWindowsTest, ASecondWearBeforeTheFirstAnswerWaitsForItAndEachAnswerCountsForItsOwnSkin) {
  Player().Chick("cfgId: 3 lv: 1 owned: true").Skin("cfgId: 31 token: 5 own: true").Skin("cfgId: 32 token: 4 own: true");
  Connect();
  auto* w = Open<SkinWindow>(std::int32_t{3});
  ui::Component* com = w->contentPane();
  ASSERT_TRUE(Tap(Item(com, "n22", 1)));
  // No answer has been set up, so both wear taps happen while the first request is still open.
  ASSERT_TRUE(Tap(com, "Btn2"));
  ASSERT_TRUE(Tap(Item(com, "n22", 2)));
  ASSERT_TRUE(Tap(com, "Btn2"));
  // The answer as pushed here names no skin, so the client has to know which request it belongs
  // to. Keeping the second request back until the first is answered settles that: 31 is applied
  // first, then 32.
  EXPECT_EQ(Sent<Msg::UseSkinR>().skinid(), 31);
  Push("UseSkinA", {{"ok", true}});
  ASSERT_TRUE(Pump([] { return GameData::AllMember()[3].SkinId.Value() == 31; }));
  // The second tap was not lost. Its request is read after the first answer has been applied.
  EXPECT_EQ(Sent<Msg::UseSkinR>().skinid(), 32);
  Push("UseSkinA", {{"ok", true}});
  ASSERT_TRUE(Pump([] { return GameData::AllMember()[3].SkinId.Value() == 32; }));
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(Page(com, "", "state"), 3);
}

// --- Bonds

TEST_F(RosterWindowsTest, RulesWindowUnlockTextSeenFlagAndTimeScale) {
  // Level index 19 is one short of the unlock at 20. System 9 is already in the unlocked list, so
  // the announcement below has nothing to report.
  Player().Set(&UserDataModel::curLevelIndex, 19).Set(&UserDataModel::hasUnlockSys, std::vector<int>{9});
  auto* w = Open<YokeRulesWindow>(std::int32_t{1});
  ui::Component* com = w->contentPane();
  EXPECT_EQ(Page(com, "", "unlock"), 0);
  EXPECT_EQ(Text(com, "n5"), "At level 20");
  EXPECT_EQ(Text(com, "Des"), "Bonds");
  EXPECT_EQ(Page(com, "", "type"), 1);
  EXPECT_EQ(log.CountContaining("UnlockSystem 9"), 0u);  // 9 is unlocked already: nothing is asked
  EXPECT_TRUE(GameData::HasLookedYoke());
  EXPECT_EQ(engine::Prefs::GetInt("has_looked_yoke", 0), 1);
  // Game time is stopped first, so that the reset to 1 on closing can be seen.
  engine::Time::SetTimeScale(0);
  ASSERT_TRUE(Tap(com, "CloseBtn"));
  ASSERT_TRUE(FramesUntil([&] { return !Showing<YokeRulesWindow>(); }));
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  // The seen flag stays set in GameData although its key is gone. If a later show wrote the flag
  // again, the key would reappear.
  engine::Prefs::DeleteKey("has_looked_yoke");  // a later show, seen already, writes nothing
  Open<YokeRulesWindow>(std::int32_t{0});
  EXPECT_FALSE(engine::Prefs::HasKey("has_looked_yoke"));

  // At 20 bonds are unlocked (a fresh window reads it at its first show).
  WindowMgr::ResetForTesting();
  Player().Set(&UserDataModel::curLevelIndex, 20);
  com = Open<YokeRulesWindow>(std::int32_t{0})->contentPane();
  // The limit is inclusive: 20 is unlocked, where 19 was not.
  EXPECT_EQ(Page(com, "", "unlock"), 1);
  EXPECT_EQ(Text(com, "n5"), "Unlocked");
  EXPECT_EQ(Page(com, "", "type"), 0);
}

TEST_F(RosterWindowsTest, AnnouncementReportsTheBondSystemOnlyWhenNotYetUnlocked) {
  Connect();
  Answer<Msg::UnlockFightA>("");
  // Past the limit with an empty list of unlocked systems, so opening the announcement has to
  // report system 9.
  Player().Set(&UserDataModel::curLevelIndex, 21);
  Open<YokeRulesWindow>(std::int32_t{1});
  EXPECT_EQ(Sent<Msg::UnlockFightR>().fightid(), 9);
  // The system joins the user's list, which is what keeps later announcements from reporting it
  // again, as the test above shows with 9 already present.
  ASSERT_TRUE(Pump([this] { return User().hasUnlockSys == std::vector<int>{9}; }));
}

// A bare page holding one button named as the guide looks it up. The button has a size because the
// guide closes its hole around it and the test taps it.
struct StandInChickPage : UIFormBase {
  StandInChickPage() {
    mCom = std::make_shared<ui::Component>();
    auto tab = std::make_shared<ui::Button>();
    tab->SetName("TagBtn2");
    tab->SetSize(100, 100);
    mCom->AddChild(tab);
  }
};

TEST_F(RosterWindowsTest, CollectionCountsAndTheAnimatedViewEndsInTheGuide) {
  // Ids 3, 6, 9 and 10 get level 2 and the other six level 0. Level 0 counts as not collected, so
  // the header reads 4 of 10.
  for (int id = 1; id <= 10; ++id) {
    Player().Chick("cfgId: " + std::to_string(id) + " lv: " + (id % 3 == 0 || id == 10 ? "2" : "0"));
  }
  auto* w = Open<UnLockYokeWindow>(std::int32_t{0});
  ui::Component* com = w->contentPane();
  EXPECT_EQ(Text(com, "n11.n8"), "已收集：[color=#EEA406]4[/color]/[size=36]10[size]");
  // Item i shows chick i + 1, so the collected ones sit at 2, 5, 8 and 9.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Page(ItemCom(com, "n11.List", i), "", "state"), i == 2 || i == 5 || i == 8 || i == 9 ? 1 : 0);
  EXPECT_TRUE(Child(com, "n11.CloseBtn")->visible());
  EXPECT_FALSE(Child(com, "n12")->visible());
  ASSERT_TRUE(Tap(com, "n11.CloseBtn"));
  ASSERT_TRUE(FramesUntil([&] { return !Showing<UnLockYokeWindow>(); }));
  // With data 0 this is the plain view, which has a close button and leads to no guide.
  EXPECT_FALSE(Showing<MainGuideWindow>());

  auto page = std::make_unique<StandInChickPage>();
  // Taken before the page is moved into the form manager. The pointer stays good, since moving the
  // unique_ptr does not move the page or its component.
  ui::Component* pageCom = page->com();
  // shared_from_this needs the shared_ptr made in the constructor. From here the root holds the
  // component as well.
  root()->AddChild(pageCom->shared_from_this());
  // The page is entered before the window opens, because the guide takes its target, the tab, from
  // the page under this key.
  UIFormMgr::Instance().mForms[UnLockYokeWindow::kChickPage] = std::move(page);
  // Non-zero data selects the animated view: the close button is hidden and the window closes by
  // itself.
  Open<UnLockYokeWindow>(std::int32_t{3});
  EXPECT_FALSE(Child(com, "n11.CloseBtn")->visible());
  auto* t1 = dynamic_cast<ui::Component*>(Child(com, "n12"))->GetTransition("t1");
  ASSERT_TRUE(FramesUntil([&] { return t1->playing(); }));
  ASSERT_TRUE(FramesUntil([&] { return t1->time() >= t1->LabelTime("end"); }));
  // The window stays for a while after the end label. It is still there 1.4 s later and gone
  // within the next ten frames, so the hold is roughly 1.4 to 1.7 s.
  RealSeconds(1.4);
  EXPECT_TRUE(Showing<UnLockYokeWindow>());
  ASSERT_TRUE(FramesUntil([&] { return !Showing<UnLockYokeWindow>(); }, 10));
  ASSERT_TRUE(Showing<MainGuideWindow>());
  auto* guide = WindowMgr::Instance().GetWindow<MainGuideWindow>();
  EXPECT_EQ(guide->data()->des, "了解一下鸡伴的强大吧");
  EXPECT_EQ(guide->data()->target.get(), pageCom->GetChild("TagBtn2").get());
  // The hole closes in on the tab with the input locked; its bubble shows once it is open.
  ASSERT_TRUE(FramesUntil([&] { return guide->mTextWindow && guide->mTextWindow->visible(); }));
  // The tab under the hole can still be tapped, and that tap is what ends the guide.
  ASSERT_TRUE(Tap(pageCom, "TagBtn2"));
  ASSERT_TRUE(FramesUntil([&] { return !Showing<MainGuideWindow>(); }));
}

TEST_F(RosterWindowsTest, CollectionWithAGapInTheRosterKeysReadsItAsNotCollected) {
  Player().Chick("cfgId: 1 lv: 1").Chick("cfgId: 3 lv: 1");  // keys 1 and 3 of a count of 2
  // The window walks keys 1 to 2, taking the roster's size as the last key. Key 1 is collected and
  // key 2 is missing, which is logged once and shown as not collected. Chick 3 lies past the end
  // and is not counted, hence 1 of 2.
  ui::Component* com = Open<UnLockYokeWindow>(std::int32_t{0})->contentPane();
  EXPECT_EQ(Text(com, "n11.n8"), "已收集：[color=#EEA406]1[/color]/[size=36]2[size]");
  EXPECT_EQ(log.CountContaining("no chick under key 2"), 1u);
}

// --- Quality-up and rewards

TEST_F(RosterWindowsTest, QualityUpSequenceTriggersThenHidesAndDestroysItsModels) {
  Player().Chick("cfgId: 3 lv: 1 owned: true skinId: 32");
  auto* w = Open<ChickenQualityUpWindow>(std::int32_t{3});
  EXPECT_EQ(sounds, std::vector<std::string>{"chicken_q_lvup1"});
  const ModelView effect = ModelIn(dynamic_cast<ui::Graph*>(Child(w->contentPane(), "Hold")));
  EXPECT_EQ(effect.templatePath, ChickenQualityUpWindow::kEffectModel);
  EXPECT_EQ(effect.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(effect.scale, glm::vec3(250));
  EXPECT_TRUE(effect.Turned({0, 180, 0}));
  // Both models show the worn look: skin 32 gives suffix _3. They hang under different nodes, pos1
  // and pos2.
  ModelView first = ModelOf(w->mFirst.get()), second = ModelOf(w->mSecond.get());
  EXPECT_EQ(first.templatePath, "3DModels/chicken/chicken3_3");
  EXPECT_EQ(first.object->transform().parent()->gameObject()->name(), "pos1");
  EXPECT_EQ(second.object->transform().parent()->gameObject()->name(), "pos2");
  EXPECT_EQ(first.position, glm::vec3(0));
  // Speed 0 holds both models still until the sequence triggers the second one.
  EXPECT_EQ(first.floats.at("speed"), 0.f);
  EXPECT_EQ(second.floats.at("speed"), 0.f);
  // This reference does not keep the object alive. It tests false once the object is destroyed,
  // which the last line relies on.
  engine::Ref<engine::GameObject> held = effect.object;
  ASSERT_TRUE(FramesUntil([&] { return !ModelOf(w->mSecond.get()).triggers.empty(); }));
  EXPECT_EQ(ModelOf(w->mSecond.get()).triggers, std::vector<std::string>{"lv_up"});
  // The level-up animation belongs to the second model; the first gets no trigger.
  EXPECT_TRUE(ModelOf(w->mFirst.get()).triggers.empty());
  // The window is still up 2.9 s after the trigger and gone within ten more frames, so the hold is
  // about 3 s.
  RealSeconds(2.9);
  EXPECT_TRUE(Showing<ChickenQualityUpWindow>());
  ASSERT_TRUE(FramesUntil([&] { return !Showing<ChickenQualityUpWindow>(); }, 10));
  // One more frame before the check, as the object may outlive the hide until then.
  Frame();
  EXPECT_FALSE(held);
}

class QualityRewardsTest : public RosterWindowsTest {
 protected:
  // Reads the chick ids from the drawn entries, top to bottom, so the tests check the order on
  // screen and not that of the data. An item that is not a QualityUpRewardItem would be
  // dereferenced as null here.
  std::vector<int> EntryChicks(ui::Component* com) {
    std::vector<int> chicks;
    auto* list = dynamic_cast<ui::List*>(Child(com, "n4.n0"));
    for (int i = 0; list && i < list->numChildren(); ++i) {
      chicks.push_back(dynamic_cast<QualityUpRewardItem*>(list->GetChildAt(i).get())->mRd->chicken_id());
    }
    return chicks;
  }
  // The entry pages are 0 short of tokens, 1 owned and claimable, 2 claimed, 3 enough tokens but
  // the skin not yet exchanged.
  int EntryState(ui::Component* com, int i) { return Page(ItemCom(com, "n4.n0", i), "", "state"); }
};

TEST_F(QualityRewardsTest, EntriesSortedByClaimedStateThenProgressWithTheirStates) {
  // Chick 3 owned and claimed; 4 owned, unclaimed; 5 tokens at need; 6 short.
  Player().Skin("cfgId: 31 token: 5 own: true").Skin("cfgId: 42 token: 6 own: true").Skin("cfgId: 51 token: 5")
      .Skin("cfgId: 61 token: 2")
      .Set(&UserDataModel::qualityUpRewardStates, std::vector<int>{0, 0, 1, 0, 0, 0});
  ui::Component* com = Open<QualityUpRewardWindow>()->contentPane();
  // Claimed entries go last, and before them stand owned, then met, then short. The states are
  // indexed by chick id minus one, so the 1 at index 2 belongs to chick 3, which drops to the end
  // although its skin is owned.
  EXPECT_EQ(EntryChicks(com), (std::vector<int>{4, 5, 6, 3}));
  EXPECT_EQ((std::vector<int>{EntryState(com, 0), EntryState(com, 1), EntryState(com, 2), EntryState(com, 3)}),
            (std::vector<int>{1, 3, 0, 2}));
  EXPECT_EQ(Text(ItemCom(com, "n4.n0", 1), "Condition"), "[color=#ABFF3F]5/5[/color]");
  EXPECT_EQ(Text(ItemCom(com, "n4.n0", 2), "Condition"), "[color=#FF0000]2/5[/color]");
  EXPECT_EQ(Text(ItemCom(com, "n4.n0", 3), "title"), "Pip reward");
  // The amount comes from the row of quality 2; the next test takes that row away and reads 0.
  EXPECT_EQ(Text(ItemCom(com, "n4.n0", 0), "RewardNum"), "200");
  const ModelView model = ModelIn(dynamic_cast<ui::Graph*>(Child(ItemCom(com, "n4.n0", 0), "n20")));
  EXPECT_EQ(model.templatePath, "3DModels/chicken/chicken4_2");
  EXPECT_EQ(model.scale, glm::vec3(150));
  EXPECT_TRUE(model.Turned({0, 210, 0}));
  EXPECT_EQ(model.floats.at("speed"), 0.f);

  // An empty states list: no claimed entry, owned first.
  Player().Set(&UserDataModel::qualityUpRewardStates, std::vector<int>{});
  // The event redraws the open window. Chicks 3 and 4 now rank equal as owned and unclaimed, and
  // stand in order of id.
  MainContainer::Instance().Bus().Publish(RefreshQualityUpRewardStateEvent{});
  EXPECT_EQ(EntryChicks(com), (std::vector<int>{3, 4, 5, 6}));
  EXPECT_EQ(EntryState(com, 0), 1);
}

TEST_F(QualityRewardsTest, ClaimOverTheMainServerAndTheOtherStatesOpenTheirWindows) {
  Player().Gems(10).Skin("cfgId: 31 token: 5 own: true").Skin("cfgId: 51 token: 5").Skin("cfgId: 61 token: 2")
      .Set(&UserDataModel::qualityUpRewardStates, std::vector<int>{0});  // shorter than the ids
  ExpectError("GetRecordById 2 = null");
  Rows<Config::roles_quality>({R"(quality: 1 max_level: 10 quality_color: "1;2;3")"});  // no quality 2
  Connect();
  ui::Component* com = Open<QualityUpRewardWindow>()->contentPane();
  // A states list shorter than the ids reads as unclaimed for the rest, and the gap is logged
  // once, at the first chick it concerns.
  EXPECT_EQ(log.CountContaining("no entry for chick 3"), 1u);
  // Chick 4 without tokens stands before chick 6 with 2 of 5. Both are merely short, and the token
  // count does not rank them further.
  EXPECT_EQ(EntryChicks(com), (std::vector<int>{3, 5, 4, 6}));
  EXPECT_EQ(Text(ItemCom(com, "n4.n0", 0), "RewardNum"), "0");

  // A refusal: the tip, still claimable.
  Refuse<Msg::ReceiveQualityUpRewardA>(0);
  ASSERT_TRUE(Tap(ItemCom(com, "n4.n0", 0), "n5"));
  EXPECT_EQ(Sent<Msg::ReceiveQualityUpRewardR>().memberid(), 3);
  // The lock has to end after a refusal as well, or the second attempt below could not be tapped.
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Pump([this] { return !toasts.empty(); }));
  EXPECT_EQ(EntryState(com, 0), 1);
  EXPECT_EQ(User().qualityUpRewardStates, std::vector<int>{0});

  // Success: the gems fly, the list grows with zeros, the entry reads claimed.
  events.clear();
  // The answer carries the new total of gems, not the gain, and the user's gems are set to it.
  Answer<Msg::ReceiveQualityUpRewardA>("rlt: Success curGem: 210");
  ASSERT_TRUE(Tap(ItemCom(com, "n4.n0", 0), "n5"));
  EXPECT_FALSE(root()->touchable() && !root()->modalWaiting());  // locked while it waits
  EXPECT_EQ(ProtocDecode("ReceiveQualityUpRewardR", SentHex<Msg::ReceiveQualityUpRewardR>()),
            "memberId: 3\n");
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Pump([this] { return !events.empty(); }));
  // Chick 3 uses index 2, so the list {0} is filled up to {0, 0, 1}.
  EXPECT_EQ(User().qualityUpRewardStates, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(User().gem, 210);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fly 2 210"), calls.end());
  // The claimed entry sinks to the end and the others move up, so from here index 0 is chick 5 and
  // index 2 is chick 6.
  EXPECT_EQ(EntryChicks(com), (std::vector<int>{5, 4, 6, 3}));
  EXPECT_EQ(EntryState(com, 3), 2);

  // Met but not unlocked: the skin window; short: the level rewards, and the window hides.
  ASSERT_TRUE(Tap(ItemCom(com, "n4.n0", 0), "n5"));
  EXPECT_TRUE(Showing<SkinWindow>());
  EXPECT_EQ(WindowMgr::Instance().GetWindow<SkinWindow>()->mCurMemberId, 5);
  // Puts the skin window away at once, so that the next tap goes to the reward list again.
  WindowMgr::Instance().GetWindow<SkinWindow>()->HideImmediately();
  ASSERT_TRUE(Tap(ItemCom(com, "n4.n0", 2), "n5"));
  ASSERT_TRUE(IsOpen("LevelRewardWindow"));
  // The level rewards are opened with the skin id, 61, and not with the chick id 6.
  EXPECT_EQ(std::any_cast<std::int32_t>(openWindows.back().data), 61);
  ASSERT_TRUE(FramesUntil([&] { return !Showing<QualityUpRewardWindow>(); }));
}

TEST_F(QualityRewardsTest, AClaimWithoutAnAnswerChangesNothingAndShowsNoTip) {
  Player().Skin("cfgId: 31 token: 5 own: true").Set(&UserDataModel::qualityUpRewardStates, std::vector<int>{0});
  Connect();
  ui::Component* com = Open<QualityUpRewardWindow>()->contentPane();
  ASSERT_EQ(EntryChicks(com).front(), 3);
  // The link goes down on the claim request itself, so there is neither a success nor a refusal to
  // handle.
  DropLink<Msg::ReceiveQualityUpRewardR>();
  ASSERT_TRUE(Tap(ItemCom(com, "n4.n0", 0), "n5"));
  ASSERT_TRUE(Pump([this] { return !Linked(); }));
  ASSERT_TRUE(UntilUnlocked());
  EXPECT_EQ(User().qualityUpRewardStates, std::vector<int>{0});
  // A refusal shows a tip and a lost link does not. The entry stays claimable in both cases.
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(EntryState(com, 0), 1);
}

}  // namespace
}  // namespace XGame::testing
