// The standard edition's round end: the losing coins fly to the banker, the banker pays onto
// the winning cell, the winning cell's coins fly to their owners, the reward numbers show and
// the header counts down to the next bet phase; the entry step fits the time that is left.
#include <algorithm>
#include <limits>
#include <stdexcept>

#include "betting_b/common/GameUtil.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/common/BoardValues.h"
#include "betting_b/greedy/model/LocalConfigModel.h"
#include "betting_b/greedy/popups/CarnivalPopups.h"
#include "betting_b/greedy/popups/MyRewardPopup.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;
using board::AmountOf;
using board::TextOf;

// a × b, held at the 64-bit limit.
std::int64_t Times(std::int64_t a, std::int64_t b) {
  // Dividing first finds the overflow without causing it, as signed overflow is undefined. With a
  // at the limit and b = 2, a is greater than limit / 2 and the limit is returned; zero and
  // negative factors are simply multiplied.
  if (a > 0 && b > 0 && a > std::numeric_limits<std::int64_t>::max() / b) return std::numeric_limits<std::int64_t>::max();
  return a * b;
}

}  // namespace

// Each pop-up needs a full `TIME_GAP` (3000 ms) with time left after it. For a winner 7000 ms
// start with the own reward, but exactly 6000 with the round's winners; without a win 7000 also
// start with the winners. 3000 ms go straight to the countdown and 0 finishes.
std::int32_t BetView::Carnival::EntryStep(std::int64_t gap, bool won) {
  if (won && gap > 2 * TIME_GAP) return SHOW_MY_REWARD;
  if (gap > TIME_GAP) return SHOW_TOTAL_REWARD;
  return gap < 1 ? FINISH_REWARD : WAIT_BET_PHASE;
}

// The round end is a chain: this picks the step, `doAction` plays it and sets a timer that comes
// back here with `first` false. The first call lays out the coins and waits `kRewardLead` before
// the first step.
void BetView::rewardNext(bool first) {
  updateStatus();
  if (!first) {
    doAction();
    return;
  }
  // A timer left from an earlier chain would step this one a second time.
  if (_timeoutId != -1) TimerComponent::ClearHandle(context_.timer(), _timeoutId);
  if (!carnival()) {  // the carnival boards settle with pop-ups and keep their pool
    initComSilverFormPool();
    // Must follow `updateStatus`: where the coins are laid depends on the step the round end
    // starts with.
    initSilver();
  }
  context_.log("on reward this.poolComSilver.Count : " + std::to_string(pool_.coins().size()));
  context_.log("on reward this.silverContainer.numChildren " + std::to_string(silverContainer ? silverContainer->numChildren() : 0));
  _timeoutId = setTimeout(
      [this] {
        _timeoutId = -1;
        doAction();
      },
      kRewardLead);
}

void BetView::updateStatus() {
  _hasNoRewardUser = false;
  _hasRewardUser = false;
  // The flags tell whether there are coins to collect and coins to pay. With bets on cells 2 and 5
  // and 5 winning, both are true; with bets on 2 alone, only `_hasNoRewardUser` is.
  for (std::int32_t cell = 1; cell <= 8; ++cell) {
    const std::int64_t total = AmountOf(data_.bets.Get(std::to_string(cell)), "total");
    if (total <= 0) continue;
    if (cell == data_.pos) {
      _hasRewardUser = true;
    } else {
      _hasNoRewardUser = true;
    }
  }
  const std::int64_t gap = leftTime();
  context_.log("on reward timeGap : " + std::to_string(gap) + " this._status : " + std::to_string(_status) +
               " this._hasNoRewardUser : " + (_hasNoRewardUser ? "true" : "false") +
               " this._hasRewardUser : " + (_hasRewardUser ? "true" : "false"));
  if (carnival()) {
    const DynValue my = _data.IsObject() ? _data.Get("my") : DynValue();
    // A status below the first reward step means the round end is just starting, so the time left
    // decides. After that the steps go up by one, which relies on the consecutive values in
    // `Carnival`.
    _status = _status < Carnival::SHOW_MY_REWARD ? Carnival::EntryStep(gap, AmountOf(my, "reward") > 0) : _status + 1;
    return;
  }
  _status = _status < NO_REWARD_BET_TO_BANKER ? EntryStep(gap, _hasNoRewardUser, _hasRewardUser)
                                               : NextStep(_status, _hasNoRewardUser, _hasRewardUser);
}

