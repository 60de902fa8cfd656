// The horse race's payout: the stages that move the coins from the losing horses to the
// banker, from the banker into the winner's cell and from there to the winners, the payout
// labels, the player's reward pop-up and the wait for the next round.
#include <algorithm>
#include <cmath>

#include "betting_b/common/GameUtil.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/horse/bet/Bet.h"
#include "betting_b/common/BoardValues.h"
#include "betting_b/horse/bet/BoardReads.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::horse {

namespace ui = engine::ui;
using board::AmountOf;
using reads::RootPos;
using board::TextOf;

namespace {

// The winner of the reward record, a horse's number as far as it fits one: a number past 32
// bits is no horse (0), never the horse of its low bits.
std::int32_t WinnerOf(const DynValue& record) {
  return engine::CheckedCast<std::int32_t>(AmountOf(record, "firstHorseId")).value_or(0);
}

}  // namespace

// Takes the payout record of phase 3 into `_data`, from which the later stages read the winner and
// the rewards, resets the board's look and starts the chain of stages with `rewardNext(true)`.
void BetView::startPayout(const std::string& action) {
  _data = data_.phaseEntry(3);
  const std::string rule(20, '=');
  context_.log(rule);
  context_.log(_data.Write());
  context_.log(rule);
  // A phase change starts the payout, a sync only while `_status` is at most `S_END`. Any other
  // call ends here, with `_data` already refreshed.
  if (!(action == "onPhaseChange" || (action == ViewUpdateActionEnum::SYNC && _status <= S_END))) return;
  if (_listBet) _listBet->SetNumItems(static_cast<int>(_config.Size()));
  // -1 makes `updateStatus` choose the stage from the time left, through `EntryStep`, instead of
  // going on from the stage of an earlier round.
  _status = -1;
  if (ui::Controller* c1 = _header ? _header->GetController("c1") : nullptr) c1->SetSelectedIndex(2);
  updateTopPlayer();
  _alreadyPlayedBeforeAnim = true;
  if (ui::Transition* t1 = _betView ? _betView->GetTransitionAt(0) : nullptr) {
    t1->Play();
    t1->Stop(true, true);
    t1->PlayReverse();
  }
  rewardNext(true);
}

// One turn of the payout: `updateStatus` picks the stage and `doAction` runs it. Stages that
// finish through `endStage` come back here with false. The first turn lays out the coins instead
// and runs its stage after `kRewardLead`.
void BetView::rewardNext(bool isInit) {
  updateStatus();
  if (!isInit) {
    doAction();
    return;
  }
  // The order matters: `initSilver` takes its coins from the pool and places them by the `_status`
  // that `updateStatus` has just set.
  initComSilverFormPool();
  initSilver();
  context_.log("on reward this.poolComSilver.Count : " + std::to_string(pool_.coins().size()));
  context_.log("on reward this.silverContainer.numChildren " +
               std::to_string(pool_.container() ? pool_.container()->numChildren() : 0));
  // One timer id serves the whole chain, so a payout started again replaces the pending step
  // instead of running beside it.
  clearTimer(_timeoutId);
  _timeoutId = setTimeout([this] { doAction(); }, kRewardLead);
}

// Rebuilds both flags from the stakes, then moves `_status`. With winner 3 and stakes on horses 1
// and 3 both flags are true; with stakes on 3 alone only `_hasRewardUser` is. A winner of 0
// matches no horse, so every staked horse counts as losing.
void BetView::updateStatus() {
  const std::int32_t winner = WinnerOf(_data);
  _hasNoRewardUser = false;
  _hasRewardUser = false;
  for (std::int32_t i = 1; i <= 6; ++i) {
    if (AmountOf(data_.bets.Get(std::to_string(i)), "total") <= 0) continue;
    (i == winner ? _hasRewardUser : _hasNoRewardUser) = true;
  }
  const std::int64_t gap = leftTime();
  context_.log("on reward timeGap : " + std::to_string(gap));
  context_.log("this._status : " + std::to_string(_status));
  context_.log(std::string("this._hasNoRewardUser : ") + (_hasNoRewardUser ? "true" : "false"));
  context_.log(std::string("this._hasRewardUser : ") + (_hasRewardUser ? "true" : "false"));
  _status = _status == -1 ? EntryStep(gap, _hasNoRewardUser, _hasRewardUser) : NextStep(_status, _hasNoRewardUser, _hasRewardUser);
}

