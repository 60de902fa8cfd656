/*
 * Runs the payout as a chain of steps, started by the first data update of a reward phase and
 * re-armed once another phase begins. With enough time left, control goes through RemoveBet,
 * PlayGame, AddBet, DealBets, ShowMyReward and ShowWaiting; otherwise it goes straight to the
 * countdown. A step hands over either through a callback that runs when the last chip has arrived
 * or through a heartbeat wait. The steps share the phase record copied at the start, and AddBet
 * must come before DealBets because it makes the chips and the carried values that DealBets pays
 * out.
 */
#include "betting_a/common/CardReward.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "betting_a/common/Bet.h"
#include "betting_a/common/CardBet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/Data.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/Hud.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/MyRewardPop.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/Utils.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Root.h"

namespace qel::betting_a {

namespace ui = engine::ui;

namespace {
// A chip without a parent is no longer drawn, so DealBets leaves it out of its flights.
bool OnLayer(const std::shared_ptr<Bet>& chip) { return chip && chip->parent() != nullptr; }
}  // namespace

MainView* CardReward::view() const { return dynamic_cast<MainView*>(view_.lock().get()); }

// A view that is gone counts as removed, so a false result also means that view() is not null.
bool CardReward::isRemoveFromUI() const {
  MainView* v = view();
  return !v || !v->onStage();
}

// Empty when neither source has a user. Other players' chips carry an empty uid too, so DealBets
// tests for an empty uid before it compares with this id.
std::string CardReward::viewerId() const {
  const Global& g = game().global();
  if (g.loginData && g.loginData->userInfo) return g.loginData->userInfo->uid;
  return g.model.userInfo ? g.model.userInfo->uid : std::string();
}

void CardReward::Init(MainView& v) {
  view_ = v.weak_from_this();
  _playing = false;
  DoLogic();
}

void CardReward::DoLogic() {
  if (game().profile().roulette()) {
    isplaying = false;
    bets.clear();
  }
  game().events().bind(GameEvent::DATA_UPDATE, this, &CardReward::Update);
  game().events().bind(GameEvent::PHASE_CHANGE, this, &CardReward::PhaseChange);
}

void CardReward::Wait(float seconds, std::function<void()> then) {
  // Waits overlap (a sequence may still run when the next begins): each has its own entry.
  const std::string key = "wait " + std::to_string(++waits_);
  game().heartbeat().Add(seconds, 1, {this, key}, [then = std::move(then)](const std::any&) { then(); });
}

glm::vec2 CardReward::TopCentre() const {
  // The target lies 100 above the top edge, so chips leave the screen or enter it there.
  ui::Node* table = view() ? view()->Get("n4") : nullptr;
  return table ? glm::vec2(table->x() + table->width() * 0.5f, -100) : glm::vec2(0, -100);
}

glm::vec2 CardReward::BankCentre() const {
  ui::Node* table = view() ? view()->Get("n4") : nullptr;
  ui::Node* bank = table ? Field<ui::Node>(table, "n96") : nullptr;
  if (!bank) return {0, 0};
  return game().Instance<CardBet>().GetBetPoint(bank) + glm::vec2(bank->width() * 0.5f, bank->height() * 0.5f);
}

// ----- the events

void CardReward::Update(const std::any&) {
  if (isRemoveFromUI()) return;
  Game& g = game();
  Data& data = g.Instance<Data>();
  // Data updates can come several times in one reward phase; _playing lets only the first of them
  // start the sequence.
  if (data.phase != PhaseModel::PHASE_REWARD || _playing) return;
  // The sequence keeps its own record, so the myReward set below does not replace the one held by
  // Data.
  _phaseData = data.hasPhaseData(data.phase) ? Utils::ShallowCopy(&data.phaseData[data.phase]) : PhaseData{};
  if (g.profile().roulette()) data.updateHistory();
  _playing = true;
  if (g.profile().roulette()) {
    if (g.hooks.revealHighlight) g.hooks.revealHighlight(_phaseData->prizePos.values);
    if (!_phaseData->rewards.empty()) {
      // The viewer's winnings on all areas become one reward: 200 on one area and 300 on another
      // give 500. A sum below 1 leaves myReward as it came.
      int64_t sum = 0;
      for (const auto& [area, r] : _phaseData->rewards) sum = engine::SaturatingAdd<int64_t>(sum, r.my);
      if (sum >= 1) _phaseData->myReward = MyRewardInfo{0, sum};
    }
  }
  Next();
}

void CardReward::PhaseChange(const std::any&) {
  if (isRemoveFromUI()) return;
  Game& g = game();
  // The countdown stops at every phase change; ShowWaiting adds it again when the next payout gets
  // that far.
  g.heartbeat().Remove(ui::HandlerKey::Method(this, &CardReward::InitTime));
  const int32_t phase = g.Instance<Data>().phase;
  if (phase == PhaseModel::PHASE_BET && myReward) {
    // The member is emptied before Hide, so a pending wait from ShowMyReward finds no pop-up to
    // hide; the local pointer keeps the pop-up alive through the call.
    auto pop = std::move(myReward);
    myReward.reset();
    pop->Hide();
  }
  if (phase == PhaseModel::PHASE_REWARD) {
    if (g.profile().roulette()) {
      isplaying = false;
      g.Instance<CardBet>().PlayTimeAni(false);
    }
    g.Instance<Hud>().SyncTaskInfo();
    return;
  }
  // Reached only outside the reward phase, so the next payout can start but the current one cannot
  // start twice.
  _playing = false;
}

// ----- the sequence

void CardReward::Next() {
  UpdateStatus();
  switch (status) {
    case GAME:
      RemoveBet([this] { Wait(0.5f, [this] { PlayGame(); }); });
      break;
    case MYREWARD: ShowMyReward(); break;
    case WAITING: ShowWaiting(); break;
    default: break;
  }
}

void CardReward::UpdateStatus() {
  // With TIME_GAME at 3000, a leftTime of 3000 gives WAITING and 3001 gives GAME.
  status = game().Instance<Data>().leftTime() < TIME_GAME + 1 ? WAITING : GAME;
  game().log().log("[CardReward]", "status", status);
}

void CardReward::RemoveBet(std::function<void()> next) {
  CardBet& bet = game().Instance<CardBet>();
  const bool roulette = game().profile().roulette();
  const int32_t winner = _phaseData ? _phaseData->prizePos.first(0) : 0;
  Chips leaving;
  for (auto& [pos, pile] : bet.bets) {
    // Outside roulette the winning pile stays on the table, because DealBets later pays out from
    // it. Roulette sends every pile to the bank and pays with new chips only.
    if (!roulette && pos == winner) continue;
    leaving.insert(leaving.end(), pile.begin(), pile.end());
  }
  // A total time of 0 makes the step 0, so all the chips leave together.
  PlayBet(leaving, roulette ? BankCentre() : TopCentre(), std::move(next), 0);
}

void CardReward::PlayBet(const Chips& chips, glm::vec2 target, std::function<void()> next, float totalTime) {
  // Without chips no arrival would ever call next, and the sequence would stop here.
  if (chips.empty()) {
    if (next) next();
    return;
  }
  const size_t n = chips.size();
  // Five chips with a totalTime of 1 get a step of min(0.1, 0.2) = 0.1 and delays of 0, 0.1, 0.1,
  // 0.1 and 0.2: the first chip flies alone, then threes follow.
  const float step = std::min(0.1f, totalTime / static_cast<float>(n));
  // The counter is shared by the callbacks, which run after this method has returned.
  auto arrived = std::make_shared<size_t>(0);
  float delay = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto& chip = chips[i];
    const glm::vec2 end(target.x - chip->width() * 0.5f, target.y - chip->height() * 0.5f);
    chip->UpdateBetPosition(chip->xy(), end, true, delay, [arrived, n, next] {
      if (++*arrived == n && next) next();
    });
    if (i % 3 == 0) delay += step;
  }
}