// Gives 0 for a cell without a configured multiplier or with one that is not positive. Callers
// take 0 as "no payout" and must test it before dividing by it.
std::int32_t BetView::rewardMultiplier() {
  std::int32_t multi = 0;
  try {
    multi = LocalConfigModel(data_).getMultisConf(data_.pos);
  } catch (const std::out_of_range& e) {
    context_.log(std::string("winning cell: ") + e.what(), engine::LogType::Error);
    return 0;
  }
  if (multi <= 0) context_.log("winning cell " + std::to_string(data_.pos) + " has multiplier " + std::to_string(multi) + ": no payout", engine::LogType::Error);
  return std::max(multi, 0);
}

// Picks a random point at which the whole coin stays inside the cell. For a centre at 300, a cell
// 100 wide and a coin of 20, half is 50 - 10 = 40 and x falls between 260 and 340. A coin as large
// as the cell sits on the centre, and an unknown cell gives the banker's point.
glm::vec2 BetView::pointInBox(std::size_t cell, const ui::Node* coin) {
  FerrisGridView* board = wheel();
  if (!board || cell < 1 || cell > board->gridItemViewList.size() || cell > listBetPos.size()) return bankerPos();
  const ui::Node* item = board->gridItemViewList[cell - 1].get();
  const glm::vec2 centre = listBetPos[cell - 1];
  auto axis = [this](float c, float box, float size) {
    const float half = std::max(0.f, box / 2 - size / 2);
    return half > 0 ? context_.random().Range(c - half, c + half) : c;
  };
  return {axis(centre.x, item->width(), coin->width()), axis(centre.y, item->height(), coin->height())};
}

void BetView::layOut(const std::string& key, std::int64_t stake, std::int32_t multi, std::size_t cell) {
  for (const auto& coin : getComSilverListFormPoolByTarget(key, stake)) placeAt(coin.get(), pointInBox(cell, coin.get()));
  if (multi <= 0) return;
  // The stake is already on the cell, so only the winnings are added: 200 at multiplier 5 makes
  // 1000 - 200 = 800 in payout coins.
  for (const auto& coin : getComSilverListFormPoolByTarget(key, Times(stake, multi) - stake)) {
    // If the banker's payment is still to be shown, these coins start at the banker tagged
    // "banker", with the owner's key kept in the name. `showBankerToRewardBet` needs both. A later
    // entry step puts them on the cell under the owner's key at once.
    if (_status <= BANKER_TO_REWARED_BET) {
      coin->SetCustomData("banker");
      coin->SetName(key);
      placeAt(coin.get(), bankerPos());
    } else {
      placeAt(coin.get(), pointInBox(cell, coin.get()));
    }
  }
}

