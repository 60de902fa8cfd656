/*
 * Runs two modal battle questions from opening to answer, as chains of callbacks that end in a
 * BattleUIEvent on the bus. In the quiz, OnShown fills the page and draws the buff pair, Answer
 * branches to the right or the wrong page, and the buttons there lead to Close, which stores the
 * event that OnHide publishes. mIsAnimationing is the lock of that chain: it is set while a step
 * plays, and clicks are dropped until the last callback clears it. The skill offer is shorter:
 * Take builds its event from the config row and publishes it itself after Hide.
 */
#include "shooter/ui/battle/EventWindow.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Timers.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/EventTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;
using AdType = StatisticalHelper::EAdType;
using AdResult = UIHelper::EAdCallbackType;

namespace {

constexpr const char* kPackage = "Battle";

// Both windows call this just for a Reward result. Without a client the call is skipped and the
// reward is still given.
void WatchAd() {
  if (MainClient* client = MainClient::Ins()) client->WatchAd();
}

// The text of a key; none for a column left empty.
std::string Text(const std::string& key) { return key.empty() ? std::string() : LanguagesTool::GetString(key); }

}  // namespace

// --- Event quiz

EventWindow::~EventWindow() {
  // The routine and the timer both hold this window's address, so both are cancelled before the
  // members go. The timer is found by the same {this, name} key that OnShown gave it.
  mWrong.Stop();
  ui::Timers::Instance().Remove({this, "EventWindow.noQuiz"});
}

void EventWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "EventWindow");
  if (!content) return;
  mState = content->GetController("state");
  mMain = content->GetChild<ui::Component>("Main");
  if (auto skill = content->GetChild<ui::Component>("GetSkill")) {
    mGetSkillAnim = skill->GetTransition("t1");
    mGetSkillName = skill->GetChild<ui::TextField>("n4");
    mIcon2 = skill->GetChildByPath<ui::Loader>("n6.icon");
  }
  // bind below uses mMain without a test, so the setup has to stop here.
  if (!mMain) {
    engine::Log::Error("EventWindow: no Main");
    return;
  }
  // The penalty in this text comes from the config field that ShowWrong passes to WrongAnswerHp,
  // so one setting drives both. It does not depend on the question and is set once.
  const auto lua = UIHelper::GetConfigRd();
  if (auto result = mMain->GetChild<ui::TextField>("Result")) {
    result->SetText(LanguagesTool::GetString("event_answer_wrong", {std::to_string(lua ? lua->envent_answer_wrong_hp() : 0)}));
  }
  mQuesitonState = mMain->GetController("state");
  mQuestion = mMain->GetChildByPath<ui::TextField>("Question.n0");
  mAnswer1 = mMain->GetChildByPath<ui::Button>("Question.btn1");
  mAnswer2 = mMain->GetChildByPath<ui::Button>("Question.btn2");
  mWrongDes = mMain->GetChild<ui::TextField>("Des");
  mRightDes = mMain->GetChild<ui::TextField>("Des2");
  mIcon = mMain->GetChildByPath<ui::Loader>("n15.icon");
  mGetSkillName2 = mMain->GetChild<ui::TextField>("GetTitle");
  mWrongImage = mMain->GetChild<ui::Loader>("n7");
  // The lock is tested at the click, not at binding, so a button bound once follows later changes
  // of mIsAnimationing. A second tap on the right answer, for instance, is dropped because
  // ShowRight has already set it.
  auto bind = [this](const char* name, std::function<void()> action) {
    auto button = mMain->GetChildByPath<ui::Button>(name);
    if (!button) return;
    button->onClick().Set([this, action = std::move(action)] {
      if (!mIsAnimationing) action();
    });
  };
  bind("Question.btn1", [this] { Answer(1); });
  bind("Question.btn2", [this] { Answer(2); });
  // A chooseId of 0 ends the quiz without a buff, just as the path without a question does.
  bind("OkBtn", [this] { Close(0); });
  bind("ReceiveBtn", [this] {
    SoundHelper::PlayBtnOnSound();
    ShowGetSkill(mBuffId1);
  });
  bind("AdBtn", [this] {
    SoundHelper::PlayBtnOnSound();
    // The id is read at the click, because OnInit binds the button before OnShown has drawn a
    // pair.
    const auto buff = RowById<Config::buffs>(mBuffId2);
    UIHelper::ShowAd([this](AdResult r) { OnRightAd(r); }, AdType::EventRight, true, buff ? buff->name() : "", 0);
  });
  bind("RecoverBtn", [this] {
    SoundHelper::PlayBtnOnSound();
    UIHelper::ShowAd([this](AdResult r) { OnWrongAd(r); }, AdType::EventWrong, true, "", 0);
  });
}