// Goes from the winner's score in the phase 1 entry to the band of that score and its "multi",
// rounded up. Without a score list the score stays 50. An empty result means that no coins are
// laid out for the winners.
std::optional<std::int64_t> BetView::rewardMultiplier(std::int32_t winner) {
  std::int32_t score = 50;
  const DynValue scores = data_.phaseEntry(1).Get("listOfScore");
  if (scores.IsArray()) {
    if (winner < 1 || static_cast<std::size_t>(winner) > scores.Size()) {
      context_.log("no payout coins: no score of horse " + std::to_string(winner), engine::LogType::Error);
      return std::nullopt;
    }
    try {
      score = scores.At(static_cast<std::size_t>(winner - 1)).AsInt32();
    } catch (const DynValueError& e) {
      context_.log(std::string("no payout coins: ") + e.what(), engine::LogType::Error);
      return std::nullopt;
    }
  }
  double multi = 0;
  try {
    const DynValue value = config_.getHorseConf(score).Get("multi");
    multi = value.IsNull() ? 0 : value.AsReal();
  } catch (const DynValueError&) {
    multi = 0;
  }
  // The negated test also turns away NaN, which fails every comparison. The upper limit keeps the
  // cast below within range.
  if (!(multi > 0) || multi > 1e6) {
    context_.log("no payout coins: the band of score " + std::to_string(score) + " has no multiple above 0", engine::LogType::Error);
    return std::nullopt;
  }
  // Rounding up anything above 0 gives at least 1, so `initSilver` can divide by the result: 0.4
  // becomes 1 and 2.5 becomes 3.
  return static_cast<std::int64_t>(std::ceil(multi));
}

// Picks a random point that keeps half a coin's size from the cell's edges; the first cell's size
// stands for all. A cell at x 200, 100 wide, with a coin 20 wide gives x from 210 to 290.
glm::vec2 BetView::pointInCell(glm::vec2 cell, const ui::Node* coin) {
  const float w = coin->width(), h = coin->height();
  const float cw = _listBet && _listBet->numChildren() > 0 ? _listBet->GetChildAt(0)->width() : w;
  const float ch = _listBet && _listBet->numChildren() > 0 ? _listBet->GetChildAt(0)->height() : h;
  // A coin as large as the cell or larger leaves no range to draw from, so the lower bound is
  // taken.
  auto pick = [this](float lo, float hi) { return hi > lo ? context_.random().Range(lo, hi) : lo; };
  return {pick(cell.x + w / 2, cell.x + cw - w / 2), pick(cell.y + h / 2, cell.y + ch - h / 2)};
}