void CardReward::PlayGame() {
  Game& g = game();
  // A round that pays nothing skips both chip steps and only shows the tip before moving on.
  if (!_phaseData || _phaseData->totalReward < 1) {
    std::make_shared<Tips>(g, Utils::lang(g, "no_reward"))->Show();
    ShowMyReward();
    return;
  }
  AddBet([this] { Wait(0.5f, [this] { DealBets(); }); });
}

// With prices 10, 50 and 100, an amount of 275 becomes two chips of 100, one of 50 and two of 10,
// and the rest of 5 is dropped. An amount of 0 or less gives no chips.
CardReward::Chips CardReward::GetBetsBySiliveCoin(double amount, const std::string& area, const std::string& uid) {
  Game& g = game();
  g.log().log("[CardReward]", "addBet", amount, uid.empty() ? std::string("other") : uid);
  CardBet& bet = g.Instance<CardBet>();
  Chips out;
  if (bet.betCosts.empty()) return out;
  const int32_t pos = g.profile().roulette() ? std::atoi(area.c_str()) : (_phaseData ? _phaseData->prizePos.first(0) : 0);
  const double smallest = bet.betCosts.front();
  double left = 0;  // the value of chips past the cap
  while (amount > 0) {
    for (size_t i = bet.betCosts.size(); i-- > 0;) {
      const double c = bet.betCosts[i];
      if (amount >= c) {
        const double count = std::floor(amount / c);
        for (double k = 0; k < count; ++k) {
          if (out.size() >= CardBet::kMaxChipsPerAmount) {
            // For 6000 at a top price of 100, 60 chips are needed and 50 are drawn; the other 10
            // add 1000 to left, so the last chip stands for 1100.
            left += c * (count - k);
            break;
          }
          auto chip = bet.GetBetObj(bet.betCosts[i], pos);
          if (!chip) {
            // No chip to draw (the area's chips at their limit, no table): the rest is carried
            // as past the cap, never counted out one by one.
            left += c * (count - k);
            break;
          }
          chip->uid = uid;
          out.push_back(chip);
        }
        amount = std::fmod(amount, c);
      }
      if (amount < smallest) {
        // Turns the amount negative to end the outer loop as well: a rest of 5 at price 10 becomes
        // -5. Left at 5, it would keep the loop running forever.
        amount -= c;
        break;
      }
    }
  }
  if (left > 0 && !out.empty()) {
    int64_t& carried = _carried[out.back().get()];
    carried = engine::SaturatingAdd(carried, engine::SaturatingCast<int64_t>(left));
  }
  return out;
}

