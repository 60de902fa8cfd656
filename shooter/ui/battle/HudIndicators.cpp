// The battle HUD manager's indicators while a level runs: the enemies' edge markers and the
// watcher for enemies still due, the wave banner and the large wave countdown, the top bar's
// refreshes, item-gain animations and the gold item, the first special skill's bonus tips,
// the guide hooks, the live-room counters and the senders' name plates.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Package.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/team/TargetControl.h"
#include "shooter/battle/ui/EnemyTargetControl.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/GuideTipsControl.h"
#include "shooter/ui/battle/XPlayerUI.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// The tips sit this far above the centre of the HUD, and kTipGap is the pause in seconds between
// the starts of two tips.
constexpr float kTipRise = 130.0f;
constexpr double kTipGap = 0.4;
constexpr int kTipSortingOrder = 100;

// Searches the battle's enemy list by address and does not dereference the argument. Without a
// PVPMgr no enemy counts as living.
bool IsLiving(const Enemy* enemy) {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !enemy) return false;
  return std::any_of(pvp->Enemys.begin(), pvp->Enemys.end(), [enemy](const auto& e) { return e.get() == enemy; });
}

// The float tween of a node's uniform scale or alpha.
engine::TweenPtr ScaleTo(const ui::NodePtr& node, float from, float to, float seconds) {
  // The tween holds the node weakly, so a running animation does not keep a removed node alive;
  // once the node is gone the setter does nothing.
  std::weak_ptr<ui::Node> weak = node;
  return engine::Tweens::To(
             std::function<float()>([weak] { auto n = weak.lock(); return n ? n->scaleX() : 0.0f; }),
             std::function<void(float)>([weak](float v) { if (auto n = weak.lock()) n->SetScale(v, v); }), to, seconds)
      ->From(from);
}
engine::TweenPtr AlphaTo(const ui::NodePtr& node, float from, float to, float seconds) {
  std::weak_ptr<ui::Node> weak = node;
  return engine::Tweens::To(
             std::function<float()>([weak] { auto n = weak.lock(); return n ? n->alpha() : 0.0f; }),
             std::function<void(float)>([weak](float v) { if (auto n = weak.lock()) n->SetAlpha(v); }), to, seconds)
      ->From(from);
}

}  // namespace

// --- Enemy markers

void GamePlayUIMgr::InitEnemyEnd(InitEnemyEndEvent& /*e*/) { engine::StartRoutine(InitEnemyEndRoutine()); }

// Old markers go before the wait, the new count and markers come after it. The top bar is tested
// after the wait because the HUD may have been cleared in between.
engine::Routine GamePlayUIMgr::InitEnemyEndRoutine() {
  ClearEtc(true);
  co_await engine::EndOfFrame{};
  if (mBtuc) mBtuc->InitEnemyRemainig();
  CheckShowEnemyIcon();
}

// Releases markers that lost their enemy, then fills in the missing ones if few enough enemies
// live. With a limit of 5, six living enemies add no marker, while five give one to each enemy
// without one. Markers already shown stay when the count rises above the limit.
void GamePlayUIMgr::CheckShowEnemyIcon() {
  const PVPMgr* pvp = PVPMgr::Ins();
  if (!pvp || !mCom) return;
  // A marker whose enemy is gone without a death notice goes back to the pool.
  for (auto it = mEtcs.begin(); it != mEtcs.end();) {
    if (it->second->mEnemy) {
      ++it;
      continue;
    }
    engine::Log::Warning("enemy marker: its enemy is gone; the marker is released");
    it->second->Dispose(true);
    mEtcPool.push_back(std::move(it->second));
    it = mEtcs.erase(it);
  }
  // Without the settings row the limit stays 0, so no marker is added while an enemy lives.
  std::int32_t limit = 0;
  if (const auto settings = RowById<Config::settings>(1)) limit = settings->show_monster_site();
  if (LivingEnemies() > limit) return;
  for (const auto& enemy : pvp->Enemys) {
    if (enemy && !mEtcs.contains(enemy.get())) GetOneEtc(enemy.get());
  }
}

// Takes the oldest pooled marker before building a new one. Building needs mCom, so the HUD must
// exist. The map owns the marker and the caller only borrows the pointer; an enemy that already
// has a marker would have it replaced and destroyed, which is why CheckShowEnemyIcon tests the map
// first.
EnemyTargetControl* GamePlayUIMgr::GetOneEtc(Enemy* enemy) {
  std::unique_ptr<EnemyTargetControl> marker;
  if (!mEtcPool.empty()) {
    marker = std::move(mEtcPool.front());
    mEtcPool.pop_front();
  } else {
    marker = std::make_unique<EnemyTargetControl>(*mCom);
  }
  marker->Init(enemy);
  EnemyTargetControl* raw = marker.get();
  mEtcs[enemy] = std::move(marker);
  return raw;
}