// Lays out the coins as they should lie at the stage just entered, which may be a later one when
// the player joins midway. Past `REWARD_BET_TO_PLAYER` no stage moves coins, so none are made.
void BetView::initSilver() {
  if (_status > REWARD_BET_TO_PLAYER) return;
  const std::int32_t winner = WinnerOf(_data);
  context_.log("horseIndex : " + std::to_string(winner));
  const std::optional<std::int64_t> multiple = winner >= 1 && winner <= 6 ? rewardMultiplier(winner) : std::nullopt;
  if (winner < 1 || winner > 6) context_.log("no payout coins: no horse " + std::to_string(winner), engine::LogType::Error);
  const std::string self = data_.userProfile ? data_.userProfile->uid.value_or("") : "";
  // Cleared first, so that a cell from an earlier round is not used when nobody has staked on this
  // winner.
  reward_com_bet = nullptr;
  auto inCell = [this](const ui::NodePtr& coin, std::size_t cell) {
    if (cell < listBetPos.size()) pool_.placeAt(coin.get(), pointInCell(listBetPos[cell], coin.get()));
  };
  // Stakes of a destination lie in the winning cell; its profit waits at the banker (or, from
  // stage 12 on, lies in the cell too).
  auto share = [&](const std::string& to, std::int64_t stake, std::int64_t m, std::size_t cell) {
    for (const auto& coin : getComSilverListFormPoolByTarget(to, stake))
      if (_status <= REWARD_BET_TO_PLAYER) inCell(coin, cell);
    std::int64_t profit = 0;
    // `profit` is first the full payout, and the stake is taken off below: 100 at a multiple of 3
    // pays 300, so 100 lie in the cell and 200 come from the banker. An overflowing product is
    // capped.
    if (__builtin_mul_overflow(stake, m, &profit)) profit = INT64_MAX;
    for (const auto& coin : getComSilverListFormPoolByTarget(to, profit - stake)) {
      if (_status <= BANKER_TO_REWARED_BET) {
        // The tag lets `showBankerToRewardBet` find the coin at the banker, while the name keeps
        // its final destination until that stage turns it back into the tag.
        coin->SetCustomData(POS_BANKER);
        coin->SetName(to);
        pool_.placeAt(coin.get(), bankerPos());
      } else {
        inCell(coin, cell);
      }
    }
  };
  for (std::int32_t i = 1; i <= 6; ++i) {
    const DynValue entry = data_.bets.Get(std::to_string(i));
    const std::int64_t total = AmountOf(entry, "total");
    if (total <= 0) continue;
    const auto cell = static_cast<std::size_t>(i - 1);
    if (cell < listBetPos.size())
      context_.log("bet item globalBetPos : " + DisplayText(DynValue(static_cast<double>(listBetPos[cell].x))) + "_" +
                   DisplayText(DynValue(static_cast<double>(listBetPos[cell].y))));
    if (i != winner) {
      // A losing horse's whole total goes under one tag, whoever staked it, because
      // `showNoRewardBetToBanker` sends all of it to the banker.
      for (const auto& coin : getComSilverListFormPoolByTarget(NO_REWARD_BET, total))
        if (_status == NO_REWARD_BET_TO_BANKER) inCell(coin, cell);
      continue;
    }
    if (_listBet && static_cast<int>(cell) < _listBet->numChildren()) reward_com_bet = _listBet->GetChildAt(static_cast<int>(cell)).get();
    if (!multiple) continue;
    const std::int64_t m = *multiple;
    const DynValue mine = data_.bets.Get(TextOf(_config.At(cell).Get("ID")));
    share(POS_MY, AmountOf(mine, "my"), m, cell);
    for (std::size_t k = 0; k < data_.topRewardPlayers.Size(); ++k) {
      const DynValue top = data_.topRewardPlayers.At(k);
      const std::int64_t reward = AmountOf(top, "rewardCoin");
      // The player's own coins were laid out above from the "my" stake, so their entry among the
      // top winners is passed over to avoid paying them twice.
      if (TextOf(top.Get("uid")) == self || reward < 1) continue;
      // Winners beyond the five places are paid with the other players.
      share(k < 5 ? listPosReward[k + 1] : POS_OTHER, reward / m, m, cell);
    }
    if (data_.otherReward > 0) share(POS_OTHER, data_.otherReward / m, m, cell);
  }
}

// The stages that show something last a fixed `REWARD_TIME`. The wait takes what remains of the
// phase, never below 0, and any other status gets 0.
std::int64_t BetView::calcTimeLeftForStatus(std::int32_t status) const {
  if (status >= NO_REWARD_BET_TO_BANKER && status <= SHOW_PLAYER_REWARD) return REWARD_TIME;
  if (status == WAIT_BET_PHASE) return std::max<std::int64_t>(0, leftTime());
  return 0;
}

void BetView::doAction() {
  const std::int64_t timeLeft = calcTimeLeftForStatus(_status);
  context_.log("on reward statusChanged : true");
  context_.log("on reward this._status : " + std::to_string(_status));
  context_.log("on reward timeLeft : " + std::to_string(timeLeft));
  switch (_status) {
    case NO_REWARD_BET_TO_BANKER: showNoRewardBetToBanker(timeLeft); break;
    case BANKER_TO_REWARED_BET: showBankerToRewardBet(timeLeft); break;
    case REWARD_BET_TO_PLAYER: showRewardBetToPlayer(timeLeft); break;
    case SHOW_PLAYER_REWARD: showPlayerReward(timeLeft); break;
    case WAIT_BET_PHASE: waitBetPhase(timeLeft); break;
    // No timer is started here, so the chain of stages stops.
    case FINISH_REWARD: clearTimer(_headerTimer); break;
    default: break;
  }
}