// Sums saturate instead of overflowing, and null chips count as nothing.
int64_t CardReward::GetSilverByBets(const Chips& chips) const {
  int64_t sum = 0;
  for (const auto& c : chips) {
    if (!c) continue;
    sum = engine::SaturatingAdd<int64_t>(sum, c->cost);
    if (auto it = _carried.find(c.get()); it != _carried.end()) sum = engine::SaturatingAdd(sum, it->second);
  }
  return sum;
}

// Needs at least one chip, since next runs only from the last arrival; AddBet handles the empty
// case itself.
void CardReward::Land(const Chips& chips, glm::vec2 start, bool centred, std::function<void()> next) {
  CardBet& bet = game().Instance<CardBet>();
  const size_t n = chips.size();
  const float step = std::min(0.1f, 1.0f / static_cast<float>(n));
  auto arrived = std::make_shared<size_t>(0);
  float delay = 0;
  for (size_t i = 0; i < n; ++i) {
    const auto& chip = chips[i];
    CardItem* area = bet.Area(chip->pos);
    ui::Node* region = area ? area->Get("n38") : nullptr;
    const glm::vec2 from(centred ? start.x - chip->width() * 0.5f : start.x, start.y);
    // Without a drop region the chip ends where it starts, but it still reports its arrival and so
    // does not hold up the sequence.
    glm::vec2 to = from;
    if (region) {
      const glm::vec2 p = bet.GetBetPoint(region);
      // Keeps the whole chip inside the region: a width of 120 and a chip of 40 leave offsets up
      // to 80. A region smaller than the chip gives 0 rather than a negative range.
      const int w = std::max(static_cast<int>(std::floor(region->width() - chip->width())), 0);
      const int h = std::max(static_cast<int>(std::floor(region->height() - chip->height())), 0);
      const float rx = static_cast<float>(Utils::randInt(0, w));
      const float ry = static_cast<float>(Utils::randInt(0, h));
      to = p + glm::vec2(rx, ry);
    } else {
      game().log().log("[CardReward]", "no bet area", chip->pos);
    }
    chip->SetXY(from.x, from.y);
    chip->SetVisible(true);
    chip->UpdateBetPosition(from, to, false, delay, [arrived, n, next] {
      if (++*arrived == n && next) next();
    });
    if (i % 3 == 0) delay += step;
  }
}

