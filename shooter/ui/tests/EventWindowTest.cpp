// The event quiz and the special skill windows: the wrong answer's HP loss and its undo, the
// right answer's two buffs of one draw, the guard against taps during a sequence, the quiz
// without a buff pair; the skill texts and amounts of both modes.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/ui/battle/EventWindow.h"
#include "shooter/ui/tests/BattleWindowTest.h"

namespace XGame::testing {
namespace {

// Fixture for both special windows. Its tables and texts are small enough that each expected
// string and amount below can be worked out by hand, and time starts stopped, as it is while a
// battle waits for an answer.
class EventWindowTest : public BattleWindowTest {
 protected:
  void SetUp() override {
    BattleWindowTest::SetUp();
    ExpectError("LoadAsset");  // the waiting sound's clip
    Rows<Config::lua>({"id: 1 envent_answer_wrong_hp: 30"});
    // One pair to draw: 1001 with its partner 1002.
    Rows<Config::buffs>({R"(id: 1001 name: "b1" icon_id: 11 quality: 1002)", R"(id: 1002 name: "b2" icon_id: 12)"});
    Rows<Config::event_question>({R"(id: 31 question: "q31" answer1: "a1" answer2: "a2" right: "r31" wrong: "w31" )"
                                  R"(right_index: 1 wrong_icon: 4)"});
    // The two skills differ on purpose: skill 1 has two add_value entries for the two places in
    // its text, skill 2 has none for its one place, which is what makes the formatter log an
    // error.
    Rows<Config::teji>({R"(id: 1 name: "skill1" ui_des: "skill1_des" add_value: [20, 30] effect_count: 3 )"
                        R"(effect_ad_count: 6 effect_second: 5 effect_ad_second: 10)",
                        R"(id: 2 name: "skill2" ui_des: "skill2_des" effect_count: 4 effect_ad_count: 8 )"
                        R"(effect_second: 7 effect_ad_second: 14)"});
    Words({{"q31", "Which?"}, {"r31", "Right"}, {"w31", "Wrong"}, {"a1", "This"}, {"a2", "That"}, {"b1", "Rage"}, {"b2", "Guard"},
                      {"event_answer_wrong", "Lose {0}%"}, {"skill1", "Storm"}, {"skill2", "Frost"},
                      {"skill1_des", "Hits {0} for {1}"}, {"skill2_des", "Slows {0}"},
                      {"special_skill_ad_btn_text", "x{0}"}, {"special_skill_ad_btn_text2", "{0}s"}});
    ExpectError("new BuffMgr");
    // The wrong answer costs 30 percent of the second number, not of the first: 200 * 30 / 100 =
    // 60, so 150 falls to 90. A loss taken from the first number would give 105.
    hp = std::pair<std::int64_t, std::int64_t>{150, 200};
    engine::Time::SetTimeScale(0.0);
  }
  EventWindow* OpenQuiz() {
    // The data is typed as std::int32_t and names row 31 of event_question. The frames that follow
    // let the window finish opening before a test taps it.
    auto* w = Open<EventWindow>(std::int32_t{31});
    Frame(10);
    return w;
  }
  ui::Component* Main(EventWindow* w) { return dynamic_cast<ui::Component*>(Child(w->contentPane(), "Main")); }
};

// Follows one wrong answer through both exits. RecoverBtn puts the old HP back, OkBtn accepts the
// loss, and each sends exactly one answer.
TEST_F(EventWindowTest, AWrongAnswerRunsTheBattleForOneSecondThenOffersTheUndo) {
  auto* w = OpenQuiz();
  EXPECT_EQ(Text(Main(w), "Question.n0"), "Which?");
  // The loss text is already filled when the quiz opens, before any button is tapped.
  EXPECT_EQ(Text(Main(w), "Result"), "Lose 30%");
  // The row's right_index is 1, so btn1 is right and btn2 is wrong.
  ASSERT_TRUE(Tap(Main(w), "Question.btn2"));  // the wrong one
  EXPECT_FALSE(Reaches(Main(w), "Question.btn2"));  // no second answer while the sequence runs
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  EXPECT_FALSE(w->contentPane()->visible());
  EXPECT_EQ(calls, (std::vector<std::string>{"setLeaderHp 90"}));
  EXPECT_TRUE(GameData::HasLastHP());
  EXPECT_EQ(GameData::LastHP(), 90);
  // Real time is used because the window changes the time scale itself. At 0.9 s the battle still
  // runs, and at 0.9 + 0.2 = 1.1 s the one second is over and time is stopped again.
  RealSeconds(0.9);
  EXPECT_EQ(engine::Time::timeScale(), 1.0);
  RealSeconds(0.2);
  EXPECT_EQ(engine::Time::timeScale(), 0.0);
  EXPECT_TRUE(w->contentPane()->visible());
  EXPECT_EQ(Count(sounds, "event_wrong"), 0);
  RealSeconds(1.0);  // "t0" then "t2" of Main
  EXPECT_EQ(Page(Main(w), "", "state"), EventWindow::kWrongPage);
  EXPECT_EQ(Count(sounds, "event_wrong"), 1);
  // The HP was written once, at the tap; reaching the wrong page does not take it a second time.
  EXPECT_EQ(Count(calls, "setLeaderHp 90"), 1);

  ASSERT_TRUE(Tap(Main(w), "RecoverBtn"));
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::SpecialEvent);
  // The undo is told by chooseId -1, with the HP from before the answer, 150, carried in
  // lucyItemType. LastHP goes back to the same number.
  EXPECT_EQ(answers[0].chooseId, -1);
  EXPECT_EQ(answers[0].lucyItemType, 150);
  EXPECT_EQ(GameData::LastHP(), 150);