// The arguments are not used: every marker is checked against the battle's list, so one call also
// releases markers of other enemies that are gone. Those releases come before CheckShowEnemyIcon
// so that it can reuse the markers from the pool.
void GamePlayUIMgr::OnEnemyDie(Enemy* /*enemy*/, const glm::vec3& /*position*/) {
  // This count is also the baseline that CheckEnemyNum compares with.
  mCurNum = LivingEnemies();
  if (mBtuc) mBtuc->ChangeEnemyRemainig();
  for (auto it = mEtcs.begin(); it != mEtcs.end();) {
    if (it->second->mEnemy && IsLiving(it->second->mEnemy.get())) {
      ++it;
      continue;
    }
    if (!it->second->mEnemy) engine::Log::Warning("enemy marker: its enemy is gone; the marker is released");
    it->second->Dispose(true);
    mEtcPool.push_back(std::move(it->second));
    it = mEtcs.erase(it);
  }
  CheckShowEnemyIcon();
  const PVPMgr* pvp = PVPMgr::Ins();
  // mIsCheckingEnemyNum is -1 while no watcher runs and holds the watched level otherwise, which
  // keeps a series of deaths from starting one watcher each.
  if (pvp && pvp->WaitDie > 0 && mIsCheckingEnemyNum == -1) engine::StartRoutine(CheckEnemyNum());
}

// Looks once per frame for enemies that join after a death and refreshes the bar at the first
// rise. If mCurNum is 3, the watcher ends when 4 live. A further death lowers mCurNum to 2 during
// the watch, and then 3 are enough.
engine::Routine GamePlayUIMgr::CheckEnemyNum() {
  const std::int32_t level = GameData::ChapterLv();
  mIsCheckingEnemyNum = level;
  // Kept only for comparison, to notice that the HUD was taken down or rebuilt during a wait; it
  // is not dereferenced.
  const BattleTopUIControl* bar = mBtuc.get();
  while (mBtuc && mBtuc.get() == bar) {
    co_await engine::EndOfFrame{};
    if (!mBtuc || mBtuc.get() != bar) co_return;
    // The battle is gone or the level has changed, so the old baseline means nothing; the mark is
    // cleared to let the next death start a new watcher.
    if (!PVPMgr::Ins() || GameData::ChapterLv() != level) {
      mIsCheckingEnemyNum = -1;
      co_return;
    }
    if (LivingEnemies() > mCurNum) {
      mBtuc->ChangeEnemyRemainig();
      mIsCheckingEnemyNum = -1;
      co_return;
    }
  }
}

std::shared_ptr<XChickTargetControl> GamePlayUIMgr::GetOneChickTarget(PropRole* p) {
  if (!mCom) return nullptr;
  auto marker = std::make_shared<XChickTargetControl>(mCom);
  marker->Init(p);
  return marker;
}

// --- Wave banner and countdown

void GamePlayUIMgr::OnRoundChange() {
  // The banner needs a wave above 0; the countdown and the round display are updated in either
  // case.
  const GameMgr* gm = GameMgr::Ins();
  if (mNewRoundAnim && gm && gm->CurrentWave() > 0) {
    mNewRoundAnim->Play();
    if (mNewRoundNum) mNewRoundNum->SetText(LanguagesTool::GetString("round_num", {std::to_string(gm->CurrentWave())}));
  }
  // Zero hides the countdown, as the wave it announced has begun.
  SetTimeOut(0.0f);
  if (mBtuc) mBtuc->RefreshRound();
}