void CardReward::AddBet(std::function<void()> next) {
  // Entries are keyed by the chip's address and do not keep the chip alive, so a leftover could
  // add its value to a later chip at the same address.
  _carried.clear();
  Game& g = game();
  const Profile& p = g.profile();
  if (p.dice() && isRemoveFromUI()) return;
  CardBet& bet = g.Instance<CardBet>();
  if (bet.bets.empty()) {
    if (next) next();
    return;
  }
  const PhaseData& d = *_phaseData;
  const std::string me = viewerId();
  if (p.roulette()) {
    // Chips are gathered from three sources, told apart later by uid: the top-5 winners per area,
    // the viewer's share, and everyone else's share with an empty uid.
    bets.clear();
    for (const auto& [area, list] : d.top5Rewards.byPos) {
      for (const auto& t : list) {
        auto chips = GetBetsBySiliveCoin(static_cast<double>(t.silverCoin), area, t.uid);
        bets.insert(bets.end(), chips.begin(), chips.end());
      }
    }
    for (const auto& [area, r] : d.rewards) {
      if (r.my >= 1) {
        auto chips = GetBetsBySiliveCoin(r.my, area, me);
        bets.insert(bets.end(), chips.begin(), chips.end());
      }
      if (r.other >= 1) {
        auto chips = GetBetsBySiliveCoin(r.other, area, "");
        bets.insert(bets.end(), chips.begin(), chips.end());
      }
    }
    if (bets.empty()) {
      if (next) next();
      return;
    }
    Land(bets, BankCentre(), false, std::move(next));
    return;
  }
  Chips brought;
  std::set<std::string> top5;
  for (const auto& t : d.top5Rewards.list) {
    top5.insert(t.uid);
    // Only the gain is brought, because the chips already on the winning area stay there: a
    // silverCoin of 500 with a cost of 100 brings 400.
    auto chips = GetBetsBySiliveCoin(static_cast<double>(engine::SaturatingSub<int64_t>(t.silverCoin, t.cost)), "", t.uid);
    brought.insert(brought.end(), chips.begin(), chips.end());
  }
  const int32_t winner = d.prizePos.first(0);
  if (!bet.bets.count(winner)) {
    // Nothing lies on the winning area: no chips to bring or deal, but the viewer's reward and
    // the countdown still follow.
    g.log().log("[CardReward]", "no chips on the winning area", winner);
    if (next) next();
    return;
  }
  int64_t v = 0;
  // A viewer in the top 5 already got chips in the loop above and must not get them twice.
  if (!top5.count(me) && d.myReward && d.myReward->silverCoin >= 1) {
    v = std::max<int64_t>(0, engine::SaturatingSub<int64_t>(d.myReward->silverCoin, d.myReward->cost));
    auto chips = GetBetsBySiliveCoin(static_cast<double>(v), "", me);
    brought.insert(brought.end(), chips.begin(), chips.end());
  }
  // The viewer's part is taken out of the added amount: 1000 with a v of 300 leaves 700 for the
  // others. A negative result becomes 0.
  const int64_t o = std::max<int64_t>(0, engine::SaturatingSub<int64_t>(d.addSilverCoin, v));
  auto others = GetBetsBySiliveCoin(static_cast<double>(o), "", "");
  brought.insert(brought.end(), others.begin(), others.end());
  g.log().log("[CardReward]", o, v);
  if (brought.empty()) {
    if (next) next();
    return;
  }
  Land(brought, TopCentre(), true, std::move(next));
}

ui::Node* CardReward::ListEntryOf(const std::string& uid) const {
  ui::Node* start = game().Instance<CardBet>().GetCompoentByUid(uid);
  ui::Node* entry = start ? start->parent() : nullptr;
  auto* gen = dynamic_cast<GenComponent*>(entry);
  const char* cls = game().profile().teenPatti() ? "Component7" : "Component147";
  // A node whose parent is not a top-5 row of this game gives null, and DealBets then skips that
  // player.
  return gen && gen->uiClass() && gen->uiClass()->component == cls ? entry : nullptr;
}

void CardReward::ShowAmount(ui::Node* entry, const std::string& text) const {
  if (auto* label = Field<ui::TextField>(entry, "n24")) label->SetText(text);
}

