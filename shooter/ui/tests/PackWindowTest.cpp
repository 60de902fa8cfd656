// The pack-opening window over the real toolkit transitions, tweens and the card model's
// animation machine, stepped by frames, with the stand-in card model and sprites of
// tests/resources and, end to end, the shop page and the kit's main server.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/BuiltinResources.h"
#include "engine/core/World.h"
#include "engine/render/MeshModel.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/progression/pack/CardInfoPanel.h"
#include "shooter/ui/progression/pack/CardUIMgr.h"
#include "shooter/ui/progression/pack/OpenPackWindow.h"
#include "shooter/ui/progression/shop/UIFormShop.h"
#include "shooter/ui/testkit/ScreenTest.h"

namespace XGame::testing {
namespace {

// The casts let the case tables pass plain int literals. Each part must lie in 0 to 255, since a
// std::uint8_t wraps and 256 would turn into 0.
ui::Color Rgb(int r, int g, int b) {
  return ui::Color(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// These three builders parse protobuf text into a record, and the record's type decides which
// alternative the PackReward holds. The amount shown comes from piceCnt for a Msg::Member and from
// token for a Msg::MemberSkin, while a Msg::Equipment carries a quality instead.
PackReward Chick(const std::string& text) { return FromText<Msg::Member>(text); }
PackReward Skin(const std::string& text) { return FromText<Msg::MemberSkin>(text); }
PackReward Piece(const std::string& text) { return FromText<Msg::Equipment>(text); }
// Ids run up from 700, so the pieces are distinct although they share cfgId and quality. Pieces(3)
// gives 700, 701 and 702.
std::vector<PackReward> Pieces(int n) {
  std::vector<PackReward> pieces;
  for (int i = 0; i < n; ++i) pieces.push_back(Piece("id: " + std::to_string(700 + i) + " cfgId: 101 quality: 1"));
  return pieces;
}

// Fixture for tests that drive the window from outside by taps and frames and read its members
// directly. Published events are turned into strings in `events`, so one vector comparison checks
// both which events came and in what order. The roster, skin rows and quality rows set here are
// the source of the names, colours and progress numbers in the case tables, so changing one means
// working those out again.
class PackWindowTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Package("Common");
    Package("Shop");
    // A wrong folder registers nothing and would show up later as missing models and sprites. The
    // fatal assertion ends the set-up here, and the test body is then not run.
    ASSERT_GT(engine::BuiltinResources::RegisterFolder(TREVIK_UI_TEST_RESOURCES), 0u);
    // Equipment 999 and chick 9 have names although one has no picture and the other is not in the
    // roster, so the openings that use them differ from good ones just in what they mean to leave
    // out.
    Texts("English", {{"get_equipment", "New equipment"}, {"get_pice", "New pieces"}, {"equipment_name101", "Blade"},
                      {"equipment_name102", "Bow"}, {"equipment_name999", "Lost"}, {"chicken_name3_1", "Pip"},
                      {"chicken_name4_1", "Dot"}, {"chicken_name5_1", "Bit"}, {"chicken_name9_1", "Gone"}});
    // quality_color is expected on borders and quality_name_color on names; they differ by one per
    // channel so that a mix-up shows. The progress totals fit need_card read at lv + 1: chick 3 at
    // lv 0 of quality 2 counts towards 20, while chick 4 at lv 1 of quality 3 finds no third entry
    // and is shown against 9999.
    Rows<Config::roles_quality>({
        R"(quality: 1 max_level: 10 quality_color: "10;20;30" quality_name_color: "11;21;31" need_card: [0, 0])",
        R"(quality: 2 max_level: 20 quality_color: "40;50;60" quality_name_color: "41;51;61" need_card: [0, 20])",
        R"(quality: 3 max_level: 30 quality_color: "70;80;90" quality_name_color: "71;81;91" need_card: [0, 5])",
        R"(quality: 4 max_level: 40 quality_color: "100;110;120" quality_name_color: "101;111;121")"});
    // Pictures are numbered skin_index + 1, so skin 11 of chick 3 shows chicken3_2. `need` is the
    // progress total while a skin is not owned; an owned one is shown against 9999.
    Rows<Config::skin>({"id: 11 chicken_id: 3 skin_index: 1 need: 10", "id: 13 chicken_id: 4 skin_index: 2 need: 10"});
    // These counts are what the player holds after the opening. A reward's amount is subtracted to
    // get where the progress starts: 26 held with 10 just gained starts at 16.
    Player()
        .Chick("cfgId: 3 quality: 2 lv: 0 piceCnt: 26 owned: true")
        .Chick("cfgId: 4 quality: 3 lv: 1 piceCnt: 5 owned: true")
        .Chick("cfgId: 5 quality: 1 lv: 0 piceCnt: 2 owned: true")
        .Skin("cfgId: 11 token: 7")
        .Skin("cfgId: 13 token: 9 own: true");
    // The handler captures the fixture, so the connection is kept in a member and dropped in
    // TearDown. The suffix makes an event that carries a target fail a comparison that expects the
    // plain text.
    sub_ = MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([this](NetMsgEvent& e) {
      events.push_back("NetMsgEvent " + std::to_string(e.state) + (e.target ? " with a target" : ""));
    });
    // needHide and hideTop go into one string, so an expectation such as "hide lobby and top"
    // checks both flags.
    hideSub_ = MainContainer::Instance().Bus().Subscribe<HidePageAndBottomEvent>([this](HidePageAndBottomEvent& e) {
      events.push_back(std::string(e.needHide ? "hide" : "show") + " lobby" + (e.hideTop ? " and top" : ""));
    });
    Record<ChangeEquipmentEvent>("ChangeEquipmentEvent");
    Record<ChickenChangeEvent>("ChickenChangeEvent");
  }
  // The connections go first, so whatever the base tear-down publishes no longer reaches handlers
  // that write into this fixture. The builtin resources are cleared last, after the base has
  // finished with the screens, in the reverse order of SetUp.
  void TearDown() override {
    sub_ = {};
    hideSub_ = {};
    ScreenTest::TearDown();
    engine::BuiltinResources::Clear();
  }

  // `type` and the records are passed separately and not matched here, which lets a test open a
  // kind that contradicts its rewards. The returned pointer is not owned by the caller: after
  // WindowMgr's ClearAll it must be fetched again by another opening.
  OpenPackWindow* Open(int q, int type, std::vector<PackReward> rewards) {
    OpenPackWindowData data;
    data.q = q;
    data.type = type;
    data.Rewards = std::move(rewards);
    return OpenPackWindow::Open(data);
  }
  // Frames of 1/30 s until `done` holds; false after `seconds` of engine time.
  bool Until(const std::function<bool()>& done, double seconds = 20) {
    // `done` is asked before each frame, so a condition that already holds costs no frame and the
    // state is seen exactly as the last call left it. The default of 20 s allows about 600 frames.
    for (double t = 0; t < seconds; t += 1.0 / 30.0) {
      if (done()) return true;
      Frame();
    }
    // One more look after the last frame, since the loop checks only before stepping.
    return done();
  }
  // "n1" holds the stage transitions: "t0" is the intro, "t1" the entry of a card and "t2" the
  // outro before the overview.
  static ui::Component* Stage(OpenPackWindow* w) { return w->contentPane()->GetChild<ui::Component>("n1").get(); }
  static ui::Transition* StageAnim(OpenPackWindow* w, const char* name) { return Stage(w)->GetTransition(name); }
  // The graph deep in the stage whose native object displays the card model. The raw pointer stays
  // valid because the parent component keeps the child.
  static ui::Graph* Holder(OpenPackWindow* w) { return w->contentPane()->GetChildByPath<ui::Graph>("n1.n5.n2.n3").get(); }
  // The intro is over and the current card has been revealed with its panel.
  bool UntilRevealed(OpenPackWindow* w) {
    // All three parts are needed. A sped-up card ends its reveal while "t1" still plays, and the
    // window ignores taps until both are over. Calling this straight after an accepted tap does
    // not return early, because that tap sets mCardAnimPlaying again before any frame runs.
    return Until([w] { return !w->mIsAnim && !w->mCardAnimPlaying && !StageAnim(w, "t1")->playing(); });
  }
  // Taps on the window until it hides (each tap a frame apart).
  bool TapThrough(OpenPackWindow* w) {
    // Taps that fall into an animation are ignored by the window, so tapping in every frame needs
    // no knowledge of its phase. The result of Tap is dropped for that reason, and isShowing is
    // checked first so that a window already closed, as after an empty opening, gets no tap.
    return Until([&] {
      if (!w->isShowing()) return true;
      Tap(w->contentPane());
      return !w->isShowing();
    }, 60);
  }

  engine::Connection sub_, hideSub_;
};

// Checks that title and stage page go by `q` alone, with `type` merely stored.
TEST_F(PackWindowTest, TheTitleAndStagePageFollowThePacksQualityAndTheKindIsKept) {
  struct Case {
    int q, type;
    PackReward reward;
    std::string title;
  };
  // Equipment appears under both titles: q 2 and 3 give "New equipment" while q 5 gives "New
  // pieces" for the same piece. A title chosen by the kind of reward would fail the last row.
  const std::vector<Case> cases = {{0, 0, Chick("cfgId: 3 piceCnt: 1"), "New pieces"},
                                   {1, 0, Chick("cfgId: 3 piceCnt: 1"), "New pieces"},
                                   {2, 2, Piece("cfgId: 101 quality: 1"), "New equipment"},
                                   {3, 2, Piece("cfgId: 101 quality: 1"), "New equipment"},
                                   {4, 1, Skin("cfgId: 11 token: 1"), "New pieces"},
                                   {5, 2, Piece("cfgId: 101 quality: 1"), "New pieces"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    OpenPackWindow* w = Open(c.q, c.type, {c.reward});
    ASSERT_TRUE(w->isShowing());
    EXPECT_EQ(Text(w->contentPane(), "n3.n0"), c.title);
    EXPECT_EQ(Page(w->contentPane(), "n1", "quality"), c.q);
    EXPECT_EQ(w->mType, c.type);
    // Each case hides the window, so the next opening goes through showing again instead of
    // meeting a visible window.
    w->Hide();
    ASSERT_FALSE(w->isShowing());
  }
}

// Checks the overview's geometry right after opening, when the panel is laid out but still hidden
// and its cards are transparent.
TEST_F(PackWindowTest, TheOverviewLaysOutRowsOfThreeWithItsPitchHeightAndPlace) {
  struct Case {
    int n;
    float height, y;
    std::vector<float> xs, ys;
  };
  const float designed = 160;  // the outline's y of "n3"
  // Height is (rows - 1) x pitch + 369. Up to two rows use a pitch of 422, so 4 cards give 422 +
  // 369 = 791; from three rows on it is 379, so 7 cards give 2 x 379 + 369 = 1127 and the panel
  // also moves up by 200. Columns lie 283 apart, and a last row that is not full is centred: one
  // card takes the middle column at 391, two take 251 and 534.
  const std::vector<Case> cases = {
      {1, 369, designed, {391}, {0}},
      {2, 369, designed, {251, 534}, {0, 0}},
      {3, 369, designed, {108, 391, 674}, {0, 0, 0}},
      {4, 791, designed, {108, 391, 674, 391}, {0, 0, 0, 422}},
      {5, 791, designed, {108, 391, 674, 251, 534}, {0, 0, 0, 422, 422}},
      {6, 791, designed, {108, 391, 674, 108, 391, 674}, {0, 0, 0, 422, 422, 422}},
      {7, 1127, designed - 200, {108, 391, 674, 108, 391, 674, 391}, {0, 0, 0, 379, 379, 379, 758}},
      {8, 1127, designed - 200, {108, 391, 674, 108, 391, 674, 251, 534}, {0, 0, 0, 379, 379, 379, 758, 758}},
      {9, 1127, designed - 200, {108, 391, 674, 108, 391, 674, 108, 391, 674}, {0, 0, 0, 379, 379, 379, 758, 758, 758}},
      {10, 1506, designed - 200, {108, 391, 674, 108, 391, 674, 108, 391, 674, 391},
       {0, 0, 0, 379, 379, 379, 758, 758, 758, 1137}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    OpenPackWindow* w = Open(2, 2, Pieces(c.n));
    // mPosY must remain the designed place even after an opening that moved the panel. The cases
    // of 7 to 10 cards follow one another at the same height, which would fail if each moved the
    // panel by 200 from where the last one left it.
    EXPECT_EQ(w->mPosY, designed);
    EXPECT_EQ(w->mCardsPanel->height(), c.height);
    EXPECT_EQ(w->mCardsPanel->y(), c.y);
    EXPECT_FALSE(w->mCardsPanel->visible());
    ASSERT_EQ(w->mRewardItems.size(), static_cast<std::size_t>(c.n));
    for (int j = 0; j < c.n; ++j) {
      const auto& card = w->mRewardItems[static_cast<std::size_t>(j)];
      EXPECT_EQ(card->parent(), w->mCardsPanel.get());
      EXPECT_EQ(card->x(), c.xs[static_cast<std::size_t>(j)]) << j;
      EXPECT_EQ(card->y(), c.ys[static_cast<std::size_t>(j)]) << j;
      EXPECT_EQ(card->alpha(), 0);
    }
    w->Hide();
  }
}

// Follows one model through three openings: made by the first, reused by the second after a hide,
// and replaced once the window object itself is gone.
TEST_F(PackWindowTest, TheCardModelIsMadeOncePerWindowObjectAndShownInTheCardHolder) {
  OpenPackWindow* w = Open(0, 0, {Chick("cfgId: 3 piceCnt: 1")});
  const ModelView card = ModelIn(Holder(w));
  ASSERT_NE(card.object, nullptr);
  EXPECT_EQ(card.templatePath, "3DModels/Card");
  EXPECT_EQ(card.position, glm::vec3(0, 0, 500));
  EXPECT_EQ(card.scale, glm::vec3(236));
  EXPECT_TRUE(card.Turned({0, 180, 0}));
  EXPECT_TRUE(card.active);
  ASSERT_NE(card.animator, nullptr);
  EXPECT_EQ(card.speed, 1.5f);
  EXPECT_EQ(card.bools, (std::map<std::string, bool>{{"shine", false}}));
  EXPECT_TRUE(card.triggers.empty());
  // The list is indexed by material: 0 is left without a texture, 1 is the background and 2 the
  // picture. Background 2 comes from chick 3's quality of 2 in the roster, not from the opening's
  // q of 0.
  EXPECT_EQ(card.mainTextures,
            (std::vector<std::string>{"", "3DModels/card_res/card_bg2", "3DModels/card_res/chicken3_1"}));
  EXPECT_EQ(w->mCardUI.get(), card.object->GetComponent<CardUIMgr>());
  // The picture and background are the card mesh's own materials 2 and 1.
  auto* mesh = card.object->transform().Find("card")->gameObject()->GetComponent<engine::MeshModel>();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(w->mCardUI->Icon(), &mesh->MaterialAt(2));
  EXPECT_EQ(w->mCardUI->Bg(), &mesh->MaterialAt(1));
  // The window writes to the model's own material instances. The shared material stays without a
  // picture, so the reward of one model cannot show up on another made from the same template.
  EXPECT_TRUE(mesh->sharedMaterial(2)->mainTexture().empty());

  // The next opening keeps model and holder; a new window object makes its own, and the
  // old model goes with the old window.
  const auto holder = Holder(w)->nativeObject();
  w->Hide();
  w = Open(0, 0, {Chick("cfgId: 4 piceCnt: 1")});
  EXPECT_EQ(ModelIn(Holder(w)).object, card.object);
  EXPECT_EQ(Holder(w)->nativeObject(), holder);
  EXPECT_EQ(ModelIn(Holder(w)).mainTextures.at(2), "3DModels/card_res/chicken4_1");
  // A Ref turns false once its object is destroyed, which the raw pointer in `card` cannot tell.
  // It has to be taken before ClearAll.
  const engine::Ref<engine::GameObject> old = card.object;
  WindowMgr::Instance().ClearAll();
  // The check waits for a frame after ClearAll, so a destruction carried out at the frame's end
  // counts too.
  Frame();
  EXPECT_FALSE(old);
  w = Open(0, 0, {Chick("cfgId: 3 piceCnt: 1")});
  ASSERT_NE(ModelIn(Holder(w)).object, nullptr);
  EXPECT_EQ(ModelIn(Holder(w)).templatePath, "3DModels/Card");
}

// Drives CardUIMgr on a bare model without a window, so that Init's choice of sprites is tested
// apart from the opening sequence.
TEST_F(PackWindowTest, TheCardShowsTheRewardsPictureOnMaterialTwoAndItsBackgroundOnMaterialOne) {
  engine::GameObject* model = engine::BuiltinResources::Instantiate(OpenPackWindow::kModel);
  ASSERT_NE(model, nullptr);
  CardUIMgr* card = model->GetComponent<CardUIMgr>();
  struct Case {
    int id, type, q;
    std::string picture, bg;
  };
  const std::string res = "3DModels/card_res/";
  // For equipment the background is q / 2 + 1 in whole numbers from q 1 on: 3 gives 2, 5 gives 3
  // and 7 gives 4, while q 0 keeps 0. Skins and chicks are passed q 0, yet get 1, 2 and 3, so
  // their background does not come from that argument.
  const std::vector<Case> cases = {
      {101, 2, 0, "equipment101", "card_bg0"}, {101, 2, 1, "equipment101", "card_bg1"},
      {102, 2, 2, "equipment102", "card_bg2"}, {102, 2, 3, "equipment102", "card_bg2"},
      {103, 2, 4, "equipment103", "card_bg3"}, {103, 2, 5, "equipment103", "card_bg3"},
      {101, 2, 6, "equipment101", "card_bg4"}, {101, 2, 7, "equipment101", "card_bg4"},
      {11, 1, 0, "chicken3_2", "card_bg1"},    // the skin row's chick 3, skin index 1 + 1
      {3, 0, 0, "chicken3_1", "card_bg2"},     // the roster's quality 2
      {4, 0, 0, "chicken4_1", "card_bg3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " " + std::to_string(c.q));
    card->Init(c.id, c.type, c.q);
    const ModelView view = ModelOf(model);
    ASSERT_EQ(view.mainTextures.size(), 3u);
    EXPECT_EQ(view.mainTextures[2], res + c.picture);
    EXPECT_EQ(view.mainTextures[1], res + c.bg);
    EXPECT_EQ(view.mainTextures[0], "");
  }
  // A picture that is not there leaves the one before.
  card->Init(101, 2, 7);
  // Picture and background are set independently. After the q 7 card, this call fails to find
  // equipment999 and keeps equipment101, but the background still changes from card_bg4 to
  // card_bg1.
  card->Init(999, 2, 1);
  EXPECT_EQ(ModelOf(model).mainTextures.at(2), res + "equipment101");
  EXPECT_EQ(ModelOf(model).mainTextures.at(1), res + "card_bg1");
  EXPECT_EQ(log.CountContaining("CardUIMgr: no sprite 3DModels/card_res/equipment999"), 1u);
}

// Walks through the phases of two cards: intro, entry by "t1", reveal by mCardAnim, then waiting
// for a tap. At each phase it checks what a tap is allowed to do.
TEST_F(PackWindowTest, EachCardEntersAfterTheIntroAndATapSpeedsItUpOnceUntilTheNextCard) {
  OpenPackWindow* w = Open(0, 0, {Chick("cfgId: 3 piceCnt: 6"), Chick("cfgId: 4 piceCnt: 2")});
  EXPECT_EQ(sounds, std::vector<std::string>{"OpenBox"});
  EXPECT_TRUE(StageAnim(w, "t0")->playing());
  EXPECT_FALSE(StageAnim(w, "t1")->playing());
  EXPECT_EQ(w->mCardAnim->timeScale(), 1.5f);
  // Taps during the intro do nothing.
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_EQ(w->mCardAnim->timeScale(), 1.5f);
  EXPECT_EQ(w->mCurIndex, 0u);

  // The card enters; at "card_anim" its reveal starts with its sound.
  ASSERT_TRUE(Until([&] { return StageAnim(w, "t1")->playing(); }));
  EXPECT_FALSE(w->mIsAnim);
  EXPECT_TRUE(w->mCardAnimPlaying);
  // The start of "t1" does not start the reveal; that waits for the label inside it.
  // mCardAnimPlaying is already true in between, so it marks the whole card and not just mCardAnim
  // running.
  EXPECT_FALSE(w->mCardAnim->playing());
  ASSERT_TRUE(Until([&] { return w->mCardAnim->playing(); }));
  EXPECT_EQ(sounds, (std::vector<std::string>{"OpenBox", "open_pack_card"}));

  // A tap speeds the card transition and the machine up; a second one adds nothing.
  ASSERT_TRUE(Tap(w->contentPane()));
  // Three times the base rate of 1.5. A second tap that multiplied again would give 13.5.
  EXPECT_EQ(w->mCardAnim->timeScale(), 4.5f);
  EXPECT_EQ(ModelIn(Holder(w)).speed, 4.5f);
  // The entry transition is not sped up, which is why the reveal can finish before it.
  EXPECT_EQ(StageAnim(w, "t1")->timeScale(), 1.0f);
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_EQ(w->mCardAnim->timeScale(), 4.5f);
  EXPECT_EQ(w->mCurIndex, 0u);
  // Sped up, the card is revealed while "t1" still plays; a tap then waits for it too.
  ASSERT_TRUE(Until([&] { return !w->mCardAnimPlaying; }));
  // Fatal on purpose: the next tap proves something only while "t1" is still running.
  ASSERT_TRUE(StageAnim(w, "t1")->playing());
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_EQ(w->mCurIndex, 0u);

  // At its end the panel shows the card.
  ASSERT_TRUE(UntilRevealed(w));
  EXPECT_TRUE(w->mInfoPanel->visible());
  EXPECT_EQ(Text(w->mInfoPanel.get(), "Num"), "x6");
  // Waits until the model's machine has moved on, so that the time of 0 checked after the next tap
  // can only come from a restart.
  ASSERT_TRUE(Until([&] { return ModelIn(Holder(w)).animator->GetCurrentStateInfo(0).normalizedTime > 0; }));

  // The next card: the base rate again, the model started over, the old panel until
  // "hide_card".
  ASSERT_TRUE(Tap(w->contentPane()));
  // The index, the rates and the model's textures change within the tap itself, before any frame
  // has run.
  EXPECT_EQ(w->mCurIndex, 1u);
  const ModelView card = ModelIn(Holder(w));
  EXPECT_EQ(card.speed, 1.5f);
  EXPECT_EQ(w->mCardAnim->timeScale(), 1.5f);
  EXPECT_TRUE(card.active);
  EXPECT_EQ(card.animator->GetCurrentStateInfo(0).normalizedTime, 0);
  EXPECT_EQ(card.mainTextures.at(2), "3DModels/card_res/chicken4_1");
  EXPECT_TRUE(w->mCardAnimPlaying);
  ASSERT_TRUE(Until([&] { return w->mCardAnim->playing(); }));
  EXPECT_TRUE(w->mInfoPanel->visible());
  // The panel still shows the first card's amount while the second card's reveal is running; its
  // content is replaced only after it has been hidden.
  EXPECT_EQ(Text(w->mInfoPanel.get(), "Num"), "x6");
  ASSERT_TRUE(Until([&] { return !w->mInfoPanel->visible(); }));
  EXPECT_TRUE(w->mCardAnim->playing());
  EXPECT_GE(w->mCardAnim->time(), w->mCardAnim->LabelTime("hide_card"));
  ASSERT_TRUE(UntilRevealed(w));
  EXPECT_TRUE(w->mInfoPanel->visible());
  EXPECT_EQ(Text(w->mInfoPanel.get(), "Num"), "x2");
  // One "open_pack_card" for each card, although the first was tapped several times.
  EXPECT_EQ(sounds, (std::vector<std::string>{"OpenBox", "open_pack_card", "open_pack_card"}));
}

// Covers the end of the sequence: the outro, the staggered overview and the tap that closes.
TEST_F(PackWindowTest, AfterTheLastCardTheOverviewRevealsItsCardsOneAfterAnotherAndATapThenCloses) {
  OpenPackWindow* w = Open(2, 2, Pieces(3));
  for (int card = 0; card < 3; ++card) {
    ASSERT_TRUE(UntilRevealed(w)) << card;
    // The third card is left untapped here, because the tap after it starts the outro and is
    // checked separately below.
    if (card < 2) {
      ASSERT_TRUE(Tap(w->contentPane()));
    }
  }
  sounds.clear();
  ASSERT_TRUE(Tap(w->contentPane()));  // after the last card: the outro
  EXPECT_TRUE(w->mIsAnim);
  EXPECT_TRUE(StageAnim(w, "t2")->playing());
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_TRUE(w->isShowing());

  ASSERT_TRUE(Until([&] { return w->mCardsPanel->visible(); }));
  // Taken in the frame where the panel is first seen, so it may be up to a frame late. The upper
  // bound below leaves two frames of room for that and for the frame in which the wait ends.
  const double start = engine::Time::realtimeSinceStartup();
  EXPECT_FALSE(w->mInfoPanel->visible());
  EXPECT_EQ(w->mAnims.size(), 3u);
  const auto& items = w->mRewardItems;
  // Starts at 1 because card 0 has no delay and may already have moved away from its starting
  // scale and alpha.
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(items[i]->scaleX(), 0.9f);
    EXPECT_EQ(items[i]->scaleY(), 0.9f);
    EXPECT_EQ(items[i]->alpha(), 0);
  }
  // Card 0 has appeared before card 2 begins.
  ASSERT_TRUE(Until([&] { return items[0]->alpha() == 1; }));
  EXPECT_EQ(items[0]->scaleX(), 1.0f);
  EXPECT_EQ(items[2]->alpha(), 0);
  EXPECT_EQ(items[2]->scaleX(), 0.9f);
  // One sound so far, that of card 0; the others follow as their own reveals complete.
  EXPECT_EQ(sounds, std::vector<std::string>{"card_over"});
  ASSERT_TRUE(Tap(w->contentPane()));  // still waiting: nothing
  EXPECT_TRUE(w->isShowing());

  // Taps wait (n - 1) x 0.1 + 0.15 s from the overview's start.
  ASSERT_TRUE(Until([&] { return !w->mIsAnim; }));
  // For three cards the wait is 2 x 0.1 + 0.15 = 0.35 s. The small tolerance absorbs rounding in
  // the summed frame times.
  EXPECT_GE(engine::Time::realtimeSinceStartup() - start, 0.35 - 1e-6);
  EXPECT_LT(engine::Time::realtimeSinceStartup() - start, 0.35 + 2.0 / 30.0);
  // Finished reveals leave mAnims, so an empty list means that no tween can still change a card.
  ASSERT_TRUE(Until([&] { return w->mAnims.empty(); }));
  EXPECT_EQ(sounds, (std::vector<std::string>{"card_over", "card_over", "card_over"}));
  for (const auto& item : items) {
    EXPECT_EQ(item->alpha(), 1);
    EXPECT_EQ(item->scaleX(), 1);
  }
  events.clear();
  ASSERT_TRUE(Tap(w->contentPane()));
  EXPECT_FALSE(w->isShowing());
  // The order is part of the check: the lobby returns first, then the guide is told, and the
  // change event for the opened kind comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"show lobby and top", "NetMsgEvent 1", "ChangeEquipmentEvent"}));
  // The overview cards stay until the next opening.
  EXPECT_EQ(w->mCardsPanel->numChildren(), 4);  // the title and three cards
}

// Tests the panel alone, created from its package without a window. One panel serves all cases, so
// each Show must also replace what the case before it left.
TEST_F(PackWindowTest, ThePanelShowsNameAmountCardAndTheProgressCountingUpToWhatIsHeld) {
  const auto made = std::dynamic_pointer_cast<CardInfoPanel>(ui::Package::CreateObject("Shop", "CardInfoPanel"));
  ASSERT_NE(made, nullptr);
  CardInfoPanel* panel = made.get();
  const ui::Color red = Rgb(255, 61, 61);
  struct Case {
    const char* name;
    int id, num, type, q;
    std::string title;
    ui::Color titleColour;
    std::string icon, bg;
    ui::Color border;
    std::string star;          // "" hidden
    std::string first, last;   // the progress text before and after the count; "" none
    int firstState, lastState;
    float firstFill;           // -1: not set at first
  };
  // Progress starts at held minus gained, and the state page is 1 once the count reaches the need:
  // 26 - 10 = 16 of 20 starts at 0 and ends at 26/20 with 1. The last row starts below zero, 2 - 5
  // = -3, against a need of 0. A skin's name takes the colour of its chick's quality (3 for skin
  // 13), while its border and background are those of quality 1. Equipment of quality 3 uses the
  // colours of row 2.
  const std::vector<Case> cases = {
      {"top equipment", 101, 1, 2, 7, "Blade", red, "ui://Common/equipment_icon101", "ui://Common/card_bg5", red,
       "ui://Common/equipment_q_icon4", "", "", 0, 0, -1},
      {"plain equipment", 102, 1, 2, 3, "Bow", Rgb(41, 51, 61), "ui://Common/equipment_icon102", "ui://Common/card_bg2",
       Rgb(40, 50, 60), "", "", "", 0, 0, -1},
      {"skin to unlock", 11, 3, 1, 0, "Pip", Rgb(41, 51, 61), "ui://Common/chicken3_2", "ui://Common/card_bg1",
       Rgb(10, 20, 30), "", "4/10", "7/10", 0, 0, 0.4f},
      {"owned skin", 13, 2, 1, 0, "Dot", Rgb(71, 81, 91), "ui://Common/chicken4_3", "ui://Common/card_bg1",
       Rgb(10, 20, 30), "", "7/9999", "9/9999", 0, 0, 7 / 9999.0f},
      {"chick reaching its level", 3, 10, 0, 0, "Pip", Rgb(41, 51, 61), "ui://Common/chicken3_1", "ui://Common/card_bg2",
       Rgb(40, 50, 60), "", "16/20", "26/20", 0, 1, 0.8f},
      {"chick past its level", 3, 2, 0, 0, "Pip", Rgb(41, 51, 61), "ui://Common/chicken3_1", "ui://Common/card_bg2",
       Rgb(40, 50, 60), "", "24/20", "26/20", 1, 1, -1},
      {"chick at its last level", 4, 5, 0, 0, "Dot", Rgb(71, 81, 91), "ui://Common/chicken4_1", "ui://Common/card_bg3",
       Rgb(70, 80, 90), "", "0/9999", "5/9999", 0, 0, 0},
      {"chick of a need of 0", 5, 5, 0, 0, "Bit", Rgb(11, 21, 31), "ui://Common/chicken5_1", "ui://Common/card_bg1",
       Rgb(10, 20, 30), "", "-3/0", "2/0", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 0.5 is a marker no case starts with. Where firstFill is -1 it must still be there after
    // Show, which proves that the fill was not touched: the chick starting at 24/20 is already
    // past its need.
    panel->mProgress->SetFillAmount(0.5f);
    // Hidden beforehand, so that the visibility checked next must come from Show.
    panel->SetVisible(false);
    panel->Show(c.id, c.num, c.type, c.q);
    EXPECT_TRUE(panel->visible());
    EXPECT_EQ(Page(panel, "", "type"), c.type);
    EXPECT_EQ(Text(panel, "Num"), "x" + std::to_string(c.num));
    EXPECT_EQ(Text(panel, "Name"), c.title);
    EXPECT_EQ(panel->mName->textFormat().color, c.titleColour);
    EXPECT_EQ((c.type == 2 ? panel->mEquipmentIcon : panel->mIcon)->url(), c.icon);
    EXPECT_EQ(panel->mBg->url(), c.bg);
    EXPECT_EQ(panel->mBorder->color(), c.border);
    EXPECT_EQ(panel->mEquipmentStar->visible(), !c.star.empty());
    if (!c.star.empty()) {
      EXPECT_EQ(panel->mEquipmentStar->url(), c.star);
    }
    EXPECT_TRUE(panel->GetTransition("t0")->playing());
    if (c.first.empty()) {
      // Equipment has no count to run, so there is no tween to wait for and the progress checks
      // are skipped.
      EXPECT_EQ(panel->mAnim, nullptr);
      continue;
    }
    EXPECT_TRUE(panel->mProgress->visible());
    EXPECT_EQ(Text(panel, "ProgressText"), c.first);
    EXPECT_EQ(Page(panel, "", "state"), c.firstState);
    EXPECT_FLOAT_EQ(panel->mProgress->fillAmount(), c.firstFill < 0 ? 0.5f : c.firstFill);
    ASSERT_NE(panel->mAnim, nullptr);
    ASSERT_TRUE(Until([&] { return !panel->mAnim->isActive(); }));
    EXPECT_EQ(Text(panel, "ProgressText"), c.last);
    EXPECT_EQ(Page(panel, "", "state"), c.lastState);
  }
  // Counting up to what is held fills the bar on the way.
  panel->Show(11, 3, 1, 0);
  ASSERT_TRUE(Until([&] { return !panel->mAnim->isActive(); }));
  // 7 tokens held out of 10. The bar began at 4/10, so the tween has to move the fill along with
  // the text.
  EXPECT_FLOAT_EQ(panel->mProgress->fillAmount(), 0.7f);
}

// Opens one reward of each kind in turn and uses each opening to check that the cards of the one
// before were disposed of.
TEST_F(PackWindowTest, OverviewCardsShowEachKindAndTheLastOpeningsCardsGoAtTheNext) {
  struct Case {
    const char* name;
    int q, type;
    PackReward reward;
    const char* picture;  // the loader of the kind
    std::string url, amount, bg;
    ui::Color border;
    std::string star;  // "" hidden
  };
  const std::vector<Case> cases = {
      {"chick", 0, 0, Chick("cfgId: 3 piceCnt: 6"), "Icon", "ui://Common/chicken3_1", "x6", "ui://Common/card_bg2",
       Rgb(40, 50, 60), ""},
      {"skin", 4, 1, Skin("cfgId: 11 token: 3"), "Icon", "ui://Common/chicken3_2", "x3", "" /* as designed */,
       Rgb(10, 20, 30), ""},
      {"top equipment", 3, 2, Piece("id: 9001 cfgId: 101 quality: 7"), "EquipmentIcon", "ui://Common/equipment_icon101",
       "", "ui://Common/card_bg5", Rgb(255, 61, 61), "ui://Common/equipment_q_icon4"},
      {"plain equipment", 2, 2, Piece("id: 9002 cfgId: 102 quality: 3"), "EquipmentIcon",
       "ui://Common/equipment_icon102", "", "ui://Common/card_bg2", Rgb(40, 50, 60), ""},
  };
  // A shared pointer keeps the card object alive after the window lets go of it, so that
  // isDisposed can still be asked.
  std::shared_ptr<ui::Component> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenPackWindow* w = Open(c.q, c.type, {c.reward});
    if (before) {
      EXPECT_TRUE(before->isDisposed());
    }
    // A count of 2 also shows that no card of an earlier opening was left in the panel.
    EXPECT_EQ(w->mCardsPanel->numChildren(), 2);  // the title and the one card
    ui::Component* card = w->mRewardItems.at(0).get();
    EXPECT_EQ(Page(card, "", "type"), c.type);
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, c.picture))->url(), c.url);
    // Equipment has an empty amount text, since a piece is a single item and not a number of
    // pieces.
    EXPECT_EQ(Text(card, "n3"), c.amount);
    EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "Bg"))->url(), c.bg);
    EXPECT_EQ(Child(card, "n8")->color(), c.border);
    EXPECT_EQ(Child(card, "n7")->visible(), !c.star.empty());
    if (!c.star.empty()) {
      EXPECT_EQ(dynamic_cast<ui::Loader*>(Child(card, "n7"))->url(), c.star);
    }
    before = w->mRewardItems.at(0);
    w->Hide();
    EXPECT_EQ(before->parent(), w->mCardsPanel.get());  // kept while hidden
  }
}

