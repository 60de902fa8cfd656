/*
 * Shows the eight cells of the wheel, takes bets by click and runs a light to the winning cell.
 * The board's showView collects the cells, and until it has run updateView and wheel find none to
 * act on. During a run, wheel tweens a number, wheelUpdate folds it into a cell index, and
 * setLightListStatus stores that in `wheelIndex` and passes it to the cells; the cell rewarded at
 * the end dispatches COMPLETE_WHEEL_REWARD. Cells count from 0 in `index` and `wheelIndex` but
 * from 1 in `data.pos` and the keys of `data.bets`, so conversions need the 1 added or taken off.
 */
#include "betting_b/greedy/mods/FerrisGridView.h"

#include <cmath>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ServiceDef.h"
#include "betting_b/common/Toaster.h"
#include "betting_b/common/Socket.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;

constexpr std::int32_t kCells = 8;

void SetText(const BoundFields& f, const char* name, std::string text) {
  if (auto* t = f.Get<ui::TextField>(name)) t->SetText(std::move(text));
}
void SetAlign(const BoundFields& f, const char* name, ui::AlignType align) {
  if (auto* t = f.Get<ui::TextField>(name)) t->SetAlign(align);
}

}  // namespace

FerrisGridItemView::FerrisGridItemView(WheelEnv env, const BindingTable* table, const BoundClass* row)
    : BoundButton(table, row), env_(std::move(env)) {}

void FerrisGridItemView::setHighlight() {
  if (auto* img = Get<ui::Image>("img_reward")) img->SetAlpha(status ? 1.0f : 0.0f);
}

void FerrisGridItemView::showView(std::int32_t i) {
  Data& data = env_.data;
  GameContext& ctx = env_.context;
  const bool carnival = data.edition().carnival;
  index = i;
  // With no result `pos` is 0, which matches no cell, since index + 1 is at least 1.
  status = index + 1 == data.pos;
  setHighlight();
  if (ctx.locale().locale() == LocaleModel::ar_EG) {
    if (auto* lang = Ctrl("lang")) lang->SetSelectedIndex(1);
    if (!carnival) {
      SetAlign(*this, "tf_my_bet_txt", ui::AlignType::Right);
      SetAlign(*this, "tf_total_bet_txt", ui::AlignType::Right);
      SetAlign(*this, "tf_my_bet", ui::AlignType::Left);
      SetAlign(*this, "tf_total_bet", ui::AlignType::Left);
      SetAlign(*this, "tf_multy", ui::AlignType::Left);
    }
  } else if (auto* lang = Ctrl("lang")) {
    // Set back explicitly, so that a cell shown before in Arabic does not keep that layout.
    lang->SetSelectedIndex(0);
  }
  SetText(*this, "tf_my_bet_txt", ctx.locale().getString(carnival ? "carnival_me_bet" : "greedy_me_bet"));
  SetText(*this, "tf_total_bet_txt", ctx.locale().getString(carnival ? "carnival_total_bet" : "greedy_total_bet"));
  if (auto* icon = Get<ui::Loader>("img_icon")) icon->SetUrl("ui://Greedy/com_item_" + std::to_string(index));
  std::string multy = "x";
  // multis[0] belongs to cell 1, so the 0-based index fits directly. Without an entry the label
  // stays a bare "x".
  if (data.multis && static_cast<std::size_t>(index) < data.multis->size()) {
    multy += std::to_string((*data.multis)[index]);
  } else {
    ctx.log("no multiplier for cell " + std::to_string(index + 1), engine::LogType::Warning);
  }
  SetText(*this, "tf_multy", multy);
  const ui::HandlerKey key = ui::HandlerKey::Method(this, &FerrisGridItemView::onBetClick);
  // showView can run again on the same cell; removing the handler first keeps one click from
  // placing several bets.
  onClick().Remove(key);
  onClick().Add(key, [this] { onBetClick(); });
}

std::int64_t FerrisGridItemView::stakeOf(const char* member) const {
  const DynValue entry = env_.data.bets.Get(std::to_string(index + 1));
  // A cell without a bet record has a stake of 0, and so has one whose amount cannot be read.
  if (!entry.IsObject() || !entry.Has(member)) return 0;
  try {
    return entry.Get(member).AsAmount();
  } catch (const std::exception& e) {
    env_.context.log("cell " + std::to_string(index + 1) + " stake " + member + ": " + e.what(), engine::LogType::Warning);
    return 0;
  }
}

