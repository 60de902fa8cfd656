/*
 * Binds the widgets of the battle HUD's top strip in the constructor, then copies numbers from the
 * game singletons and config tables into them. The play mode decides which wave widgets are bound,
 * so later methods read a null pointer or an empty optional as "not part of this mode". Event
 * methods repaint one part when called, while Update runs on the UI stage's tick and drives the
 * countdowns. Both paths use the shown... members, which hold the value last written: code that
 * writes such a text directly must also reset its cache.
 */
#include "shooter/ui/battle/BattleTopUIControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/BattleConstants.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// Paired with the object's address, this names the tick handler. The constructor, Dispose and the
// destructor must use the same pair, or the handler stays registered and calls into a destroyed
// bar.
constexpr const char* kUpdateKey = "BattleTopUIControl.Update";

// Without a game model the answer is false, so the mode 3 countdown is not held back.
bool NewSceneAnimPlaying() {
  const XGameModel* model = XGameModel::Ins();
  return model && model->PlayNewSceneAnim;
}

// A duration as the indicator shows it: whole numbers without a fraction.
std::string DurationText(float value) {
  // The size limit keeps the cast to long long defined, and NaN or infinity falls through to the
  // stream. 3.0 gives "3", 2.5 gives "2.5", and the stream's six significant digits turn 12.345678
  // into "12.3457".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9f) {
    return std::to_string(static_cast<long long>(value));
  }
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

// With a null hud the constructor stops before registering the tick, and the widgets stay null.
// The other methods test their widgets before use for this reason, and because a layout may lack
// some of them.
BattleTopUIControl::BattleTopUIControl(ui::Component* hud) : mCom(hud) {
  if (!mCom) return;
  mProgress = mCom->GetChild<ui::ProgressBar>("LvProgress");
  mLvText = mCom->GetChild<ui::TextField>("LvText");
  if (mProgress) mTeamLvText = mProgress->GetChild<ui::TextField>("Lv");
  if (auto gold = mCom->GetChild<ui::Component>("GoldItem")) mGoldText = gold->GetChild<ui::TextField>("GoldNum");
  mIsBoss = mCom->GetController("is_boss");
  mEnergyNumText = mCom->GetChild<ui::TextField>("EnemyRemaining");
  mHasEnemy = mCom->GetController("has_enemy");
  mSpecial = mCom->GetChild<ui::Component>("SpecialIcon");
  if (mSpecial) mSpecialSkillText = mSpecial->GetChild<ui::TextField>("title");
  if (mProgress) mProgress->SetVisible(false);

  const float down = static_cast<float>(UIHelper::TopDistance());
  for (const char* name : {"LvProgress", "GoldItem", "PauseBtn"}) {
    if (auto node = mCom->GetChild(name)) node->SetY(node->y() + down);
  }

  const std::int32_t chapter = GameData::Chapter();
  // This can be null when the chapter has no row. The countdowns in Update need its limits and are
  // skipped then.
  mRecord = LevelRow(chapter);

  const std::int32_t mode = Mode();
  if (mode == 4) {
    if (auto top = mCom->GetChild<ui::Component>("ActiveModeTop")) {
      mRoundProgressList = top->GetChild<ui::List>("List");
      mRoundEnergyNumText = top->GetChild<ui::TextField>("RemainingNum");
      mRemainingTime = top->GetChild<ui::TextField>("RemainingTime");
      mTimeAlertBorderAnim = top->GetChild<ui::MovieClip>("AlertBorder");
      mActiveModeAddTimeAnim = top->GetTransition("t0");
      if (auto n13 = top->GetChild<ui::Component>("n13")) mActiveModeAddTimeText = n13->GetChild<ui::TextField>("n1");
    }
    // Engaged even if the panel above was not found: the optional tells RefreshLv and RefreshRound
    // that this is a wave mode, and the vector inside fills up later.
    mRoundProgressState.emplace();
  } else if (mode == 2 || mode == 3) {
    if (auto top = mCom->GetChild<ui::Component>("RoundModeTop")) {
      // Mode 2 selects page 0 and mode 3 selects page 1.
      if (ui::Controller* state = top->GetController("state")) state->SetSelectedIndex(mode - 2);
      mRoundProgressList = top->GetChild<ui::List>("List");
      mRoundEnergyNumText = top->GetChild<ui::TextField>("RemainingNum");
    }
    mRoundProgressState.emplace();
  }

  // Chapter 0 takes its level count from the scenes table, other chapters from their own row. If
  // the source is missing the maximum stays 0. It has to be known before RefreshLv below, which
  // prints it in the level title.
  if (chapter != 0) {
    mMaxLv = mRecord ? mRecord->max_level() : 0;
  } else {
    if (const auto scenes = TableOf<Config::scenes>()) mMaxLv = LevelTables::GuideStageCount(*scenes);
  }

  ui::Stage::Instance().onUpdate().Add({this, kUpdateKey}, [this] { Update(); });
  RefreshExp();
  RefreshLv();
  RefreshGold();
}