void EventWindow::OnShown() {
  const auto* id = std::any_cast<std::int32_t>(&mData);
  if (!id) engine::Log::Error("EventWindow opened without its question");
  // The transitions can leave Main and Question hidden, scaled or faded, and the same widgets
  // serve the next quiz, so their look is put back first.
  if (mMain) {
    mMain->SetVisible(true);
    mMain->SetScale(1.0f, 1.0f);
    mMain->SetAlpha(1.0f);
    if (auto question = mMain->GetChild("Question")) {
      question->SetVisible(true);
      question->SetScale(1.0f, 1.0f);
      question->SetAlpha(1.0f);
    }
  }
  mIsAnimationing = false;
  // This is the captain's HP before any penalty, so it has to be read before an answer changes it.
  // OnWrongAd gives it back, and ShowWrong falls back on it when the HP cannot be read.
  const auto hp = UiNeighbours::leaderHp();
  mOldHp = hp ? hp->first : 0;
  const auto row = id ? RowById<Config::event_question>(*id) : nullptr;
  const auto pair = row ? GameMgr::Get2Buffs() : std::nullopt;
  // Two buffs are needed: the first is the free one, the second the one for the ad.
  if (!row || !pair || pair->size() < 2) {
    // Nothing to ask or to offer: the level-clear chain goes on without a quiz.
    engine::Log::Warning("EventWindow: no question or no buff pair to offer; answered with nothing");
    // The close is put off so that Hide does not run inside OnShown. Until then the lock keeps the
    // buttons dead, since no question or buff ids have been set for this showing.
    mIsAnimationing = true;
    ui::Timers::Instance().CallLater({this, "EventWindow.noQuiz"}, [this] { Close(0); });
    return;
  }
  // Page 0 of this outer controller is the quiz and page 1 the gained skill, which ShowGetSkill
  // selects. mQuesitonState switches the pages inside Main.
  if (mState) mState->SetSelectedIndex(0);
  if (mQuesitonState) mQuesitonState->SetSelectedIndex(kQuestionPage);
  if (mQuestion) mQuestion->SetText(Text(row->question()));
  if (mAnswer1) mAnswer1->SetTitle(Text(row->answer1()));
  if (mAnswer2) mAnswer2->SetTitle(Text(row->answer2()));
  if (mWrongDes) mWrongDes->SetText(Text(row->wrong()));
  if (mRightDes) mRightDes->SetText(Text(row->right()));
  mRightIndex = row->right_index();
  mBuffId1 = (*pair)[0];
  mBuffId2 = (*pair)[1];
  const auto buff = RowById<Config::buffs>(mBuffId1);
  if (mIcon) mIcon->SetUrl(buff ? UIUrlHelper::BuffIconUrl(buff->icon_id()) : "");
  if (mWrongImage) mWrongImage->SetUrl(UIUrlHelper::EventWrongImageUrl(row->wrong_icon()));
  if (mGetSkillName2) mGetSkillName2->SetText(buff ? Text(buff->name()) : "");
  SoundHelper::PlayEventWaitSound();
}

// The index is 1 or 2, matching the button names. A wrong answer runs as a routine because it has
// to wait halfway, and the handle is kept so that the destructor can stop it.
void EventWindow::Answer(int index) {
  if (EventTables::IsRightAnswer(mRightIndex, index)) {
    ShowRight();
  } else {
    mWrong.Stop();
    mWrong = engine::StartRoutine(ShowWrong());
  }
}

// A missing transition runs done at once instead of dropping it. Callers unlock the buttons in
// done, so losing it would leave the window stuck with mIsAnimationing set.
void EventWindow::PlayMain(const char* transition, std::function<void()> done) {
  ui::Transition* t = mMain ? mMain->GetTransition(transition) : nullptr;
  if (t) {
    t->Play(std::move(done));
  } else if (done) {
    done();
  }
}