void GamePlayUIMgr::SetTimeOut(float s) {
  if (!mRoundTimeOutTip) return;
  const auto row = LevelRow(GameData::Chapter());
  if (!row) return;
  // NaN or infinity becomes 0 and so hides the countdown; it must not reach the integer conversion
  // below.
  if (!std::isfinite(s)) s = 0.0f;
  if (s > 0.0f && !mRoundTimeOutTip->visible()) {
    mRoundTimeOutTip->SetVisible(true);
  } else if ((s <= 0.0f || s > static_cast<float>(row->round_mode_end_remaining())) && mRoundTimeOutTip->visible()) {
    mRoundTimeOutTip->SetVisible(false);
  }
  if (!mRoundTimeOutTip->visible()) return;
  // Rounded up, so 2.3 shows 3 and the number reaches 0 only when the time is up. The bar calls
  // this each frame; comparing with the number last shown starts the animation once per number
  // instead of once per call.
  const auto shown = static_cast<std::int32_t>(std::ceil(s));
  if (mTimeOutShown == shown) return;
  mTimeOutShown = shown;
  auto n0 = mRoundTimeOutTip->GetChild<ui::TextField>("n0");
  auto n1 = mRoundTimeOutTip->GetChild<ui::TextField>("n1");
  if (!n0 || !n1) return;
  n0->SetText(std::to_string(shown));
  n1->SetText(n0->text());
  // The previous sequence must stop before the start values are set, or two sequences would write
  // to the same texts.
  if (mTimeOutAnim) mTimeOutAnim->Kill();
  n0->SetScale(0.5f, 0.5f);
  n1->SetScale(1.0f, 1.0f);
  n1->SetAlpha(0.0f);
  constexpr float kGrow = 1.0f / 6.0f;
  std::weak_ptr<ui::TextField> weakN1 = n1;
  mTimeOutAnim = engine::Tweens::NewSequence();
  // The number n0 grows for 1/6 s, then swells to 1.2 and back, ending at about 0.37 s. Its copy
  // n1 appears at 1/6 s, doubles in size and fades out by about 0.57 s, so both are done before
  // the next second's number.
  mTimeOutAnim->Append(ScaleTo(n0, 0.5f, 1.0f, kGrow))
      ->Append(ScaleTo(n0, 1.0f, 1.2f, 0.1f))
      ->Append(ScaleTo(n0, 1.2f, 1.0f, 0.1f))
      ->InsertCallback(kGrow, [weakN1] { if (auto n = weakN1.lock()) n->SetAlpha(0.8f); })
      ->Insert(kGrow, ScaleTo(n1, 1.0f, 2.0f, 0.4f)->SetEase(engine::Ease::OutQuart))
      ->Insert(kGrow, AlphaTo(n1, 0.8f, 0.0f, 0.4f)->SetEase(engine::Ease::OutQuart));
  // Lets the animation go on while the battle's time scale is 0.
  mTimeOutAnim->SetUnscaled(true);
}

void GamePlayUIMgr::OnTimeChange(float seconds) {
  // Converting a non-finite float to an integer is undefined in C++, so it is turned away here.
  // Finite values round up: 4.2 shows as 5.
  if (!std::isfinite(seconds)) {
    engine::Log::Warning("OnTimeChange: the time added is not a number");
    return;
  }
  if (mBtuc) mBtuc->ShowAddTime(static_cast<std::int32_t>(std::ceil(seconds)));
}

// --- Top bar

void GamePlayUIMgr::RefreshTopUIAsync() { engine::StartRoutine(RefreshTopUIRoutine()); }

engine::Routine GamePlayUIMgr::RefreshTopUIRoutine() {
  // Waits so that the experience is read after the rest of the frame has changed it; the bar may
  // be gone by then.
  co_await engine::EndOfFrame{};
  if (mBtuc) mBtuc->RefreshExp();
}

void GamePlayUIMgr::RefreshTopUILv(ChangeTopUILvEvent& /*e*/) {
  const bool shown = UIHelper::CheckShowOtherAccountTips([] {
    if (ModelHelper::otherAccountInfo) ModelHelper::otherAccountInfo->HasShow = true;
    engine::Time::SetTimeScale(1.0);
  });
  // Time stops only if the tip really opened, because it is the tip's callback that sets the time
  // scale back to 1.
  if (shown) PreUI();
  if (mBtuc) mBtuc->RefreshLv();
  if (mGtc) mGtc->NewLv();
}

void GamePlayUIMgr::RefreshTopUIGold(UpdateBattleGoldUIEvent& /*e*/) {
  if (mBtuc) mBtuc->RefreshGold();
}

// --- Item gains

void GamePlayUIMgr::AddLvRewardGold() {
  const auto row = CurrentSceneRow();
  if (!row) return;  // the store has logged the missing row
  AnimationHelper::BattleGetItemAnim(nullptr, mCom.get(), row->gold(), AnimationHelper::kGold);
}