std::function<void()> CardReward::Reveal(ui::Node* entry) const {
  // A flight may end after the entry is gone; the weak pointer turns the callback into a no-op
  // then, as it does for a null entry.
  std::weak_ptr<ui::Node> weak = entry ? entry->weak_from_this() : std::weak_ptr<ui::Node>();
  return [weak] {
    auto e = weak.lock();
    if (!e) return;
    if (auto* label = Field<ui::Node>(e.get(), "n24")) label->SetVisible(true);
    if (auto* t0 = TransOf(e.get(), "t0")) t0->Play();
  };
}

void CardReward::DealBets() {
  Game& g = game();
  const Profile& p = g.profile();
  if (p.dice() && isRemoveFromUI()) return;
  CardBet& bet = g.Instance<CardBet>();
  const std::string me = viewerId();
  const PhaseData& d = *_phaseData;
  if (p.roulette()) {
    if (bets.empty()) {
      ShowMyReward();
      return;
    }
    Chips others, mine;
    for (const auto& c : bets) {
      if (!OnLayer(c)) continue;
      // Chips of other top-5 players fall through both tests here and are collected per player in
      // the next loop.
      if (Utils::isEmptyStr(c->uid)) others.push_back(c);
      else if (c->uid == me) mine.push_back(c);
    }
    for (const auto& t : g.Instance<Data>().lastTop5UserList) {
      if (t.uid == me) continue;
      Chips theirs;
      for (const auto& c : bets) {
        if (OnLayer(c) && !c->uid.empty() && c->uid == t.uid) theirs.push_back(c);
      }
      ui::Node* entry = ListEntryOf(t.uid);
      if (!entry) continue;
      // Roulette shows the value of the chips themselves, carried amounts included, while the
      // other games show the silverCoin of the record.
      const int64_t a = GetSilverByBets(theirs);
      ShowAmount(entry, "+" + Utils::FormatNumber(static_cast<double>(a)));
      g.log().log("[CardReward]", "DealBets", t.silverCoin, t.uid, t.username);
      if (a > 0 && !theirs.empty()) PlayBet(theirs, bet.GetVector2ByUid(t.uid), Reveal(entry), 1);
    }
    PlaySelf(mine);
    ui::Node* players = bet.playersEntry();
    ShowAmount(players, "+" + Utils::FormatNumber(static_cast<double>(GetSilverByBets(others))));
    if (!others.empty()) PlayBet(others, bet.GetVector2ByUid(""), Reveal(players), 1);
    // The flights to the different owners overlap and none of them continues the sequence; this
    // fixed wait does.
    Wait(2.0f, [this] { ShowMyReward(); });
    return;
  }
  if (bet.bets.empty()) {
    ShowMyReward();
    return;
  }
  const int32_t winner = d.prizePos.first(0);
  auto found = bet.bets.find(winner);
  if (found == bet.bets.end()) {
    // The winning area holds nothing: the viewer's reward and the countdown still follow.
    ShowMyReward();
    return;
  }
  // A copy of the pile keeps the chips alive and the loops valid even if the table's pile changes
  // meanwhile.
  const Chips area = found->second;
  std::set<std::string> top5;
  for (const auto& t : d.top5Rewards.list) {
    // Recorded before the viewer is skipped, so a viewer in the top 5 is still known as such when
    // b is worked out.
    top5.insert(t.uid);
    Chips theirs;
    for (const auto& c : area) {
      if (OnLayer(c) && !c->uid.empty() && c->uid == t.uid) theirs.push_back(c);
    }
    if (t.uid == me) continue;
    ui::Node* entry = ListEntryOf(t.uid);
    if (!entry) continue;
    ShowAmount(entry, "+" + Utils::FormatNumber(static_cast<double>(t.silverCoin)));
    g.log().log("[CardReward]", "DealBets", t.silverCoin, t.uid, t.username);
    // With no chips of their own on the layer, PlayBet calls Reveal at once, so the player's
    // amount still shows.
    PlayBet(theirs, bet.GetVector2ByUid(t.uid), Reveal(entry), 1);
  }
  Chips mine, others;
  for (const auto& c : area) {
    if (!OnLayer(c)) continue;
    if (!c->uid.empty() && c->uid == me) {
      mine.push_back(c);
    } else if (!top5.count(c->uid)) {
      others.push_back(c);
    }
  }
  // A viewer outside the top 5 is part of otherReward and is taken out of it: 900 with a b of 200
  // shows 700 for the other players.
  const int64_t b = !top5.count(me) && d.myReward ? std::max<int64_t>(0, d.myReward->silverCoin) : 0;
  int64_t c = std::max<int64_t>(0, engine::SaturatingSub<int64_t>(d.otherReward, b));
  g.log().log("[CardReward]", "otherReward", c);
  // Nothing is left for others, so the unowned chips on the pile belong to the viewer's win and
  // fly along with it.
  if (c == 0 && !mine.empty()) {
    mine.insert(mine.end(), others.begin(), others.end());
    others.clear();
  }
  PlaySelf(mine);
  ui::Node* players = bet.playersEntry();
  // Falls back to the value of the chips about to fly, which is 0 when they have just gone to the
  // viewer.
  if (c == 0) c = GetSilverByBets(others);
  ShowAmount(players, "+" + Utils::FormatNumber(static_cast<double>(c)));
  if (!others.empty()) PlayBet(others, bet.GetVector2ByUid(""), Reveal(players), 1);
  Wait(2.0f, [this] { ShowMyReward(); });
}