BattleTopUIControl::~BattleTopUIControl() {
  // Covers a bar dropped without Dispose. The handler captures a raw this, so it must not outlive
  // the object.
  if (!disposed_) ui::Stage::Instance().onUpdate().Remove({this, kUpdateKey});
}

std::int32_t BattleTopUIControl::Mode() const {
  // Read anew on each call, while the widgets were bound for the mode at construction. A mode
  // change during the bar's life would therefore meet null widgets, not a new binding.
  return static_cast<std::int32_t>(GamePlayUIMgr::Instance()->PlayType);
}

float BattleTopUIControl::NextWaveSeconds(float raw) {
  // Update rounds this value and casts it to an integer, which is undefined for NaN or infinity,
  // so those are stopped here.
  if (std::isfinite(raw) && raw >= 0.0f) return raw;
  if (!badWaveTimeLogged_) {
    badWaveTimeLogged_ = true;
    std::ostringstream out;
    out << "BattleTopUIControl: the time to the next wave is " << raw << "; read as 0";
    engine::Log::Warning(out.str());
  }
  return 0.0f;
}

void BattleTopUIControl::RefreshExp() {
  GameMgr* gm = GameMgr::Ins();
  if (!gm) return;
  const std::int32_t level = gm->TeamLevel();
  // Without the lua row the limit is the largest int32, so the plain level number is shown instead
  // of "MAX".
  std::int32_t maxLevel = std::numeric_limits<std::int32_t>::max();
  if (const auto lua = RowById<Config::lua>(1)) maxLevel = BattleConstants::MaxTeamLv(*lua, GameData::Chapter());
  if (mTeamLvText) mTeamLvText->SetText(level < maxLevel ? std::to_string(level) : std::string("MAX"));
  if (!mProgress) return;
  const auto row = RowById<Config::level_exp>(level);
  const std::int64_t need = row ? row->exp() : 0;
  std::int64_t have = gm->TeamExp();
  // TeamExp is a running total, so the total_exp of the level below is taken off to get the
  // progress inside this level. At level 3 with 250 experience, a total_exp of 200 on row 2 and an
  // exp of 100 on row 3, 50 of 100 remain and the bar shows 50. Level 1 has nothing to subtract.
  if (level >= 2) {
    if (const auto below = RowById<Config::level_exp>(level - 1)) have -= below->total_exp();
  }
  // A missing row or an exp of 0 gives 0 instead of a division by zero. Surplus experience, for
  // example at the top level, is capped at 100.
  const double value = need == 0 ? 0.0 : std::min(100.0, static_cast<double>(have) * 100.0 / static_cast<double>(need));
  mProgress->SetValue(value);
}