void FerrisGridItemView::updateBet() {
  const std::int64_t own = stakeOf("my"), total = stakeOf("total");
  if (env_.data.edition().carnival) {
    SetText(*this, "tf_my_bet", std::to_string(own));
    SetText(*this, "tf_total_bet", std::to_string(total));
  } else {
    SetText(*this, "tf_my_bet", TextUtil::getMyBetStr(own));
    SetText(*this, "tf_total_bet", TextUtil::getTotalBetStr(total));
  }
  // Derives the highlight from the result again, whichever cell the light last reached.
  status = index + 1 == env_.data.pos;
  setHighlight();
}

void FerrisGridItemView::onBetClick() {
  Data& data = env_.data;
  GameContext& ctx = env_.context;
  // Bets are taken in phase 1 only; a click in another phase is dropped without a message.
  if (data.phase != 1) return;
  // The own stake as a 64-bit amount, so that a large one cannot wrap past the limit check.
  const std::int64_t own = stakeOf("my");
  const std::int64_t maxBet = data.betMax;
  const std::int64_t balance = data.userProfile ? data.userProfile->diamond : 0;
  if (balance < data.bet) {
    ctx.errors().notify(-2002);
    return;
  }
  std::int64_t after = 0;
  // The limit itself may be reached: with a limit of 1000 and a chip of 200, an own stake of 800
  // passes and one of 900 is refused. A sum that overflows is refused too.
  if (__builtin_add_overflow(own, static_cast<std::int64_t>(data.bet), &after) || after > maxBet) {
    const float y = ui::Root::Instance()->height() * 0.5f - 40;
    Toaster::create(ctx, ReplacePercentC(ctx.locale().getString("reach_maxbet"), std::vector<DynValue>{DynValue(std::to_string(maxBet))}))
        ->setSize(35)
        ->setPosY(y)
        ->show();
    return;
  }
  DynValue one = DynValue::Object();
  one.Set("unit", DynValue(index + 1));
  one.Set("bet", DynValue(static_cast<std::int64_t>(data.bet)));
  DynValue bets = DynValue::Array();
  bets.Push(one);
  DynValue body = DynValue::Object();
  body.Set("bets", bets);
  // The stake is not added to `data.bets` here, so the amounts shown stay the same until that data
  // changes.
  ModServiceBase::getService(ctx, ServiceDef::BET)->post(body);
  ctx.log("bet param : " + body.Write());
}

void FerrisGridItemView::setStatus(bool value, bool isPlaySound) {
  // The board calls this for its whole list at each step; without this test unchanged cells would
  // replay their transition or sound.
  if (value == status) return;
  status = value;
  ++statusChanges_;
  if (!value) {
    if (auto* t = Trans("t0")) t->Play();
    return;
  }
  if (auto* img = Get<ui::Image>("img_reward")) img->SetAlpha(1);
  if (isPlaySound && env_.playSound) env_.playSound("zhuandeng");
}

void FerrisGridItemView::playRewardAni(bool) {
  if (auto* t = Trans("t1")) t->Play();
  // Called at once, without waiting for "t1" to end, and also when the cell has no such
  // transition. Listeners therefore hear of the reward as the animation starts.
  onPlayRewardAniCompelte();
}

void FerrisGridItemView::onPlayRewardAniCompelte() {
  env_.context.events().signal(GameEventId::COMPLETE_WHEEL_REWARD).dispatch();
}

FerrisGridView::FerrisGridView(WheelEnv env, const BindingTable* table, const BoundClass* row)
    : BoundComponent(table, row), env_(std::move(env)) {}

FerrisGridView::~FerrisGridView() {
  // The light's callbacks reach this board.
  if (lightTweener) lightTweener->Kill();
}

void FerrisGridView::showView() {
  // Emptied first so that a second call does not list the cells twice.
  gridItemViewList.clear();
  for (std::int32_t i = 0; i < kCells; ++i) {
    const std::string name = "com_item_" + std::to_string(i);
    auto cell = std::dynamic_pointer_cast<FerrisGridItemView>(GetChild(name));
    if (!cell) {
      env_.context.log("the wheel has no cell " + name, engine::LogType::Warning);
      // A skipped cell shifts the later ones in the list, which is why they are looked up by their
      // own `index` and not by list position.
      continue;
    }
    gridItemViewList.push_back(cell);
    cell->showView(i);
  }
  updateView();
}

void FerrisGridView::updateView() {
  for (const auto& cell : gridItemViewList) cell->updateBet();
}