// Goes on to the next stage after `ms`. `finished` is kept as a bare pointer until the timer
// fires, so it must outlive the stage, as a string literal does; null logs nothing.
void BetView::endStage(std::int64_t ms, const char* finished) {
  clearTimer(_timeoutId);
  _timeoutId = setTimeout(
      [this, finished] {
        // Reset before `rewardNext`, which may store the id of the next stage's timer; a reset
        // afterwards would lose that id.
        _timeoutId = -1;
        if (finished) context_.log(finished);
        rewardNext(false);
      },
      static_cast<std::int32_t>(ms));
}

namespace {

// A coin's move to a point of the coin layer, eased out, with an optional delay and end.
void Fly(ui::Node* coin, glm::vec2 to, float seconds, float delay, std::function<void()> done = {}) {
  auto tween = ui::UiTweens::Move(coin, to, seconds)->SetEase(engine::Ease::OutQuart);
  if (delay > 0) tween->SetDelay(delay);
  if (done) tween->OnComplete(std::move(done));
}

}  // namespace

void BetView::showNoRewardBetToBanker(std::int64_t ms) {
  // The flight takes 80% of the stage, which leaves time for the coins to land and be released
  // before the next one begins.
  const float duration = static_cast<float>(REWARD_TIME) / 1000.f * 0.8f;
  context_.log("on reward time :  " + DisplayText(DynValue(static_cast<double>(duration))));
  LifeToken alive = life_.token();
  for (const auto& coin : pool_.tagged(NO_REWARD_BET)) {
    context_.log(std::string("on reward ") + NO_REWARD_BET);
    std::weak_ptr<ui::Node> weak = coin;
    Fly(coin.get(), pool_.toLayer(bankerPos()), duration, 0, [this, weak, alive] {
      // The flight may end after the coin or the view is gone, so the coin is held weakly and both
      // are checked before it is released.
      if (auto c = weak.lock(); c && alive.alive()) freeSilver(c);
    });
    sound("dianjianniu");
  }
  context_.log("on reward enter function showNoRewardBetToBanker");
  endStage(ms, "on reward finish function showNoRewardBetToBanker");
}

void BetView::showBankerToRewardBet(std::int64_t ms) {
  const float duration = static_cast<float>(REWARD_TIME) / 1000.f * 0.5f;
  context_.log("on reward time :  " + DisplayText(DynValue(static_cast<double>(duration))));
  const auto coins = pool_.tagged(POS_BANKER);
  context_.log("on reward listComSilver.Count :  " + std::to_string(coins.size()));
  // Coins leave 0.02 s apart, but the departures are squeezed into about 2 s once there are more
  // than 100: 200 coins leave 0.01 s apart.
  float step = 0.02f;
  if (static_cast<float>(coins.size()) * 0.02f > 2) step = 2.0f / static_cast<float>(coins.size());
  const glm::vec2 cell = reward_com_bet && reward_com_bet->parent() ? RootPos(reward_com_bet, reward_com_bet->xy()) : bankerPos();
  for (std::size_t i = 0; i < coins.size(); ++i) {
    context_.log("show banker to reward ani");
    // From here the coin carries its destination as its tag, by which `showRewardBetToPlayer`
    // picks it up.
    coins[i]->SetCustomData(coins[i]->name());
    Fly(coins[i].get(), pool_.toLayer(pointInCell(cell, coins[i].get())), duration, step * static_cast<float>(i));
    sound("dianjianniu");
  }
  endStage(ms);
}