// Checks what the window does to its surroundings on showing and hiding, and that hiding in the
// middle of the overview leaves nothing running.
TEST_F(PackWindowTest, ShowingHidesTheLobbyAndTakesStageTapsAndHidingStopsTheRevealsAndTellsTheGuideAndRoster) {
  OpenPackWindow* w = Open(0, 0, {Chick("cfgId: 3 piceCnt: 6"), Chick("cfgId: 4 piceCnt: 2")});
  EXPECT_EQ(events, std::vector<std::string>{"hide lobby and top"});
  // The handler is registered on the stage under the window's pointer and a name. It has to be
  // gone after hiding, or taps elsewhere would still reach a hidden window.
  EXPECT_TRUE(ui::Stage::Instance().onClick().Has({w, "OpenPackWindow"}));
  EXPECT_EQ(Holder(w)->nativeObject(), w->mWrapper);
  EXPECT_EQ(w->mWrapper->target(), w->mModel3D.get());

  // Through both cards to the overview, hidden from outside while its reveals run.
  ASSERT_TRUE(UntilRevealed(w));
  ASSERT_TRUE(Tap(w->contentPane()));
  ASSERT_TRUE(UntilRevealed(w));
  ASSERT_TRUE(Tap(w->contentPane()));
  ASSERT_TRUE(Until([&] { return w->mCardsPanel->visible(); }));
  ASSERT_EQ(w->mAnims.size(), 2u);
  sounds.clear();
  events.clear();
  w->Hide();
  EXPECT_FALSE(w->isShowing());
  EXPECT_TRUE(w->mAnims.empty());
  EXPECT_EQ(events, (std::vector<std::string>{"show lobby and top", "NetMsgEvent 1", "ChickenChangeEvent"}));
  EXPECT_FALSE(ui::Stage::Instance().onClick().Has({w, "OpenPackWindow"}));
  // Read after the hide and compared 30 frames, about a second, later. The second card's reveal
  // would have finished well within that time, so an unchanged alpha shows that it was stopped and
  // not just slowed.
  const float alpha = w->mRewardItems[1]->alpha();
  Frame(30);
  EXPECT_TRUE(sounds.empty());  // no "card_over" for the stopped reveals
  EXPECT_EQ(w->mRewardItems[1]->alpha(), alpha);

  // A skin opening tells the roster of chicks too; the holder is only given its target again.
  const auto holder = w->mWrapper;
  w = Open(4, 1, {Skin("cfgId: 11 token: 3")});
  // The wrapper survives the hide, so reopening must reuse it and not build a second one around
  // the same model.
  EXPECT_EQ(w->mWrapper, holder);
  EXPECT_EQ(holder->target(), w->mModel3D.get());
  events.clear();
  w->Hide();
  EXPECT_EQ(events, (std::vector<std::string>{"show lobby and top", "NetMsgEvent 1", "ChickenChangeEvent"}));
}