  answers.clear();
  // The second round starts from the reduced HP: 90 - 60 = 30, which stays as LastHP once the loss
  // is accepted with chooseId 0.
  hp = std::pair<std::int64_t, std::int64_t>{90, 200};
  w = OpenQuiz();
  ASSERT_TRUE(Tap(Main(w), "Question.btn2"));
  RealSeconds(2.2);
  ASSERT_TRUE(Tap(Main(w), "OkBtn"));
  Frame(10);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].chooseId, 0);
  EXPECT_EQ(GameData::LastHP(), 30);
}

// Runs the quiz once for each reward button. The title names the first buff both times, while the
// answer and the GetSkill text follow the button tapped: 1001 for ReceiveBtn, 1002 for AdBtn.
TEST_F(EventWindowTest, ARightAnswerGrantsTheFirstBuffFreeAndItsPartnerForAnAd) {
  struct Case {
    const char* button;
    int buff;
    const char* name;
  };
  for (const Case c : {Case{"ReceiveBtn", 1001, "Rage"}, Case{"AdBtn", 1002, "Guard"}}) {
    // Answers and sounds are counted per round, so they are cleared here. The calls are kept,
    // which lets the check after the loop cover both rounds.
    answers.clear();
    sounds.clear();
    auto* w = OpenQuiz();
    EXPECT_EQ(Text(Main(w), "GetTitle"), "Rage");
    ASSERT_TRUE(DoubleTap(Main(w), "Question.btn1"));
    EXPECT_FALSE(Reaches(Main(w), c.button));  // not shown before the right-answer page
    RealSeconds(0.5);
    EXPECT_TRUE(Tap(Main(w), c.button));  // shown, but ignored: the sequence still runs
    // Together with the wait before it this makes 1.0 s, enough for the sequence to end, so the
    // next tap is the first one that counts.
    RealSeconds(0.5);
    EXPECT_EQ(Page(Main(w), "", "state"), EventWindow::kRightPage);
    EXPECT_EQ(Count(sounds, "event_right"), 1);
    ASSERT_TRUE(Tap(Main(w), c.button));
    ASSERT_TRUE(Tap(Main(w), c.button));  // ignored: the grant runs
    RealSeconds(1.2);
    EXPECT_EQ(Text(dynamic_cast<ui::Component*>(Child(w->contentPane(), "GetSkill")), "n4"), c.name);
    EXPECT_FALSE(w->isShowing());
    EXPECT_EQ(Count(sounds, "Button_on"), 1);  // one tap taken
    ASSERT_EQ(answers.size(), 1u) << c.button;
    EXPECT_EQ(answers[0].eventType, EBattleUIEvent::SpecialEvent);
    EXPECT_EQ(answers[0].chooseId, c.buff);
  }
  // rfind with position 0 looks only at the start of the string, so npos means that the call does
  // not begin with setLeaderHp.
  for (const auto& call : calls) EXPECT_EQ(call.rfind("setLeaderHp", 0), std::string::npos);  // HP untouched
}