void BattleTopUIControl::RefreshLv() {
  const std::int32_t chapter = GameData::Chapter();
  const std::int32_t level = GameData::ChapterLv();
  // The pointer is kept after the tip is closed, so the tip appears at most once per bar. If its
  // creation fails the pointer stays null and the next RefreshLv tries again.
  if (chapter == 0 && level == 2 && !mNewGuideTips && mCom) {
    mNewGuideTips = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(GamePlayUIMgr::kPackage, kGuideTips));
    if (mNewGuideTips) {
      mNewGuideTips->MakeFullScreen();
      const auto first = LevelRow(1);
      if (ui::Controller* state = mNewGuideTips->GetController("state")) {
        state->SetSelectedIndex(first && first->cameraconfig() != 0 ? 1 : 0);
      }
      UIHelper::RecursiveSetLanguage(mNewGuideTips.get(), false);
      // The tip becomes a sibling of the HUD, or a child of the UI root when the HUD has no
      // parent.
      ui::Component* parent = mCom->parent() ? mCom->parent() : ui::Root::Instance();
      parent->AddChild(mNewGuideTips);
      // The click handler is stored on a button inside the tip. A strong pointer in it would make
      // the tip own itself and never be freed.
      std::weak_ptr<ui::Component> tip = mNewGuideTips;
      if (auto btn = mNewGuideTips->GetChild("Btn")) {
        btn->onClick().Set([tip] {
          SoundHelper::PlaySound(SoundHelper::BUTTON_ON);
          if (auto t = tip.lock()) {
            t->RemoveFromParent();
            t->Dispose();
          }
        });
      }
    }
  }

  std::int32_t boss = 0;
  if (const auto row = RowById<Config::scenes>(LevelTables::StageAddress(chapter, level))) {
    boss = row->is_boss();
    // Pages 2 and up repeat the normal and boss pages for chapters whose row is missing or has
    // show_level 0, and for chapter 0. An is_boss of 1 selects page 3 there and page 1 elsewhere;
    // without a scenes row the page is 0.
    if (chapter == 0 || !mRecord || mRecord->show_level() == 0) boss += 2;
  }
  if (mIsBoss) mIsBoss->SetSelectedIndex(boss);

  if (mLvText) mLvText->SetText(LanguagesTool::GetString("battle_lv_title", {std::to_string(level), std::to_string(mMaxLv)}));

  // The vector holds raw controllers of the list's items, so both are emptied together.
  // RefreshRound takes the empty list as the sign to build the items again.
  if (mRoundProgressState) {
    mRoundProgressState->clear();
    if (mRoundProgressList) mRoundProgressList->RemoveChildrenToPool();
  }
  if (mTimeAlertBorderAnim) mTimeAlertBorderAnim->Stop();
  CheckShowSpecialSkill(0);
}

void BattleTopUIControl::RefreshGold() {
  if (!mGoldText) return;
  const BattleDataModel* battle = MainContainer::Instance().Resolve<BattleDataModel>();
  // The number shown is the sum of both fields, and 0 while no battle model is registered.
  mGoldText->SetText(std::to_string(battle ? battle->realGold + battle->randNum : 0));
}

void BattleTopUIControl::ShowAddTime(std::int32_t time) {
  // to_string brings its own minus sign, so 5 reads "+5", 0 reads "0" and -3 reads "-3".
  if (mActiveModeAddTimeText) mActiveModeAddTimeText->SetText((time > 0 ? "+" : "") + std::to_string(time));
  if (!mActiveModeAddTimeAnim) return;
  // A second bonus that arrives while the first is still animating cuts it off, so the new number
  // gets its own run.
  if (mActiveModeAddTimeAnim->playing()) mActiveModeAddTimeAnim->Stop();
  mActiveModeAddTimeAnim->Play();
}

void BattleTopUIControl::InitEnemyRemainig() {
  const std::int32_t mode = Mode();
  const bool alive = LivingEnemies() > 0;
  // Modes 1 and 4 fall back to page 0 when no enemy lives, while modes 2 and 3 stay on page 2
  // whatever the count. The number itself is filled in by ChangeEnemyRemainig.
  if (mHasEnemy) {
    if (mode == 1) mHasEnemy->SetSelectedIndex(alive ? 1 : 0);
    if (mode == 4) mHasEnemy->SetSelectedIndex(alive ? 3 : 0);
    if (mode == 2 || mode == 3) mHasEnemy->SetSelectedIndex(2);
  }
  ChangeEnemyRemainig();
}