void CardReward::PlaySelf(const Chips& mine) {
  if (game().profile().dice() && isRemoveFromUI()) return;
  if (mine.empty()) return;
  ui::Node* table = view() ? view()->Get("n4") : nullptr;
  const float x = table ? table->x() + table->width() * 0.5f : 0;
  // Heads for the middle of the bottom edge and passes no callback, because the wait in DealBets
  // carries on the sequence.
  PlayBet(mine, {x, ui::Root::Instance()->height()}, {}, 1);
}

void CardReward::ShowMyReward() {
  Game& g = game();
  g.log().log("ShowMyReward");
  if (_phaseData && _phaseData->myReward && _phaseData->myReward->silverCoin > 0) {
    auto pop = std::make_shared<MyRewardPop>(g, *_phaseData);
    pop->Show();
    myReward = pop;
    Wait(TIME_MY_REWARD / 1000.0f, [this] {
      // A phase change during the wait may already have hidden and dropped the pop-up.
      if (myReward) myReward->Hide();
      ShowWaiting();
    });
    return;
  }
  ShowWaiting();
}

void CardReward::ShowWaiting() {
  Game& g = game();
  if (g.profile().dice() && isRemoveFromUI()) return;
  // Pending waits are not cancelled by a phase change, so this step can run after the payout has
  // ended and must not start a countdown then.
  if (g.Instance<Data>().phase != PhaseModel::PHASE_REWARD) return;
  if (ui::Node* panel = view() ? view()->Get("n45") : nullptr) panel->SetVisible(true);
  const ui::HandlerKey key = ui::HandlerKey::Method(this, &CardReward::InitTime);
  // Removing first keeps a repeated call from leaving two countdown entries.
  g.heartbeat().Remove(key);
  g.heartbeat().Add(0.001f, 0, this, &CardReward::InitTime);
  // Fills in the text at once instead of at the first heartbeat.
  InitTime();
}

void CardReward::InitTime(const std::any&) {
  if (isRemoveFromUI()) return;
  Game& g = game();
  const Profile& p = g.profile();
  const int64_t s = g.Instance<Data>().leftSeconds();
  // The check at the top has already made sure that there is a view.
  ui::Node* panel = view()->Get("n45");
  if (p.teenPatti()) {
    if (auto* label = Field<ui::TextField>(panel, "n46")) label->SetText(Utils::lang(g, "reward_waiting", s));
    return;
  }
  if (auto* label = Field<ui::TextField>(panel, "n46")) label->SetText(Utils::lang(g, "reward_waiting"));
  if (auto* seconds = Path<ui::TextField>(panel, {"n53", "n55"})) seconds->SetText(std::to_string(s));
  // This runs on every tick, so isplaying limits the closing animation to one start per payout, at
  // 3, 2 or 1 seconds left; PhaseChange clears the flag when the next reward phase begins.
  if (p.roulette() && s > 0 && s <= 3 && !isplaying) {
    isplaying = true;
    g.log().log("play");
    g.Instance<CardBet>().PlayTimeAni(true);
  }
}

}  // namespace qel::betting_a