// Plays two transitions in a row: the page changes after the first, and the buttons unlock after
// the second. The ad offer is reported together with the page change that brings it into view.
void EventWindow::ShowRight() {
  mIsAnimationing = true;
  SoundHelper::StopEventWaitSound();
  PlayMain("t0", [this] {
    if (mQuesitonState) mQuesitonState->SetSelectedIndex(kRightPage);
    StatisticalHelper::AdBtnShow(AdType::EventRight, 0);
    PlayMain("t1", [this] {
      SoundHelper::PlaySound(SoundHelper::EVENT_RIGHT);
      mIsAnimationing = false;
    });
  });
}

engine::Routine EventWindow::ShowWrong() {
  SoundHelper::StopEventWaitSound();
  mIsAnimationing = true;
  // Time runs while the content is hidden, so the player can watch the captain take the loss. The
  // scale goes back to 0 before the content returns.
  engine::Time::SetTimeScale(1.0);
  GameData::HasLastHP(true);
  const auto hp = UiNeighbours::leaderHp();
  const auto lua = UIHelper::GetConfigRd();
  // The HP of this moment is preferred to mOldHp. Without a captain the second value is 0, and
  // without the config the penalty is 0.
  const std::int64_t newHp =
      EventTables::WrongAnswerHp(hp ? hp->first : mOldHp, hp ? hp->second : 0, lua ? lua->envent_answer_wrong_hp() : 0);
  GameData::LastHP(newHp);
  if (ui::Component* content = contentPane()) content->SetVisible(false);
  UiNeighbours::setLeaderHp(newHp);
  // This counts real time, so the pause lasts kWrongSeconds whatever the time scale is.
  co_await engine::WaitForSecondsRealtime{kWrongSeconds};
  engine::Time::SetTimeScale(0.0);
  if (ui::Component* content = contentPane()) content->SetVisible(true);
  PlayMain("t0", [this] {
    if (mQuesitonState) mQuesitonState->SetSelectedIndex(kWrongPage);
    StatisticalHelper::AdBtnShow(AdType::EventWrong, 0);
    PlayMain("t2", [this] {
      SoundHelper::PlaySound(SoundHelper::EVENT_WRONG);
      mIsAnimationing = false;
    });
  });
}

// The free button comes here with mBuffId1, a rewarded ad with mBuffId2. The content's transition
// plays first, then the skill page's animation, and then the window closes with the buff id. A
// missing transition is skipped, so the buff is still granted.
void EventWindow::ShowGetSkill(std::int32_t buffId) {
  mIsAnimationing = true;
  const auto buff = RowById<Config::buffs>(buffId);
  if (mIcon2) mIcon2->SetUrl(buff ? UIUrlHelper::BuffIconUrl(buff->icon_id()) : "");
  if (mGetSkillName) mGetSkillName->SetText(buff ? Text(buff->name()) : "");
  // The callbacks keep their own copy of buffId, because a transition can end after this function
  // has returned.
  auto granted = [this, buffId] {
    mIsAnimationing = false;
    Close(buffId);
  };
  ui::Transition* t = contentPane() ? contentPane()->GetTransition("t0") : nullptr;
  auto shown = [this, granted] {
    if (mState) mState->SetSelectedIndex(1);
    if (mGetSkillAnim) {
      mGetSkillAnim->Play(granted);
    } else {
      granted();
    }
  };
  if (t) {
    t->Play(shown);
  } else {
    shown();
  }
}

// Without a reward the window stays on the right page, where the free buff can still be taken. The
// result is reported in either case.
void EventWindow::OnRightAd(AdResult result) {
  if (result == AdResult::Reward) {
    ShowGetSkill(mBuffId2);
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType::EventRight, static_cast<int>(result), 0);
}

// A reward puts the HP from the opening back into GameData and sends it along. If the captain had
// 800 HP at the opening and 640 after the answer, the event carries chooseId -1 and 800 in
// lucyItemType.
void EventWindow::OnWrongAd(AdResult result) {
  if (result == AdResult::Reward) {
    GameData::HasLastHP(true);
    GameData::LastHP(mOldHp);
    Close(-1, mOldHp);
    WatchAd();
  }
  StatisticalHelper::AdShowEnd(AdType::EventWrong, static_cast<int>(result), 0);
}