// Sends the coins in the layer to their winners. They are grouped by destination first, so that
// the groups set off together and only coins of the same group wait for each other.
void BetView::showRewardBetToPlayer(std::int64_t ms) {
  const float duration = static_cast<float>(REWARD_TIME) / 1000.f * 0.5f;
  context_.log("on reward time :  " + DisplayText(DynValue(static_cast<double>(duration))));
  std::vector<std::pair<std::string, std::vector<ui::NodePtr>>> groups;
  if (ui::Component* layer = pool_.container()) {
    for (const auto& coin : layer->children()) {
      const std::string& tag = coin->customData();
      if (std::find(listPosReward.begin(), listPosReward.end(), tag) == listPosReward.end()) continue;
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == tag; });
      if (it == groups.end()) it = groups.insert(groups.end(), {tag, {}});
      it->second.push_back(coin);
    }
  }
  LifeToken alive = life_.token();
  for (const auto& [tag, coins] : groups) {
    context_.log("listComSilver.Count : " + std::to_string(coins.size()));
    // `listPosReward` and `listEndPos` run in parallel: the index of the tag in the first is the
    // index of its end point in the second. A tag without an end point sends its coins to the
    // banker.
    const auto place = static_cast<std::size_t>(std::find(listPosReward.begin(), listPosReward.end(), tag) - listPosReward.begin());
    const glm::vec2 to = place < listEndPos.size() ? listEndPos[place] : bankerPos();
    for (std::size_t i = 0; i < coins.size(); ++i) {
      std::weak_ptr<ui::Node> weak = coins[i];
      Fly(coins[i].get(), pool_.toLayer(to), duration, 0.05f * static_cast<float>(i), [this, weak, alive] {
        if (auto c = weak.lock(); c && alive.alive()) freeSilver(c);
      });
      sound("dianjianniu");
    }
  }
  endStage(ms);
}

// Labels 0 to 4 belong to the first five top winners and label 5 to the other players. Amounts of
// 0 show no label, and the player's pop-up opens only for a reward above 0.
void BetView::showPlayerReward(std::int64_t ms) {
  auto label = [this](std::size_t k, std::int64_t amount, const char* transition) {
    ui::Component* com = k < _listComRewardNumber.size() ? _listComRewardNumber[k] : nullptr;
    if (!com) return;
    if (auto* text = FieldPath<ui::TextField>(com, {"n121"})) text->SetText(TextUtil::getTotalBetStr(amount));
    if (ui::Transition* t = com->GetTransition(transition)) t->Play();
  };
  for (std::size_t k = 0; k < data_.topRewardPlayers.Size() && k < 5; ++k) {
    const std::int64_t reward = AmountOf(data_.topRewardPlayers.At(k), "rewardCoin");
    if (reward > 0) label(k, reward, k % 2 == 1 ? "t1" : "t0");
  }
  const std::int64_t other = AmountOf(_data, "otherReward");
  if (other > 0) label(5, other, "t1");
  if (AmountOf(_data.Get("my"), "reward") > 0) context_.uiLayer().popup(std::make_shared<MyRewardPopup>(context_, data_));
  endStage(ms);
}

// Refreshes the header every 100 ms until the time left has run out, then marks the payout
// finished. It does not use `endStage`, so no further stage follows.
void BetView::waitBetPhase(std::int64_t ms) {
  if (ui::Controller* c1 = _header ? _header->GetController("c1") : nullptr) c1->SetSelectedIndex(4);
  context_.log("on bet timer : " + std::to_string(_headerTimer));
  clearTimer(_headerTimer);
  _headerTimer = setInterval([this] { onHeaderUpdated(); }, 100);
  clearTimer(_timeoutId);
  // The time left has 64 bits and the timer takes 32, so it is capped; a plain cast could turn a
  // very long wait into a wrong or negative one.
  _timeoutId = setTimeout(
      [this] {
        _timeoutId = -1;
        if (_headerTimer == -1) return;
        clearTimer(_headerTimer);
        _status = FINISH_REWARD;
      },
      static_cast<std::int32_t>(std::min<std::int64_t>(ms, INT32_MAX)));
}

void MyRewardPopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  ui::Component* content = view();
  if (!content) return;
  content->SetOpaque(false);
  if (auto* text = FieldPath<ui::TextField>(content, {"n0", "n1"}))
    text->SetText(TextUtil::getMyRewardStr(AmountOf(data_.phaseEntry(3).Get("my"), "reward")));
  if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
  // The timer holds the pop-up weakly, so it does not keep it alive, and nothing happens if the
  // pop-up is gone before `kShown` has passed.
  std::weak_ptr<ui::Node> self = shared_from_this();
  TimerComponent::SetTimeout(
      context().timer(), [self](double) {
        if (auto popup = std::dynamic_pointer_cast<MyRewardPopup>(self.lock())) popup->hide();
      },
      kShown);
}

}  // namespace betting_b::horse