void GamePlayUIMgr::DoAnimation(BattleGetItemAnimEvent& e) {
  AnimationHelper::BattleGetItemAnim(e.fromO.get(), mCom.get(), e.addNum, static_cast<std::int32_t>(e.type));
  // The gold total is copied from the battle model instead of being raised by addNum, so a
  // repeated event does not count the same gold twice.
  if (e.type == Msg::GR_Gold) {
    if (const BattleDataModel* battle = MainContainer::Instance().Resolve<BattleDataModel>()) {
      GameData::BattleGold(battle->gold());
    }
  }
}

void GamePlayUIMgr::SetTopVisible(BattleTopAnimEvent& e) {
  if (!mCom) return;
  if (auto gold = mCom->GetChild("GoldItem")) gold->SetVisible(!e.animing);
}

// --- Special-skill tips

void GamePlayUIMgr::OnAddSpecialSkill(AddSpecialSkillEvent& e) {
  if (mBtuc) mBtuc->CheckShowSpecialSkill(e.IsTimeMode ? 2 : 1);
  engine::StartRoutine(ShowSpecialSkillTips());
}

void GamePlayUIMgr::OnSpecialSkillChange(SpecialSkillChangeEvent& /*e*/) {
  if (mBtuc) mBtuc->CheckShowSpecialSkill(0);
}

engine::Routine GamePlayUIMgr::ShowSpecialSkillTips() {
  if (TeJiMgr::GetCurrentID() != 1 || !mCom) co_return;
  if (mSpecialSkillTips.empty()) {
    const auto row = RowById<Config::teji>(1);
    if (!row) co_return;
    if (row->add_value_size() == 0) engine::Log::Warning("special skill tips: teji 1 has no add_value");
    for (int i = 0; i < row->add_value_size(); ++i) {
      auto tip = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, "SpecialSkillTips"));
      if (!tip) continue;
      if (auto text = tip->GetChild<ui::TextField>("Text")) {
        // The text keys count from 1, so the first value uses "special_skill_add_des1".
        text->SetText(LanguagesTool::GetString("special_skill_add_des" + std::to_string(i + 1),
                                               {std::to_string(row->add_value(i))}));
      }
      tip->SetSortingOrder(kTipSortingOrder);
      mCom->AddChild(tip);
      mSpecialSkillTips.push_back(tip);
    }
  }
  // Iterates over a copy, since the member list may change while the routine waits between two
  // tips. The copy keeps the nodes alive, and the disposed test skips those whose HUD was taken
  // down.
  const auto tips = mSpecialSkillTips;
  for (const auto& tip : tips) {
    if (!tip || tip->isDisposed()) continue;
    tip->SetVisible(true);
    tip->SetAlpha(1.0f);
    // Centring first resets the position; without it a reused tip would climb another 130 on each
    // showing.
    tip->Center();
    tip->SetY(tip->y() - kTipRise);
    if (ui::Transition* t0 = tip->GetTransition("t0")) {
      // A strong pointer here would let the tip's own transition hold the tip.
      std::weak_ptr<ui::Component> weak = tip;
      t0->Play([weak] { if (auto t = weak.lock()) t->SetVisible(false); });
    }
    co_await engine::WaitForSeconds{kTipGap};
  }
}

// --- Guide hooks, live-room counters, name plates

void GamePlayUIMgr::ChooseChikenEnd(const glm::vec3& /*position*/) {
  if (mGtc) mGtc->GetChicken();
}

void GamePlayUIMgr::RefreshPlayerNum() {
  if (!GameMgr::Ins()) return;
  const XFrameModel* frames = XFrameModel::Ins();
  const XGameModel* game = XGameModel::Ins();
  if (m_playerNumTxt) {
    // A side whose model does not exist stays empty, as in "12/" or "/50". Texts are set only when
    // they differ, which spares needless redraws.
    std::string text = (frames ? std::to_string(XFrameModel::PMonsterNum) : std::string()) + "/" +
                       (game ? std::to_string(game->LimitMonster()) : std::string());
    if (text != m_playerNumTxt->text()) m_playerNumTxt->SetText(std::move(text));
  }
  if (m_queueLenTxt) {
    std::string text = frames ? std::to_string(XFrameModel::QueueLength) : std::string();
    if (text != m_queueLenTxt->text()) m_queueLenTxt->SetText(std::move(text));
  }
}

void GamePlayUIMgr::SetPlayer(engine::GameObject* label, std::int32_t playerId) {
  // A label without an XPlayerUI is left as it is.
  if (!label) return;
  if (XPlayerUI* plate = label->GetComponentInChildren<XPlayerUI>(true)) plate->SetPlayer(playerId);
}

}  // namespace XGame