// Just stores the answer and hides; OnHide does the publishing. lucyItemType serves here as the
// carrier of value.
void EventWindow::Close(int chooseId, std::int64_t value) {
  BattleUIEvent e;
  e.eventType = EBattleUIEvent::SpecialEvent;
  e.chooseId = chooseId;
  e.lucyItemType = value;
  mEvent = e;
  Hide();
}

void EventWindow::OnHide() {
  WindowBase::OnHide();
  SoundHelper::StopEventWaitSound();
  // The exchange empties mEvent before Publish runs, so an answer goes out once even if a listener
  // hides this window again. Hiding without Close publishes nothing.
  if (auto e = std::exchange(mEvent, std::nullopt)) MainContainer::Instance().Bus().Publish(*e);
}

// --- Special skill

void SpecialSkillWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent(kPackage, "SpecialSkillWindow");
  if (!content) return;
  mTitle = content->GetChildByPath<ui::TextField>("frame.title");
  mDes = content->GetChild<ui::TextField>("des");
  mAdText = content->GetChild<ui::Button>("ReceiveBtn");
  mBtnText = content->GetChild<ui::Button>("n19");
  mType = content->GetController("type");
  if (mBtnText) mBtnText->onClick().Set([this] { Take(false); });
  if (mAdText) {
    mAdText->onClick().Set([this] {
      SoundHelper::PlayBtnOnSound();
      UIHelper::ShowAd([this](AdResult r) { OnAd(r); }, AdType::SpecialSkill, true, "", mId);
    });
  }
}

void SpecialSkillWindow::OnShown() {
  const auto* data = std::any_cast<ShowSpecialSkillUIEvent>(&mData);
  if (!data) engine::Log::Error("SpecialSkillWindow opened without its skill");
  mId = data ? data->Id : 0;
  mIsTimeMode = data && data->IsTimeMode;
  // Skill ids count from 1 and pages from 0, so id 2 selects page 1.
  if (mType) mType->SetSelectedIndex(mId - 1);
  const auto row = RowById<Config::teji>(mId);
  if (!row) return;
  if (mTitle) mTitle->SetText(Text(row->name()));
  std::vector<std::string> values;
  for (const std::int32_t v : row->add_value()) values.push_back(std::to_string(v));
  if (mDes) mDes->SetText(row->ui_des().empty() ? std::string() : LanguagesTool::GetString(row->ui_des(), values));
  // The mode picks the text key and the amounts together: seconds in time mode, a count otherwise.
  // With effect_count 3 and effect_ad_count 5, the plain button shows 3 and the ad button 5.
  const char* key = mIsTimeMode ? "special_skill_ad_btn_text2" : "special_skill_ad_btn_text";
  const std::int32_t ad = mIsTimeMode ? row->effect_ad_second() : row->effect_ad_count();
  const std::int32_t plain = mIsTimeMode ? row->effect_second() : row->effect_count();
  if (mAdText) mAdText->SetTitle(LanguagesTool::GetString(key, {std::to_string(ad)}));
  if (mBtnText) mBtnText->SetTitle(LanguagesTool::GetString(key, {std::to_string(plain)}));
}

// Reads the row again by mId, so the amount sent is the one on the button. tipId carries the
// amount and isOver says whether it is seconds: an effect_ad_second of 20 taken in time mode gives
// tipId 20 and isOver true.
void SpecialSkillWindow::Take(bool withAd) {
  const auto row = RowById<Config::teji>(mId);
  BattleUIEvent e;
  e.eventType = EBattleUIEvent::SpecialSkill;
  e.chooseId = mId;
  e.isOver = mIsTimeMode;
  if (row) {
    e.tipId = mIsTimeMode ? (withAd ? row->effect_ad_second() : row->effect_second())
                          : (withAd ? row->effect_ad_count() : row->effect_count());
  }
  Hide();
  MainContainer::Instance().Bus().Publish(e);
}

void SpecialSkillWindow::OnAd(AdResult result) {
  // Another result leaves the window open, so the player can try again or take the plain amount.
  if (result != AdResult::Reward) return;
  WatchAd();
  Take(true);
}

}  // namespace XGame