void BattleTopUIControl::SetEnemyText(ui::TextField& text, std::int32_t count) {
  // One cache serves both enemy fields. That works because a given mode leads to a single field;
  // alternating between two fields would leave the second unwritten whenever the counts match.
  if (shownEnemies_ == count) return;
  shownEnemies_ = count;
  text.SetText(LanguagesTool::GetString("normal_mode_tips", {std::to_string(count)}));
}

void BattleTopUIControl::ChangeEnemyRemainig() {
  const std::int32_t mode = Mode();
  ui::TextField* target = nullptr;
  if (mode == 1) target = mEnergyNumText.get();
  if (mode == 4) target = mRoundEnergyNumText.get();
  // Mode 2 shows the count in its last wave and has no target before that. Mode 3 never gets a
  // target here, because Update uses the same field for its countdown.
  if (mode == 2) {
    const GameMgr* gm = GameMgr::Ins();
    if (gm && gm->CurrentWave() == gm->MaxWave && mRoundEnergyNumText) {
      target = mRoundEnergyNumText.get();
      if (!target->visible()) target->SetVisible(true);
    }
  }
  if (!target) return;
  const PVPMgr* pvp = PVPMgr::Ins();
  // The larger number wins: 3 living enemies with a WaitDie of 5 shows 5. Without a PVPMgr the
  // living count stands alone.
  SetEnemyText(*target, std::max(LivingEnemies(), pvp ? pvp->WaitDie : 0));
}

void BattleTopUIControl::RefreshRound() {
  const GameMgr* gm = GameMgr::Ins();
  if (mRoundProgressState && mRoundProgressList && gm) {
    // Items are made on the first call after RefreshLv emptied the list; later calls just move the
    // marks.
    if (mRoundProgressList->numChildren() == 0) {
      mRoundProgressState->clear();
      for (std::int32_t i = 0; i < gm->MaxWave; ++i) {
        auto item = std::dynamic_pointer_cast<ui::Component>(mRoundProgressList->AddItemFromPool());
        // A null is stored when the item cannot be used, so that position i in the vector still
        // means wave i.
        mRoundProgressState->push_back(item ? item->GetController("state") : nullptr);
      }
    }
    for (std::size_t i = 0; i < mRoundProgressState->size(); ++i) {
      if (ui::Controller* c = (*mRoundProgressState)[i]) {
        // Waves before the current one get page 1. With CurrentWave 3 of 5, items 0 and 1 are
        // marked and items 2 to 4 are not.
        c->SetSelectedIndex(static_cast<std::int32_t>(i) < gm->CurrentWave() - 1 ? 1 : 0);
      }
    }
  }
  // In mode 3 the field is hidden at a wave change and shown again by Update once the countdown is
  // short enough.
  if (mRoundEnergyNumText) mRoundEnergyNumText->SetVisible(Mode() != 3);
}

void BattleTopUIControl::RefreshRoundEnd() {
  // Marks the last wave too, which RefreshRound leaves at page 0 because it counts just the waves
  // before the current one.
  if (!mRoundProgressState || !mRoundProgressList || mRoundProgressList->numChildren() == 0) return;
  for (ui::Controller* c : *mRoundProgressState) {
    if (c) c->SetSelectedIndex(1);
  }
}

void BattleTopUIControl::SetSpecialTitle(const std::string& key, float duration) {
  // The key is part of the cached text, so switching between rounds and seconds redraws the title
  // even if the number is the same.
  const std::string text = key + "\n" + DurationText(duration);
  if (text == shownSpecialTitle_) return;
  shownSpecialTitle_ = text;
  if (mSpecialSkillText) mSpecialSkillText->SetText(LanguagesTool::GetString(key, {DurationText(duration)}));
}