// Row 1001 now has no quality value and therefore no partner. The window must still send one
// answer, with chooseId 0, even though it does not stay open.
TEST_F(EventWindowTest, WithoutABuffPairThereIsNoQuizAndTheAnswerIsNothing) {
  Rows<Config::buffs>({R"(id: 1001 name: "b1" icon_id: 11)"});
  auto* w = Open<EventWindow>(std::int32_t{31});
  Frame(10);
  EXPECT_FALSE(w->isShowing());
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].eventType, EBattleUIEvent::SpecialEvent);
  EXPECT_EQ(answers[0].chooseId, 0);
}

// --- Special skill

TEST_F(EventWindowTest, TheSkillWindowShowsAndAnswersTheAmountsOfItsMode) {
  // One row per mode: the count mode reads effect_count and effect_ad_count, the time mode
  // effect_second and effect_ad_second.
  struct Case {
    int id;
    bool timeMode;
    const char* des;
    const char* plain;
    const char* ad;
    int plainAmount, adAmount;
  };
  // Skill 1 gives 3 or 6 uses, shown as x3 and x6; skill 2 gives 7 or 14 seconds, shown as 7s and
  // 14s.
  for (const Case c : {Case{1, false, "Hits 20 for 30", "x3", "x6", 3, 6}, Case{2, true, "", "7s", "14s", 7, 14}}) {
    for (const char* button : {"n19", "ReceiveBtn"}) {
      answers.clear();
      if (c.id == 2) ExpectError("text format");  // no value for the pattern's {0}
      auto* w = Open<SpecialSkillWindow>(ShowSpecialSkillUIEvent{c.id, c.timeMode});
      Frame(10);
      ui::Component* content = w->contentPane();
      // Pages count from 0 and skill ids from 1, hence the minus one.
      EXPECT_EQ(Page(content, "", "type"), c.id - 1);
      EXPECT_EQ(Text(content, "frame.title"), c.id == 1 ? "Storm" : "Frost");
      if (c.id == 1) {
        EXPECT_EQ(Text(content, "des"), c.des);
      }
      EXPECT_EQ(dynamic_cast<ui::Button*>(Child(content, "n19"))->title(), c.plain);
      EXPECT_EQ(dynamic_cast<ui::Button*>(Child(content, "ReceiveBtn"))->title(), c.ad);
      ASSERT_TRUE(Tap(content, button));
      Frame(10);
      EXPECT_FALSE(w->isShowing());
      ASSERT_EQ(answers.size(), 1u);
      EXPECT_EQ(answers[0].eventType, EBattleUIEvent::SpecialSkill);
      EXPECT_EQ(answers[0].chooseId, c.id);
      EXPECT_EQ(answers[0].isOver, c.timeMode);
      // The amount travels in tipId: n19 sends the plain one, ReceiveBtn the larger one for the
      // ad. The mode itself travels in isOver.
      EXPECT_EQ(answers[0].tipId, std::string(button) == "n19" ? c.plainAmount : c.adAmount) << c.id << button;
    }
  }
}

// The same window gets all three results in a row, so none of them may close it or send an answer.
TEST_F(EventWindowTest, AnAdThatDidNotRewardLeavesTheSkillWindowOpen) {
  auto* w = Open<SpecialSkillWindow>(ShowSpecialSkillUIEvent{1, false});
  Frame(10);
  for (const auto r : {UIHelper::EAdCallbackType::Skipped, UIHelper::EAdCallbackType::Failed,
                       UIHelper::EAdCallbackType::Null}) {
    w->OnAd(r);
  }
  Frame(10);
  EXPECT_TRUE(w->isShowing());
  EXPECT_TRUE(answers.empty());
}

// Skill 2 lacks its value in the count mode as well. One error over ten frames shows that the text
// is not formatted again on each frame.
TEST_F(EventWindowTest, ASkillDescriptionWithoutItsValuesLogsOneLine) {
  ExpectError("text format");
  Open<SpecialSkillWindow>(ShowSpecialSkillUIEvent{2, false});
  Frame(10);
  EXPECT_EQ(Errors("text format"), 1);
}

}  // namespace
}  // namespace XGame::testing