// Builds the picture the entry step expects, as if the earlier steps had already been played. Past
// `REWARD_BET_TO_PLAYER` no coins move any more, so none are laid.
void BetView::initSilver() {
  if (_status > REWARD_BET_TO_PLAYER) return;
  FerrisGridView* board = wheel();
  const std::int32_t win = data_.pos;
  context_.log("rewardPos : " + std::to_string(win));
  const std::string self = data_.userProfile ? data_.userProfile->uid.value_or("") : "";
  for (std::int32_t cell = 1; cell <= 8; ++cell) {
    const DynValue entry = data_.bets.Get(std::to_string(cell));
    const std::int64_t total = AmountOf(entry, "total");
    if (total <= 0) continue;
    if (static_cast<std::size_t>(cell) <= listBetPos.size()) {
      const glm::vec2 p = listBetPos[cell - 1];
      context_.log("bet item globalBetPos : " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    if (cell != win) {
      // Losing stakes lie on their cell only if their flight to the banker is still to come;
      // otherwise they are placed at the banker's point.
      for (const auto& coin : getComSilverListFormPoolByTarget("no_reward_bet", total))
        placeAt(coin.get(), _status == NO_REWARD_BET_TO_BANKER ? pointInBox(cell, coin.get()) : bankerPos());
      continue;
    }
    // Remembered so that the payout flight can measure the winning cell again.
    if (board && static_cast<std::size_t>(cell) <= board->gridItemViewList.size()) reward_com_bet = board->gridItemViewList[cell - 1];
    const std::int32_t multi = rewardMultiplier();
    layOut(listPosReward[0], AmountOf(entry, "my"), multi, cell);
    for (std::size_t k = 0; k < data_.topRewardPlayers.Size() && k < 5; ++k) {
      const DynValue winner = data_.topRewardPlayers.At(k);
      const std::int64_t reward = AmountOf(winner, "rewardCoin");
      // The viewer may also be a top winner. Those coins were laid above under "pos_my", and
      // laying them again here would show them twice.
      if (reward <= 0 || multi <= 0 || (!self.empty() && TextOf(winner.Get("uid")) == self)) continue;
      // The push gives the reward, so the stake is worked back from it: 1000 at multiplier 5 is a
      // stake of 200, from which `layOut` makes 200 + 800. The division drops a remainder: 1003 is
      // shown with 1000 worth of coins.
      layOut(listPosReward[k + 1], reward / multi, multi, cell);
    }
    if (data_.otherReward > 0 && multi > 0) layOut(listPosReward[6], data_.otherReward / multi, multi, cell);
  }
}

// Animation steps have a fixed length, and the wait step takes what is left of the phase, held at
// 0 when its end has passed. The finish step gets 0.
std::int64_t BetView::calcTimeLeftForStatus(std::int32_t status) const {
  if (carnival()) {
    if (status == Carnival::SHOW_MY_REWARD || status == Carnival::SHOW_TOTAL_REWARD) return TIME_GAP;
    return status == Carnival::WAIT_BET_PHASE ? std::max<std::int64_t>(0, leftTime()) : 0;
  }
  if (status >= NO_REWARD_BET_TO_BANKER && status <= SHOW_PLAYER_REWARD) return REWARD_TIME;
  if (status == WAIT_BET_PHASE) return std::max<std::int64_t>(0, leftTime());
  return 0;
}

void BetView::doAction() {
  const std::int64_t ms = calcTimeLeftForStatus(_status);
  context_.log("on reward statusChanged : true");
  context_.log("on reward this._status : " + std::to_string(_status));
  context_.log("on reward timeLeft : " + std::to_string(ms));
  if (carnival()) {
    doCarnivalAction(ms);
    return;
  }
  const std::int32_t step = _status;
  switch (step) {
    case NO_REWARD_BET_TO_BANKER: showNoRewardBetToBanker(ms); break;
    case BANKER_TO_REWARED_BET: showBankerToRewardBet(ms); break;
    case REWARD_BET_TO_PLAYER: showRewardBetToPlayer(ms); break;
    case SHOW_PLAYER_REWARD: showPlayerReward(ms); break;
    // Returns without the timer below: `waitBetPhase` sets its own, and a second one would
    // overwrite its id in `_timeoutId`. The default case returns too, which ends the chain at the
    // finish step.
    case WAIT_BET_PHASE: waitBetPhase(ms); return;
    default: return;
  }
  _timeoutId = setTimeout(
      [this, step] {
        // Cleared before `rewardNext`, because that call stores the id of the next step's timer;
        // clearing it afterwards would lose the id and the timer could no longer be cancelled.
        _timeoutId = -1;
        if (step == NO_REWARD_BET_TO_BANKER) context_.log("on reward finish function showNoRewardBetToBanker");
        rewardNext(false);
      },
      static_cast<std::int32_t>(ms));
}

// The carnival counterpart of the timer at the end of `doAction`, used by its two pop-up steps.
void BetView::nextStepAfter(std::int64_t ms) {
  _timeoutId = setTimeout(
      [this] {
        _timeoutId = -1;
        rewardNext(false);
      },
      static_cast<std::int32_t>(ms));
}

void BetView::doCarnivalAction(std::int64_t ms) {
  switch (_status) {
    case Carnival::SHOW_MY_REWARD: {
      PopupPtr popup;
      if (fullScreen()) {
        popup = std::make_shared<MyRewardPopupFullScreen>(context_, data_);
      } else {
        popup = std::make_shared<MyRewardPopup>(context_, data_);
      }
      context_.uiLayer().popup(popup, std::nullopt);
      nextStepAfter(ms);
      break;
    }
    case Carnival::SHOW_TOTAL_REWARD: {
      // A value that is not an array counts as no winners. Together with `fullScreen()` this makes
      // the four conditions below exclude each other, so exactly one pop-up is created.
      const bool nobody = !data_.maxRewardUsers.IsArray() || data_.maxRewardUsers.Size() == 0;
      PopupPtr popup;
      if (nobody && fullScreen()) popup = std::make_shared<NoRewardPopupFullScreen>(context_);
      if (nobody && !fullScreen()) popup = std::make_shared<NoRewardPopup>(context_);
      if (!nobody && fullScreen()) popup = std::make_shared<TotalRewardPopupFullScreen>(context_, data_);
      if (!nobody && !fullScreen()) popup = std::make_shared<TotalRewardPopup>(context_, data_);
      context_.uiLayer().popup(popup, std::nullopt);
      nextStepAfter(ms);
      break;
    }
    case Carnival::WAIT_BET_PHASE: waitBetPhase(ms); break;
    // The finish step lands here and sets no timer, so the chain stops until a new phase arrives.
    default: break;
  }
}

void BetView::showNoRewardBetToBanker(std::int64_t) {
  if (!silverContainer) return;
  const glm::vec2 banker = toLayer(bankerPos());
  for (const auto& coin : silverContainer->children()) {
    if (coin->customData() != "no_reward_bet") continue;
    context_.log("on reward " + coin->customData());
    std::weak_ptr<ui::Node> weak = coin;
    LifeToken alive = life_.token();
    // The flight takes 0.8 of the step, which leaves a fifth of it before the next step begins.
    // The callback holds the coin weakly and tests the life token, since the coin or the view may
    // be gone when the tween ends.
    ui::UiTweens::Move(coin.get(), banker, REWARD_TIME / 1000.f * 0.8f)->SetEase(engine::Ease::OutQuart)->OnComplete([this, weak, alive] {
      if (auto c = weak.lock(); c && alive.alive()) freeSilver(c);
    });
    sound("dianjianniu");
  }
  context_.log("on reward enter function showNoRewardBetToBanker");
}

void BetView::showBankerToRewardBet(std::int64_t) {
  if (!silverContainer) return;
  std::vector<ui::NodePtr> coins;
  for (const auto& coin : silverContainer->children())
    if (coin->customData() == "banker") coins.push_back(coin);
  context_.log("on reward listComSilver.Count :  " + std::to_string(coins.size()));
  const float n = static_cast<float>(coins.size());
  // Coins leave 0.02 s apart, but the starts are spread over 2 s at most: 50 coins keep 0.02,
  // while 200 would need 4 s and get 2 / 200 = 0.01.
  const float stagger = n * 0.02f > 2.f ? 2.f / n : 0.02f;
  auto cell = reward_com_bet.lock();
  // The cell's place is measured again just before the flight, because `pointInBox` works from the
  // cached point.
  if (cell && cell->parent() && static_cast<std::size_t>(data_.pos) >= 1 && static_cast<std::size_t>(data_.pos) <= listBetPos.size())
    listBetPos[data_.pos - 1] = cell->parent()->LocalToRoot(cell->xy());
  for (std::size_t i = 0; i < coins.size(); ++i) {
    context_.log("show banker to reward ani");
    const auto& coin = coins[i];
    // Swaps "banker" for the owner's key stored by `layOut`. It is done at the start of the
    // flight, so the next step finds the coin even if it is still on its way.
    coin->SetCustomData(coin->name());
    const glm::vec2 end = cell ? pointInBox(static_cast<std::size_t>(data_.pos), coin.get()) : bankerPos();
    ui::UiTweens::Move(coin.get(), toLayer(end), REWARD_TIME / 1000.f * 0.5f)
        ->SetEase(engine::Ease::OutQuart)
        ->SetDelay(static_cast<float>(i) * stagger);
    sound("dianjianniu");
  }
}

void BetView::showRewardBetToPlayer(std::int64_t) {
  if (!silverContainer) return;
  // Grouped so that the stagger counts within each owner: the first coins of all owners leave
  // together and the rest follow 0.05 s apart, the tenth after 0.45 s. In one common row, the last
  // owner would wait for everybody else's coins.
  std::vector<std::pair<std::size_t, std::vector<ui::NodePtr>>> groups;  // by target, first seen first
  for (const auto& coin : silverContainer->children()) {
    const auto key = std::find(listPosReward.begin(), listPosReward.end(), coin->customData());
    // Coins with other tags, such as losing stakes, are left where they are.
    if (key == listPosReward.end()) continue;
    const std::size_t target = static_cast<std::size_t>(key - listPosReward.begin());
    auto group = std::find_if(groups.begin(), groups.end(), [target](const auto& g) { return g.first == target; });
    if (group == groups.end()) group = groups.insert(groups.end(), {target, {}});
    group->second.push_back(coin);
  }
  for (const auto& [target, coins] : groups) {
    context_.log("listComSilver.Count : " + std::to_string(coins.size()));
    const glm::vec2 end = toLayer(target < listEndPos.size() ? listEndPos[target] : bankerPos());
    for (std::size_t i = 0; i < coins.size(); ++i) {
      std::weak_ptr<ui::Node> weak = coins[i];
      LifeToken alive = life_.token();
      ui::UiTweens::Move(coins[i].get(), end, REWARD_TIME / 1000.f * 0.5f)
          ->SetEase(engine::Ease::OutQuart)
          ->SetDelay(static_cast<float>(i) * 0.05f)
          ->OnComplete([this, weak, alive] {
            if (auto c = weak.lock(); c && alive.alive()) freeSilver(c);
          });
      sound("dianjianniu");
    }
  }
}

// Labels are filled before their transition plays. Winner i uses label i - 1 and plays "t1" for an
// even i, "t0" for an odd one; a winner without a reward or a label is skipped and the others keep
// their places.
void BetView::showPlayerReward(std::int64_t) {
  for (std::size_t i = 1; i <= 5 && i <= data_.topRewardPlayers.Size(); ++i) {
    const std::int64_t reward = AmountOf(data_.topRewardPlayers.At(i - 1), "rewardCoin");
    ui::Component* label = i <= _listComRewardNumber.size() ? _listComRewardNumber[i - 1] : nullptr;
    if (reward <= 0 || !label) continue;
    if (auto* text = FieldOf<ui::TextField>(label, "tf_reward")) text->SetText(TextUtil::getTotalBetStr(reward));
    if (ui::Transition* t = label->GetTransition(i % 2 == 0 ? "t1" : "t0")) t->Play();
  }
  // Comes from the phase data that `updateBoard` stored when the reward phase began.
  const std::int64_t other = AmountOf(_data, "otherReward");
  ui::Component* otherLabel = _listComRewardNumber.size() >= 6 ? _listComRewardNumber[5] : nullptr;
  if (other > 0 && otherLabel) {
    if (auto* text = FieldOf<ui::TextField>(otherLabel, "tf_reward")) text->SetText(TextUtil::getTotalBetStr(other));
    if (ui::Transition* t = otherLabel->GetTransition("t1")) t->Play();
  }
  // The pop-up appears only for a positive reward; a missing phase object counts as none.
  if (AmountOf(_data.IsObject() ? _data.Get("my") : DynValue(), "reward") > 0)
    context_.uiLayer().popup(std::make_shared<MyRewardPopup>(context_, data_), std::nullopt);
}

void BetView::waitBetPhase(std::int64_t ms) {
  // Set here at once instead of waiting for the next header tick, which then keeps the page for as
  // long as `_status` is the wait step.
  if (ui::Controller* c1 = _header ? _header->GetController("c1") : nullptr) c1->SetSelectedIndex(3);
  context_.log("on bet timer : " + std::to_string(_headerTimer));
  _timeoutId = setTimeout(
      [this] {
        _timeoutId = -1;
        // The chain ends without another `rewardNext`: the next phase push moves the board on. The
        // finish value differs between the editions, so it has to be chosen here.
        _status = carnival() ? Carnival::FINISH_REWARD : FINISH_REWARD;
      },
      static_cast<std::int32_t>(std::min<std::int64_t>(ms, std::numeric_limits<std::int32_t>::max())));
}

}  // namespace betting_b::greedy