void BattleTopUIControl::CheckShowSpecialSkill(std::int32_t type) {
  if (type != 0) mSpecialSkillIsTimeMode = type == 2;
  const std::int32_t id = TeJiMgr::GetCurrentID();
  if (id <= 0) {
    if (mSpecial) mSpecial->SetVisible(false);
    return;
  }
  if (mSpecial) mSpecial->SetVisible(false);
  const float duration = TeJiMgr::GetCurrentDuration();
  std::string key = "special_skill_round";
  if (mSpecialSkillIsTimeMode) {
    // In seconds mode a duration that has run out leaves the icon and title as they were.
    if (duration <= 0.0f) return;
    key = "special_skill_second";
  }
  if (mSpecial) {
    if (auto icon = mSpecial->GetChild<ui::Loader>("icon")) {
      if (const auto row = RowById<Config::teji>(id)) icon->SetUrl(UIUrlHelper::BuffIconUrl(row->icon()));
    }
  }
  SetSpecialTitle(key, duration);
}

void BattleTopUIControl::Update() {
  if (disposed_) return;
  if (GameMgr* gm = GameMgr::Ins()) {
    const std::int32_t mode = Mode();
    // Runs while a further wave is to come; in the last wave there is nothing to count down to.
    if (mode == 3 && mRecord && gm->CurrentWave() < gm->MaxWave && mRoundEnergyNumText) {
      const float seconds = NextWaveSeconds(gm->NextWaveTime);
      const bool newScene = NewSceneAnimPlaying();
      if (!mRoundEnergyNumText->visible() && seconds <= static_cast<float>(mRecord->round_mode_begin_remaining())) {
        mRoundEnergyNumText->SetText(" ");
        // The text was just blanked, so the cache must forget its number. Otherwise a countdown
        // that starts at the number last shown would match the cache and leave the field blank.
        shownRoundTips_.reset();
        // During the new-scene animation the field stays hidden, so this branch is entered again
        // on later ticks until the animation is over.
        if (!newScene) mRoundEnergyNumText->SetVisible(true);
      }
      if (mRoundEnergyNumText->visible() && !newScene) {
        // Rounded up, so 4.2 seconds reads 5 and 0 appears when the time is fully used up.
        const auto shown = static_cast<std::int32_t>(std::ceil(seconds));
        if (shownRoundTips_ != shown) {
          shownRoundTips_ = shown;
          mRoundEnergyNumText->SetText(LanguagesTool::GetString("round_mode_tips", {std::to_string(shown)}));
        }
        // Outside the cache check on purpose of timing: within the final stretch SetTimeOut
        // receives the unrounded seconds on each tick.
        if (seconds <= static_cast<float>(mRecord->round_mode_end_remaining())) {
          GamePlayUIMgr::Instance()->SetTimeOut(seconds);
        }
      }
    }
    if (mode == 4 && mRecord && mRemainingTime) {
      const float seconds = NextWaveSeconds(gm->NextWaveTime);
      const auto shown = static_cast<std::int32_t>(std::ceil(seconds));
      if (shownRemainingTime_ != shown) {
        shownRemainingTime_ = shown;
        mRemainingTime->SetText(std::to_string(shown));
        // Tested when the shown number changes, so the alert restarts once per number and not on
        // each tick. With a limit of 5, 5.4 seconds shows 6 without an alert, and 4.9 shows 5 and
        // starts it.
        if (seconds <= static_cast<float>(mRecord->round_mode_end_remaining()) && mTimeAlertBorderAnim) {
          mTimeAlertBorderAnim->SetPlaySettings(0, -1, 1, -1);
          mTimeAlertBorderAnim->SetFrame(0);
          mTimeAlertBorderAnim->SetPlaying(true);
        }
      }
    }
  }
  // Seconds run down without an event, so the title is polled here. A skill counted in rounds is
  // refreshed through CheckShowSpecialSkill instead.
  if (mSpecialSkillIsTimeMode) {
    if (TeJiMgr::GetCurrentID() > 0) {
      SetSpecialTitle("special_skill_second", TeJiMgr::GetCurrentDuration());
    } else if (mSpecial && mSpecial->visible()) {
      mSpecial->SetVisible(false);
    }
  }
}

void BattleTopUIControl::Dispose() {
  if (!disposed_) ui::Stage::Instance().onUpdate().Remove({this, kUpdateKey});
  // Makes a second Dispose and the destructor skip the removal, and makes a late Update return at
  // once. The toasts are cleared on each call.
  disposed_ = true;
  TipsMgr::Clear();
}

}  // namespace XGame