void FerrisGridView::wheel() {
  Data& data = env_.data;
  GameContext& ctx = env_.context;
  const std::int32_t start = wheelIndex;
  ctx.log("wheel reward pos : " + std::to_string(data.pos));
  if (data.pos < 1 || data.pos > kCells) {
    // A run would end on the cell (pos - 1) mod 8 and reward it: the light stays where it is.
    ctx.log("the winning cell " + std::to_string(data.pos) + " is not on the wheel", engine::LogType::Warning);
    return;
  }
  // Holds the target from here on, until wheelUpdate overwrites it with the cells the light
  // passes.
  wheelIndex = data.pos - 1;
  ctx.log("wheel reward wheelIndex : " + std::to_string(wheelIndex));
  const std::int64_t secs = ctx.socket().timeUntil(data.phaseNextTS) / 1000;
  if (secs == 0) ctx.log("check time 0");
  // The run covers about one lap per second and is timed to end at least 2 seconds before the
  // deadline. With 10 seconds left, the light at index 2 and `pos` 6, it goes from 2 to 5 + 8 * 8
  // = 69 in 8 seconds, and 69 mod 8 is the target 5.
  if (secs >= 3) {
    const float end = static_cast<float>(wheelIndex + (secs - 2) * kCells);
    lightValue_ = static_cast<float>(start);
    lightTweener = ui::UiTweens::To(static_cast<float>(start), end, static_cast<float>(secs - 2),
                                    [this](float v) { lightValue_ = v; }, engine::Ease::InOutQuad);
    lightTweener->SetTarget(this);
    lightTweener->OnUpdate([this] { wheelUpdate(); });
    lightTweener->OnComplete([this] { wheelEnd(); });
    return;
  }
  // Too little time for a run, or the deadline has passed: 2999 ms count as 2 seconds. The light
  // jumps to the target without sound.
  setLightListStatus(wheelIndex, false);
  playMainLightAni();
}

void FerrisGridView::wheelUpdate() {
  const auto a = static_cast<std::int64_t>(std::floor(lightValue_));
  // Folds the running number into 0 to 7: 13 gives 5. Adding kCells before the second remainder
  // keeps a negative number in range, so -1 gives 7.
  const auto cell = static_cast<std::int32_t>(((a % kCells) + kCells) % kCells);
  // Acts only when the light enters another cell, so the sound plays per step and not per frame.
  if (wheelIndex != cell) setLightListStatus(cell, true);
}

void FerrisGridView::wheelEnd() {
  setLightListStatus(wheelIndex, false);
  playMainLightAni();
}

void FerrisGridView::setLightListStatus(std::int32_t placeId, bool isPlaySound) {
  wheelIndex = placeId;
  // Passing over the whole list puts out the former cell in the same call that lights the new one.
  for (const auto& cell : gridItemViewList) cell->setStatus(cell->index == wheelIndex, isPlaySound);
}

void FerrisGridView::playMainLightAni() {
  // In the carnival edition, if `pos` no longer names the cell where the light stopped, no reward
  // plays and COMPLETE_WHEEL_REWARD is not dispatched. The other edition rewards the lit cell
  // regardless.
  if (env_.data.edition().carnival && env_.data.pos != wheelIndex + 1) return;
  for (const auto& cell : gridItemViewList) {
    if (cell->index == wheelIndex) {
      cell->playRewardAni(false);
      return;
    }
  }
}

void RegisterWheel(GreedyPackage package, std::function<WheelEnv()> env) {
  const BindingTable& table = BindingsOf(package);
  const BoundClass* board = table.ByName("Com_ferris");
  const BoundClass* cell = table.ByName("Com_ferris_item");
  const bool full = package == GreedyPackage::Carnival2;
  // The creators run later, whenever such an object is built, and call `env` anew each time. They
  // hold the table by reference and its rows by pointer, so both must outlive the registration.
  ui::ObjectFactory::SetExtension(table.Url(*cell), [&table, cell, env, full]() -> ui::Ptr<ui::Component> {
    if (full) return std::make_shared<FerrisGridItemViewFullScreen>(env(), &table, cell);
    return std::make_shared<FerrisGridItemView>(env(), &table, cell);
  });
  ui::ObjectFactory::SetExtension(table.Url(*board), [&table, board, env, full]() -> ui::Ptr<ui::Component> {
    if (full) return std::make_shared<FerrisGridViewFullScreen>(env(), &table, board);
    return std::make_shared<FerrisGridView>(env(), &table, board);
  });
}

}  // namespace betting_b::greedy