// Each case goes from opening to closing with one flaw in its data. The expected events show that
// the lobby comes back and the guide is told in spite of it.
TEST_F(PackWindowTest, BadOpeningsAreLoggedOnceAndTheWindowStillClosesAndTellsTheGuide) {
  ExpectError("GetRecordById 12 = null");
  struct Case {
    const char* name;
    int q, type;
    std::vector<PackReward> rewards;
    std::string line;
    std::string change;
  };
  // The change event follows the opening's `type`: 2 gives ChangeEquipmentEvent, the others
  // ChickenChangeEvent. That is why kind 7 ends with ChickenChangeEvent although its reward is
  // equipment, while its cards go by the record.
  const std::vector<Case> cases = {
      {"no rewards", 3, 2, {}, "OpenPackWindow: an opening without rewards; the window closes at once",
       "ChangeEquipmentEvent"},
      {"a chick not in the roster", 0, 0, {Chick("cfgId: 9 piceCnt: 2")},
       "OpenPackWindow: chick 9 is not in the roster; its card shows background 1 and no progress", "ChickenChangeEvent"},
      {"a skin without its row", 4, 1, {Skin("cfgId: 12 token: 1")},
       "OpenPackWindow: skin 12 has no skin row; its card shows background 1 and no progress", "ChickenChangeEvent"},
      {"a skin the player has no record of", 4, 1, {Skin("cfgId: 11 token: 1")},
       "OpenPackWindow: skin 11 has no record of the player; its card shows background 1 and no progress",
       "ChickenChangeEvent"},
      {"a picture that is not there", 2, 2, {Piece("cfgId: 101 quality: 1"), Piece("cfgId: 999 quality: 1")},
       "CardUIMgr: no sprite 3DModels/card_res/equipment999", "ChangeEquipmentEvent"},
      {"a kind outside 0 to 2", 2, 7, {Piece("cfgId: 101 quality: 1")},
       "OpenPackWindow: the opening's kind 7 is none of 0 to 2; the cards show their records' kinds",
       "ChickenChangeEvent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The record is removed only when its own case is reached and is not put back; no later
    // opening in this test uses skin 11.
    if (std::string(c.name) == "a skin the player has no record of") GameData::AllSkin().erase(11);
    events.clear();
    OpenPackWindow* w = Open(c.q, c.type, c.rewards);
    ASSERT_TRUE(TapThrough(w));
    // Exactly one line per case, even though the same reward is shown on the model, in the panel
    // and in the overview.
    EXPECT_EQ(log.CountContaining(c.line), 1u) << c.line;
    EXPECT_EQ(events, (std::vector<std::string>{"hide lobby and top", "show lobby and top", "NetMsgEvent 1", c.change}));
  }
  // A missing chick and skin show background 1 and no progress; a missing picture keeps the
  // one before.
  OpenPackWindow* w = Open(0, 0, {Chick("cfgId: 9 piceCnt: 2")});
  ASSERT_TRUE(UntilRevealed(w));
  EXPECT_EQ(ModelIn(Holder(w)).mainTextures.at(1), "3DModels/card_res/card_bg1");
  EXPECT_EQ(w->mInfoPanel->mBg->url(), "ui://Common/card_bg1");
  EXPECT_FALSE(w->mInfoPanel->mProgress->visible());
  EXPECT_EQ(w->mInfoPanel->mAnim, nullptr);
  w->Hide();
  w = Open(4, 1, {Skin("cfgId: 12 token: 1")});
  ASSERT_TRUE(UntilRevealed(w));
  EXPECT_EQ(ModelIn(Holder(w)).mainTextures.at(1), "3DModels/card_res/card_bg1");
  EXPECT_FALSE(w->mInfoPanel->mProgress->visible());
  w->Hide();
  w = Open(2, 2, {Piece("cfgId: 101 quality: 1"), Piece("cfgId: 999 quality: 1")});
  ASSERT_TRUE(UntilRevealed(w));
  ASSERT_TRUE(Tap(w->contentPane()));
  ASSERT_TRUE(UntilRevealed(w));
  // The second card keeps the picture of the first, equipment101, because its own sprite does not
  // exist.
  EXPECT_EQ(ModelIn(Holder(w)).mainTextures.at(2), "3DModels/card_res/equipment101");
}

// Checks that the number of rewards is cut before any cards are built, so an oversized opening
// costs no more than a hundred of them.
TEST_F(PackWindowTest, AnOpeningOfAHundredThousandRewardsShowsTheFirstHundredAndSaysSoOnce) {
  std::vector<PackReward> rewards;
  for (int i = 0; i < 100000; ++i) {
    Msg::Equipment piece;
    piece.set_id(1000 + i);
    piece.set_cfgid(101);
    piece.set_quality(1);
    rewards.emplace_back(piece);
  }
  OpenPackWindow* w = Open(2, 2, std::move(rewards));
  ASSERT_TRUE(w->isShowing());
  ASSERT_EQ(w->mRewards.size(), 100u);
  // Ids start at 1000, so 1099 in last place means that the first hundred were kept in their
  // order.
  EXPECT_EQ(std::get<Msg::Equipment>(w->mRewards.back()).id(), 1099);
  EXPECT_EQ(w->mRewardItems.size(), 100u);
  // 100 cards in rows of three need 34 rows: 33 pitches of 379 plus one card height of 369 make
  // 12876.
  EXPECT_EQ(w->mCardsPanel->height(), 33.0f * 379 + 369);  // 34 rows at the narrow pitch
  EXPECT_EQ(log.CountContaining("OpenPackWindow: the rewards: 100000 entries, the first 100 shown"), 1u);
}

TEST_F(PackWindowTest, TheScreensStartUpOpensThisWindowThroughThePackWindowHook) {
  // Clears the hooks first, so that the window can only open through what InstallUiHooks binds.
  UiNeighbours::UnbindAll();
  InstallUiHooks();
  OpenPackWindowData data;
  data.q = 5;
  data.type = 2;
  data.Rewards = Pieces(10);
  UiNeighbours::openPackWindow(data);
  ASSERT_TRUE(Showing<OpenPackWindow>());
  OpenPackWindow* w = WindowMgr::Instance().GetWindow<OpenPackWindow>();
  EXPECT_EQ(w->mRewards.size(), 10u);
  EXPECT_EQ(Text(w->contentPane(), "n3.n0"), "New pieces");  // the ten-equipment offer
  // The cast succeeds only if the package built "n0" as the registered panel class and not as a
  // plain component.
  EXPECT_TRUE(dynamic_cast<CardInfoPanel*>(w->contentPane()->GetChild("n0").get()));
}

// Runs the whole path: a tap in the shop, the request, the reply stored in the player data, the
// window, and the shop drawn again on closing.
TEST_F(PackWindowTest, ASeniorEquipmentKeyOpeningInTheShopOpensTheWindowAndClosingItRedrawsTheShop) {
  Rows<Config::lua>({"id: 1 res_pack_price: 30 equipment_pack_price: 40 skin_pack_price: 50"});
  Rows<Config::unlock_sys>({"id: 18 unlock_condition: 0"});
  std::vector<std::pair<std::string, std::string>> texts{
      {"get_equipment", "New equipment"}, {"free", "Free"}, {"shop_pack_time", "in {0}"}, {"gem", "Gems"},
      {"today_times", "{0}/{1} left"}, {"receive", "Claim"}, {"equipment_name101", "Blade"},
      {"equipment_name102", "Bow"}};
  // Adds numbered texts 1 to 3 for both keys, six in all, for the shop's other offers.
  for (const char* key : {"shop_gold_name", "shop_gem_title"}) {
    for (int i = 1; i <= 3; ++i) texts.emplace_back(key + std::to_string(i), "Offer");
  }
  Texts("English", texts);
  Player().Set(&UserDataModel::curLevelIndex, 1).Set(&UserDataModel::superEquipmentPackKey, 2)
      .In(&UserDataModel::nextFreeSuperEquipmentPackTime, 600);
  OpenPackWindows();
  auto* shop = UIFormMgr::Instance().AddUIForm<UIFormShop>("Shop", "ShopUI", root(), false);
  shop->DoShow();
  ShopPackItem* item = shop->mSuperEquipmentItem.get();
  // One key needed, two held.
  EXPECT_EQ(Text(item, "Btn.costValue"), "1/2");
  Connect();
  // The reply is prepared before the tap that sends the request. It leaves one key, which the
  // button must show in the end.
  Answer<Msg::OpenSeniorEquipmentBoxA>(
      "rlt: Success equipments { id: 9001 cfgId: 101 quality: 3 } equipments { id: 9002 cfgId: 102 quality: 7 } "
      "curSeniorKey: 1 curGem: 5 nextFreeSeniorEquipmentBoxTime: 600");
  // The button is brought into view first, because a tap lands on whatever lies at that position
  // on the screen.
  ScrollTo(item, "Btn");
  ASSERT_TRUE(Tap(item, "Btn"));
  EXPECT_EQ(Sent<Msg::OpenSeniorEquipmentBoxR>().method(), 2);
  ASSERT_TRUE(UntilUnlocked());
  ASSERT_TRUE(Showing<OpenPackWindow>());
  OpenPackWindow* w = WindowMgr::Instance().GetWindow<OpenPackWindow>();
  // The page is 3 although the second piece has quality 7, so the window's q is not the best
  // quality among the rewards.
  EXPECT_EQ(Page(w->contentPane(), "n1", "quality"), 3);
  EXPECT_EQ(w->mType, 2);
  EXPECT_EQ(Text(w->contentPane(), "n3.n0"), "New equipment");
  EXPECT_EQ(w->mRewards.size(), 2u);
  EXPECT_EQ(GameData::AllEquipment().count(9002), 1u);  // stored by the shop before

  events.clear();
  ASSERT_TRUE(TapThrough(w));
  // No "hide lobby" entry here, since the events were cleared after the window had opened.
  EXPECT_EQ(events, (std::vector<std::string>{"show lobby and top", "NetMsgEvent 1", "ChangeEquipmentEvent"}));
  // Now one needed and one held, following curSeniorKey in the reply.
  EXPECT_EQ(Text(item, "Btn.costValue"), "1/1");
  EXPECT_EQ(item->State(), 1);
}

}  // namespace
}  // namespace XGame::testing
