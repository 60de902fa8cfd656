/*
 * Turns taps and server bets into chips on the betting areas and keeps the totals, countdown and
 * player rows in step with the round. Init leads to DoLogic, which reads the prices, binds the
 * game events and wires the clicks. A tap goes through ItemClick or OnContinueBet to RequestBets;
 * accepted stakes then reach the table through PlayBets, PlayBet and GetBetObj, the path that
 * other players' bets take from Update. When betting opens, PhaseChange moves historyBets to
 * tempBets, empties the piles and raises tableRound, by which RequestBets recognises late answers.
 */
#include "betting_a/common/CardBet.h"

#include <cmath>

#include "betting_a/common/Bet.h"
#include "betting_a/common/CardItem.h"
#include "betting_a/common/EventCenter.h"
#include "betting_a/common/Game.h"
#include "betting_a/common/GameEvent.h"
#include "betting_a/common/Global.h"
#include "betting_a/common/Heartbeat.h"
#include "betting_a/common/MainView.h"
#include "betting_a/common/PhaseModel.h"
#include "betting_a/common/Service.h"
#include "betting_a/common/Tips.h"
#include "betting_a/common/Utils.h"
#include "engine/ui/List.h"
#include "engine/core/Json.h"
#include "engine/core/Numbers.h"

namespace qel::betting_a {

namespace ui = engine::ui;

namespace {
// Does nothing for a null node or one that is not a text field, so the result of a lookup can be
// passed in unchecked.
void SetText(ui::Node* n, const std::string& text) {
  if (auto* t = dynamic_cast<ui::TextField*>(n)) t->SetText(text);
}
}  // namespace

// A stake is a bet of at least one coin: one the server reports at 0 or below is no stake, so it
// neither draws a chip nor lowers what a continued bet costs.
bool CardBet::IsStake(const UserBet& bet) { return bet.cost > 0; }

// Accepts a list only when it is non-empty, positive and strictly rising: {10, 50, 100} passes,
// {10, 50, 50} does not. GetBetDataByCoin relies on that order, and a price's index also selects
// its chip button and picture. A refused list leaves betCosts empty, so no amount can be split
// into chips and GetBetObj finds no chip.
bool CardBet::SetPrices(const std::vector<int32_t>& prices) {
  bool usable = !prices.empty();
  for (size_t i = 0; usable && i < prices.size(); ++i) {
    if (prices[i] <= 0 || (i > 0 && prices[i] <= prices[i - 1])) usable = false;
  }
  if (!usable) {
    betCosts.clear();
    game().log().log("[CardBet]", "bet prices not usable, betting is off", engine::WriteJson(ToJson(prices)));
    return false;
  }
  betCosts = prices;
  return true;
}

// Splits an amount greedily from the highest price down. With prices {10, 50, 100}, 270 gives two
// chips of 100 and leaves 70, then one of 50 leaves 20, then two of 10 leave 0. The result is
// empty for an amount of zero or less, or when there are no prices.
std::vector<UserBet> CardBet::GetBetDataByCoin(double silverCoin, int32_t pos, size_t maxChips) const {
  std::vector<UserBet> result;
  if (silverCoin <= 0 || betCosts.empty()) return result;
  double amount = silverCoin;
  const double smallest = betCosts.front();
  for (size_t i = betCosts.size(); i-- > 0;) {
    const double price = betCosts[i];
    if (amount >= price) {
      const double n = std::floor(amount / price);
      // The cap counts the whole result rather than one price: with maxChips 2, the same 270
      // yields just the two chips of 100.
      for (double k = 0; k < n && result.size() < maxChips; ++k) result.push_back(UserBet{betCosts[i], pos});
      amount = std::fmod(amount, price);
    }
    // What is left below the smallest price cannot be laid as a chip and is dropped: 275 yields
    // the same chips as 270.
    if (amount < smallest) break;
  }
  return result;
}

// ----- the parts of the table

MainView* CardBet::view() const { return dynamic_cast<MainView*>(view_.lock().get()); }
bool CardBet::onStage() const {
  auto* v = view();
  return v && v->onStage();
}
ui::Component* CardBet::table() const { return view() ? view()->Get<ui::Component>("n4") : nullptr; }
// Positions count from 1. The result is null when the view or table is gone or no such area
// exists, and callers use that to turn down an unknown position.
CardItem* CardBet::Area(int32_t pos) const {
  auto* t = table();
  return t ? Field<CardItem>(t, "CardItem_" + std::to_string(pos)) : nullptr;
}
ui::Component* CardBet::sidePanel() const {
  if (!view()) return nullptr;
  return view()->Get<ui::Component>(game().profile().teenPatti() ? "n17" : "n22");
}
ui::List* CardBet::top5List() const {
  auto* p = sidePanel();
  return p ? Field<ui::List>(p, game().profile().teenPatti() ? "n22" : "n49") : nullptr;
}
ui::Component* CardBet::playersEntry() const {
  auto* p = sidePanel();
  return p ? Field<ui::Component>(p, game().profile().teenPatti() ? "n17" : "n52") : nullptr;
}
// The order matters: the button at index i stands for betCosts[i] and shows picture i + 1.
// Roulette has five buttons, the other games six.
std::vector<std::string> CardBet::ChipButtonNames() const {
  if (game().profile().roulette()) return {"n40", "n41", "n42", "n43", "n44"};
  return {"n7", "n40", "n41", "n42", "n43", "n44"};
}
ui::Node* CardBet::chipButton(size_t index) const {
  auto names = ChipButtonNames();
  if (!view() || index >= names.size()) return nullptr;
  return Path<ui::Node>(view(), {"n9", names[index].c_str()});
}
ui::Node* CardBet::ChipFace(ui::Node* button) const {
  return button ? Field<ui::Node>(button, game().profile().teenPatti() ? "n4" : "n0") : nullptr;
}
ui::Node* CardBet::PlayersStart() const {
  auto* entry = playersEntry();
  if (!entry || game().profile().teenPatti()) return entry;
  return Field<ui::Node>(entry, "n49");
}
// Roulette shows the copy that PhaseChange takes when betting opens, the other games the current
// list. GetCompoentByUid searches the rows drawn from this list, so drawing and lookup agree.
std::vector<TopRewardInfo>& CardBet::ShownTop5() {
  Data& data = game().Instance<Data>();
  return game().profile().roulette() ? data.lastTop5UserList : data.top5UserList;
}

// A node's xy is relative to its parent, so the parent converts it to global coordinates before
// the view brings it into its own. A null target or a missing view gives (0, 0).
glm::vec2 CardBet::GetBetPoint(ui::Node* target) const {
  auto* v = view();
  if (!target || !v) return {0, 0};
  glm::vec2 global = target->parent() ? target->parent()->LocalToGlobal(target->xy()) : target->xy();
  return v->GlobalToLocal(global);
}

// Finds a player's row through the record that OnRenderUser leaves in userData. Null means that
// the player is not among the rows shown, and callers then fall back to the players entry.
ui::Node* CardBet::GetCompoentByUid(const std::string& uid) const {
  if (uid.empty()) return nullptr;
  auto* list = top5List();
  if (!list) return nullptr;
  const char* start = game().profile().teenPatti() ? "n18" : "n47";
  for (const auto& child : list->children()) {
    const auto* player = std::any_cast<TopRewardInfo>(&child->userData);
    if (player && player->uid == uid) return Field<ui::Node>(child.get(), start);
  }
  return nullptr;
}

// Gives the centre of the player's node, or of the players entry for someone without a row: a 60
// by 40 node at (100, 200) yields (130, 220).
glm::vec2 CardBet::GetVector2ByUid(const std::string& uid) const {
  ui::Node* at = GetCompoentByUid(uid);
  if (!at) {
    auto* entry = playersEntry();
    at = entry && !game().profile().teenPatti() ? Field<ui::Node>(entry, "n46") : entry;
  }
  if (!at) return {0, 0};
  return GetBetPoint(at) + glm::vec2(at->width() * 0.5f, at->height() * 0.5f);
}

// ----- set-up

void CardBet::Init(MainView& v) {
  // The view is held weakly, so view() and the lookups built on it yield null once it is gone.
  view_ = v.weak_from_this();
  DoLogic();
}

void CardBet::DoLogic() {
  Game& g = game();
  const Profile& p = g.profile();
  Global& global = g.global();
  if (p.roulette()) isplaying = false;
  // Prices have to be set before the chip buttons are labelled further down, as the labels are
  // read from betCosts.
  SetPrices(global.loginData ? global.loginData->betPrices : std::vector<int32_t>{});
  EventCenter& events = g.events();
  events.bind(GameEvent::DATA_UPDATE, this, &CardBet::Update);
  events.bind(GameEvent::PHASE_CHANGE, this, &CardBet::PhaseChange);
  events.bind(GameEvent::UPDATE_POSSTAT, this, &CardBet::UpdatePosStat);
  events.bind(GameEvent::BET_MOVE_COMPLETE, this,
              EventCenter::EventCallBack{ui::HandlerKey(this, "BET_MOVE_COMPLETE"), [](const void*, const std::any&) {}});
  if (p.roulette()) events.bind(GameEvent::GAME_UPDATE_TOP5, this, &CardBet::UpdateTop5);
  // This count bounds the loops over areas here and in the handlers; roulette's eight match the
  // eight entries of betAreas.
  _betAreaCount = p.roulette() ? 8 : 3;
  if (p.roulette()) {
    const LoginData login = global.loginData.value_or(LoginData{});
    betAreas = {{static_cast<float>(login.pos1Multi), "0"},
                {static_cast<float>(login.pos2Multi), "1-12"},
                {static_cast<float>(login.pos3Multi), "13-24"},
                {static_cast<float>(login.pos4Multi), "25-36"},
                {static_cast<float>(login.pos5Multi), Utils::lang(g, "red")},
                {static_cast<float>(login.pos6Multi), Utils::lang(g, "black")},
                {static_cast<float>(login.pos7Multi), Utils::lang(g, "even")},
                {static_cast<float>(login.pos8Multi), Utils::lang(g, "odd")}};
  }
  for (int32_t k = 1; k <= _betAreaCount; ++k) {
    if (auto* area = Area(k)) {
      std::string name = area->name();
      // The handler keeps the area's name rather than the area itself; ItemClick reads the
      // position back out of it.
      area->onClick().Add({this, "ItemClick"}, [this, name] {
        engine::Task<> tap = ItemClick(name);
        (void)tap;
      });
    }
  }
  if (auto* panel = sidePanel()) {
    if (auto* cont = Field<ui::Node>(panel, p.teenPatti() ? "n54" : "n47")) {
      cont->onClick().Add({this, "OnContinueBet"}, [this] {
        engine::Task<> tap = OnContinueBet();
        (void)tap;
      });
    }
  }
  if (!p.teenPatti()) g.Instance<Data>().betList.clear();
  betPools.clear();
  historyBets.clear();
  tempBets.clear();
  _continueBetLoading = false;
  bets.clear();

  ui::Controller* bar = view() ? CtrlOf(view()->Get("n9"), "c1") : nullptr;
  if (bar) {
    // The bar's current page is taken as the selection at once, since the change handler only
    // reports later switches.
    _selectedIndex = bar->selectedIndex();
    bar->onChanged().Add({this, "StageChange"}, [this](ui::Controller& c) { _selectedIndex = c.selectedIndex(); });
  }
  auto names = ChipButtonNames();
  for (size_t i = 0; i < names.size(); ++i) {
    ui::Node* button = chipButton(i);
    if (!button) continue;
    // The design switches the chip bar's page to the tapped chip.
    button->onClick().Add({this, "chip"}, [bar, i] {
      if (bar) bar->SetSelectedIndex(static_cast<int>(i));
    });
    ui::Node* face = ChipFace(button);
    if (auto* picture = Field<ui::Loader>(face, p.teenPatti() ? "n11" : "n30")) {
      picture->SetUrl(ui::Package::GetItemUrl(p.name, "bet_" + std::to_string(i + 1)));
    }
    if (auto* c1 = CtrlOf(face, "c1")) c1->SetSelectedIndex(static_cast<int>(i));
    // A button beyond the end of the price list gets an empty label, so all of them are blank
    // after a refused list.
    const std::string price = i < betCosts.size() ? Utils::FormatNumber(betCosts[i]) : std::string();
    if (p.teenPatti()) {
      SetText(Field<ui::Node>(face, "n12"), price);
    } else if (p.dice()) {
      if (auto* b = dynamic_cast<ui::Button*>(button)) b->SetTitle(price);
    } else {
      SetText(Field<ui::Node>(face, "n32"), price);
    }
  }
  InitBetTime();
  g.heartbeat().Add(0.001f, 0, this, &CardBet::Tick);
  for (int32_t k = 1; k <= _betAreaCount; ++k) {
    CardItem* area = Area(k);
    if (!area) continue;
    area->pos = k;
    area->SetHighLight(false);
    if (p.dice()) {
      if (auto* c3 = area->Ctrl("c3")) c3->SetSelectedIndex(k - 1);
    }
    if (p.roulette()) {
      // Areas count from 1 and betAreas from 0: area 5 takes entry 4, the red one.
      const BetArea& b = betAreas[static_cast<size_t>(k - 1)];
      SetText(area->Get("title"), b.text);
      SetText(area->Get("n75"), b.betMulti < 0 ? std::string() : "x" + Log::Text(b.betMulti));
    }
  }
  // The renderer is in place before InitTop5Rewards sets the number of rows.
  if (auto* list = top5List()) list->itemRenderer = [this](int index, ui::Node* entry) { OnRenderUser(index, entry); };
  InitTop5Rewards();
  // The first drawing does not wait for an event: totals and the continue button are filled from
  // the data already held.
  UpdatePosStat({});
  InitContinuedBtn();
  if (p.dice()) {
    const LoginData login = global.loginData.value_or(LoginData{});
    const int32_t multis[3] = {login.pos1Multi, login.pos2Multi, login.pos3Multi};
    for (int32_t k = 1; k <= 3; ++k) {
      CardItem* area = Area(k);
      if (!area) continue;
      SetText(area->Get("title"), Utils::lang(g, "txt_pos_" + std::to_string(k)));
      SetText(area->Get("n76"), k == 2 ? std::string() : Utils::lang(g, "leopard_eat"));
      // A payout multiple below 0 is none: nothing is shown for it.
      SetText(area->Get("n75"), multis[k - 1] < 0 ? std::string() : "X" + std::to_string(multis[k - 1]));
    }
  }
}

// ----- betting

engine::Task<> CardBet::ItemClick(std::string areaName) {
  Game& g = game();
  Data& data = g.Instance<Data>();
  // Both conditions are tested, so a tap is turned down once the time is up even if the phase
  // still reads as betting.
  if (data.phase != PhaseModel::PHASE_BET || data.leftTime() <= 0) {
    std::make_shared<Tips>(g, Utils::lang(g, "not_bet"))->Show();
    co_return;
  }
  // The selection comes from the bar's page and may have no price behind it, so it is checked
  // against the list before it is used as an index.
  if (!bettingOn() || _selectedIndex < 0 || static_cast<size_t>(_selectedIndex) >= betCosts.size()) {
    g.log().log("[CardBet]", "no price for the selected chip", _selectedIndex);
    co_return;
  }
  const int32_t price = betCosts[static_cast<size_t>(_selectedIndex)];
  if (!g.global().isEnough(price)) co_return;
  // Betting by hand gives up the offer to repeat the last round. Both lists are emptied, and the
  // button is refreshed so that it stops offering the old sum.
  if (!tempBets.empty()) {
    tempBets.clear();
    historyBets.clear();
    InitContinuedBtn();
  }
  // "CardItem_3" gives 3; a name without a number gives 0.
  const int32_t n = std::atoi(areaName.substr(areaName.find('_') + 1).c_str());
  engine::Task<> request = RequestBets({UserBet{price, n}});
  co_await request;
}

// Sends the stakes and draws what the server accepted, not what was asked for. The list is taken
// by value because the coroutine goes on after the call that started it.
engine::Task<> CardBet::RequestBets(std::vector<UserBet> list) {
  Game& g = game();
  auto failure = std::make_shared<std::string>();
  // Remembered before the wait, as PhaseChange may raise tableRound while the request is under
  // way.
  const std::uint64_t round = tableRound;
  engine::Task<std::optional<UserBetResponse>> send = Service::bet(g, UserBetParam{list}, failure);
  std::optional<UserBetResponse> answer = co_await send;
  // The table is looked up again through the game after the wait instead of being reached through
  // this.
  CardBet& self = g.Instance<CardBet>();
  if (self.tableRound != round) {
    // Its round's table was cleared for the next round: the stakes and area figures it brings
    // are not the new table's.
    g.log().log("[CardBet]", "the answer to a bet of an earlier round is left out");
    self._continueBetLoading = false;
    co_return;
  }
  if (!answer) {
    self._continueBetLoading = false;
    g.log().log("[CaredBet]", "error", *failure);
    co_return;
  }
  g.Instance<Data>().updatePosStat(answer->posStat);
  g.events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
  std::vector<UserBet> stakes;
  for (const auto& b : answer->bets) {
    if (IsStake(b)) {
      stakes.push_back(b);
    } else {
      g.log().log("[CardBet]", "a bet of no stake in the answer is left out", b.cost, b.pos);
    }
  }
  if (!stakes.empty()) {
    // Accepted stakes collect here during the round, and PhaseChange turns them into the next
    // round's repeat offer.
    self.historyBets.insert(self.historyBets.end(), stakes.begin(), stakes.end());
    const std::string me = g.global().model.userInfo ? g.global().model.userInfo->uid : std::string();
    std::vector<BetData> mine;
    for (const auto& b : stakes) mine.push_back(BetData{b.cost, b.pos, me});
    // A total time of 0 starts the player's own chips together, without a stagger.
    self.PlayBets(mine, true, 0);
  }
}

// Repeats the last round's stakes by area total, not chip by chip: 10, 10, 10 and 20 on area 2
// make 50, which goes out as a single chip where 50 is a price. The request is sent as one list
// over all areas.
engine::Task<> CardBet::OnContinueBet() {
  Game& g = game();
  if (tempBets.empty()) co_return;
  Data& data = g.Instance<Data>();
  if (data.phase != PhaseModel::PHASE_BET || data.leftTime() <= 0) {
    std::make_shared<Tips>(g, Utils::lang(g, "not_bet"))->Show();
    co_return;
  }
  std::map<int32_t, int64_t> perArea;
  // Seeding the map with the known areas lets the loop below spot a stake on a position this table
  // does not have and leave it out of both sums.
  for (int32_t k = 1; k <= _betAreaCount; ++k) perArea[k] = 0;
  int64_t total = 0;
  for (const auto& b : tempBets) {
    if (!IsStake(b)) continue;
    auto area = perArea.find(b.pos);
    if (area == perArea.end()) {
      g.log().log("[CardBet]", "no bet area", b.pos);
      continue;
    }
    // Saturating addition holds the sums at the type's limit, where plain signed overflow would be
    // undefined.
    area->second = engine::SaturatingAdd<int64_t>(area->second, b.cost);
    total = engine::SaturatingAdd<int64_t>(total, b.cost);
  }
  // The balance is checked against the whole sum, so the repeat goes out complete or not at all.
  // The flag turns away a second tap while the first is still waiting.
  if (!g.global().isEnough(total) || _continueBetLoading) co_return;
  std::vector<UserBet> list;
  for (const auto& [key, amount] : perArea) {
    // An area without stakes has amount 0 and yields no chips, so it adds nothing to the request.
    auto chips = GetBetDataByCoin(static_cast<double>(amount), key, SIZE_MAX);
    list.insert(list.end(), chips.begin(), chips.end());
  }
  if (list.empty()) co_return;
  _continueBetLoading = true;
  engine::Task<> request = RequestBets(list);
  co_await request;
  g.Instance<CardBet>()._continueBetLoading = false;
}

// Supplies a chip for a price, from the pool if one is free, and puts it on the table and in the
// pile of its area. The price must match an entry of betCosts exactly; otherwise, or without a
// container, the result is null and nothing is added.
std::shared_ptr<Bet> CardBet::GetBetObj(int32_t cost, int32_t pos) {
  Game& g = game();
  const Profile& p = g.profile();
  auto at = std::find(betCosts.begin(), betCosts.end(), cost);
  MainView* v = view();
  ui::Component* container = v ? v->Get<ui::Component>("bet_area") : nullptr;
  if (at == betCosts.end() || !container) {
    g.log().log("[CardBet]", "no chip for", cost, pos);
    return nullptr;
  }
  const int index = static_cast<int>(at - betCosts.begin());
  std::shared_ptr<Bet> piece;
  for (auto& b : betPools) {
    // A pooled chip without a parent is free. PhaseChange frees chips by taking them off the
    // table, so the pool grows only when all its chips are in use.
    if (!b->parent()) {
      piece = b;
      break;
    }
  }
  if (!piece) {
    const char* item = p.teenPatti() ? "ComBet" : p.dice() ? "Combet" : "Com_bet";
    piece = std::dynamic_pointer_cast<Bet>(ui::Package::CreateObject(p.name, item));
    if (!piece) {
      g.log().log("[CardBet]", "no chip item", item);
      return nullptr;
    }
    betPools.push_back(piece);
  }
  // A reused chip still has the look of its last use, so scale, alpha and visibility are set back
  // first.
  piece->SetScale(1, 1);
  piece->SetAlpha(1);
  piece->SetVisible(true);
  if (p.roulette()) piece->SetRotation(0);
  if (auto* picture = piece->Get<ui::Loader>(p.teenPatti() ? "n11" : "n30")) {
    // With prices {10, 50, 100}, a cost of 50 has index 1 and takes picture "bet_2".
    picture->SetUrl(ui::Package::GetItemUrl(p.name, "bet_" + std::to_string(index + 1)));
  }
  if (!p.teenPatti()) {
    if (auto* c1 = piece->Ctrl("c1")) c1->SetSelectedIndex(index);
  }
  SetText(piece->Get(p.teenPatti() ? "n12" : "n32"), Utils::FormatNumber(cost));
  bets[pos].push_back(piece);
  container->AddChild(piece);
  piece->cost = cost;
  piece->pos = pos;
  return piece;
}

// Lays one chip: it picks a random spot in the area, finds where the chip starts and launches the
// flight. When the position is unknown, the pile is full or no chip can be made, it returns
// without calling callBack.
void CardBet::PlayBet(bool isSelf, int32_t cost, int32_t pos, const std::string& uid, float delay,
                      std::function<void()> callBack) {
  Game& g = game();
  CardItem* area = Area(pos);
  if (!area) {
    g.log().log("[CardBet]", "no bet area", pos);
    return;
  }
  // The stakes laid in a bet phase draw at most the row limit of chips on an area.
  if (auto pile = bets.find(pos); pile != bets.end() && pileRows.of(pile->second.size() + 1) <= pile->second.size()) return;
  // This already adds the chip to the area's pile, which is why the limit is tested before it.
  std::shared_ptr<Bet> piece = GetBetObj(cost, pos);
  if (!piece) return;
  ui::Node* region = area->Get("n38");
  const glm::vec2 base = GetBetPoint(region);
  piece->pos = pos;
  piece->uid = uid;
  // Keeps the chip inside the region: a width of 120.5 and a chip of 40 give an upper bound of 80.
  // A region smaller than the chip gives 0 instead of a negative bound.
  auto offset = [&](float regionSize, float pieceSize) {
    int bound = static_cast<int>(std::floor(regionSize - pieceSize));
    return static_cast<float>(Utils::randInt(0, std::max(bound, 0)));
  };
  const float rx = region ? offset(region->width(), piece->width()) : 0;
  const float ry = region ? offset(region->height(), piece->height()) : 0;
  ui::Node* start = nullptr;
  if (isSelf) {
    piece->uid = g.global().model.userInfo ? g.global().model.userInfo->uid : std::string();
    // The price is surely found here, because GetBetObj has returned a chip for it.
    const size_t index = static_cast<size_t>(std::find(betCosts.begin(), betCosts.end(), cost) - betCosts.begin());
    start = ChipFace(chipButton(index));
  } else {
    // A player with a row sends the chip from there, anyone else from the players entry.
    start = GetCompoentByUid(uid);
    if (!start) start = PlayersStart();
  }
  std::function<void()> onArrive = callBack;
  if (!g.profile().dice()) {
    std::weak_ptr<ui::Node> weakPiece = piece;
    std::weak_ptr<ui::Node> weakRegion = region ? region->weak_from_this() : std::weak_ptr<ui::Node>();
    // On arrival the area's position is read again and the same offset added, so the chip lands
    // right even if the area moved during the flight. Chip and region are held weakly; if either
    // is gone the placing is skipped, but callBack still runs.
    onArrive = [this, weakPiece, weakRegion, rx, ry, callBack] {
      auto p = weakPiece.lock();
      auto r = weakRegion.lock();
      if (p && r) {
        glm::vec2 again = GetBetPoint(r.get());
        p->SetXY(again.x + rx, again.y + ry);
      }
      if (callBack) callBack();
    };
  }
  piece->UpdateBetPosition(GetBetPoint(start), base + glm::vec2(rx, ry), false, delay, onArrive, false);
}

void CardBet::PlayBets(const std::vector<BetData>& list, bool isSelf, float totalTime) {
  if (list.empty()) return;
  // Spreads the starts evenly: four bets over 1 s leave at 0, 0.25, 0.5 and 0.75 s, and a total of
  // 0 sends them together. The empty list is turned away above, which avoids dividing by zero.
  const float step = totalTime / static_cast<float>(list.size());
  for (size_t k = 0; k < list.size(); ++k) {
    PlayBet(isSelf, list[k].cost, list[k].pos, list[k].uid, static_cast<float>(k) * step, {});
  }
}

// Scatters the laid chips afresh over the present place of their areas. The spots are drawn anew,
// so chips do not keep the offsets they had.
void CardBet::UpdateBetsPosition() {
  if (!onStage()) return;
  for (auto& [pos, pile] : bets) {
    CardItem* area = Area(pos);
    ui::Node* region = area ? area->Get("n38") : nullptr;
    if (!region) continue;
    const glm::vec2 base = GetBetPoint(region);
    for (auto& piece : pile) {
      int w = std::max(static_cast<int>(std::floor(region->width() - piece->width())), 0);
      int h = std::max(static_cast<int>(std::floor(region->height() - piece->height())), 0);
      piece->SetXY(base.x + static_cast<float>(Utils::randInt(0, w)), base.y + static_cast<float>(Utils::randInt(0, h)));
    }
  }
}

void CardBet::PlayTimeAni(bool isPlay) {
  ui::Node* panel = view() ? view()->Get("n45") : nullptr;
  ui::Transition* t0 = TransOf(panel, "t0");
  if (!t0) return;
  if (isPlay) {
    t0->Play({}, 3, 0);
  } else {
    t0->Stop(false, false);
  }
}

// ----- events

void CardBet::Update(const std::any&) {
  Game& g = game();
  Data& data = g.Instance<Data>();
  if (!onStage() || data.phase != PhaseModel::PHASE_BET) return;
  if (g.profile().teenPatti()) {
    // Teen Patti's list is read in place and left as it is; PhaseChange empties it when betting
    // opens.
    const auto& list = data.currentPhaseData().betList;
    if (!list.empty()) PlayBets(list, false, 1.0f);
  } else if (!data.betList.empty()) {
    // The list is taken out before it is drawn, so a later update cannot lay the same bets twice.
    std::vector<BetData> taken = std::move(data.betList);
    data.betList.clear();
    PlayBets(taken, false, 1.0f);
  }
}

void CardBet::PhaseChange(const std::any&) {
  Game& g = game();
  const Profile& p = g.profile();
  Data& data = g.Instance<Data>();
  if (!onStage()) return;
  // Bets that arrived after the last update would otherwise go undrawn, so they are laid at once
  // when the game phase begins.
  if (!p.teenPatti() && data.phase == PhaseModel::PHASE_GAME && !data.betList.empty()) {
    std::vector<BetData> taken = std::move(data.betList);
    data.betList.clear();
    PlayBets(taken, false, 0);
  }
  ui::Node* panel = view()->Get("n45");
  // Everything below is the reset for a new betting phase; other phases just hide the countdown
  // panel.
  if (data.phase != PhaseModel::PHASE_BET) {
    if (panel) panel->SetVisible(false);
    return;
  }
  if (p.teenPatti()) {
    data.currentPhaseData().betList.clear();
  } else {
    data.betList.clear();
  }
  if (p.roulette()) {
    isplaying = false;
    PlayTimeAni(false);
  }
  // The finished round's stakes become the repeat offer. This has to come before historyBets is
  // emptied and before the button is drawn from tempBets.
  tempBets = historyBets;
  historyBets.clear();
  InitContinuedBtn();
  for (auto& [pos, pile] : bets) {
    // Taking a chip off its parent is what returns it to the pool; clearing the pile alone would
    // leave it on the table and in use.
    for (auto& piece : pile) piece->RemoveFromParent();
    pile.clear();
  }
  bets.clear();
  // From here on, an answer to a bet sent before the reset no longer matches and RequestBets
  // leaves it out.
  ++tableRound;
  for (int32_t k = 1; k <= _betAreaCount; ++k) {
    if (CardItem* area = Area(k)) area->SetHighLight(false);
  }
  if (g.hooks.onBetPhase) g.hooks.onBetPhase();
  g.events().Dispatch(GameEvent::UPDATE_POSSTAT);
  g.events().Dispatch(GameEvent::UPDATE_HUD_DIAMOND);
  if (panel) panel->SetVisible(true);
  // Copied before InitTop5Rewards below, which draws roulette's rows from this copy.
  if (p.roulette()) data.lastTop5UserList = data.top5UserList;
  InitBetTime();
  if (p.roulette()) g.log().log("[CardBet]", "phaseChange", engine::WriteJson(ToJson(data.lastTop5UserList)));
  InitTop5Rewards();
}

void CardBet::Tick(const std::any&) { InitBetTime(); }

void CardBet::InitBetTime() {
  Game& g = game();
  Data& data = g.Instance<Data>();
  // The heartbeat also calls this outside betting, when there is no countdown to show.
  if (!onStage() || data.phase != PhaseModel::PHASE_BET) return;
  const int64_t s = data.leftSeconds();
  ui::Node* panel = view()->Get("n45");
  if (g.profile().teenPatti()) {
    SetText(Field<ui::Node>(panel, "n46"), Utils::lang(g, "phase_bet", s));
    return;
  }
  SetText(Field<ui::Node>(panel, "n46"), Utils::lang(g, "phase_bet"));
  SetText(Path<ui::Node>(panel, {"n53", "n55"}), std::to_string(s));
  // The closing animation starts once, when 3 seconds or fewer remain. The flag stops the
  // following ticks from restarting it, and PhaseChange lowers it for the next round.
  if (g.profile().roulette() && s > 0 && s <= 3 && !isplaying) {
    isplaying = true;
    g.log().log("play");
    PlayTimeAni(true);
  }
}

void CardBet::UpdatePosStat(const std::any&) {
  Game& g = game();
  const Profile& p = g.profile();
  Data& data = g.Instance<Data>();
  for (int32_t k = 1; k <= _betAreaCount; ++k) {
    CardItem* area = Area(k);
    if (!area) continue;
    int64_t total = 0, my = 0;
    // The figures are keyed by the area number as text, such as "3". An area without an entry
    // shows 0, which also wipes the last round's numbers.
    if (auto it = data.posStat.find(std::to_string(k)); it != data.posStat.end()) {
      total = it->second.total;
      my = it->second.my;
    }
    const double t = static_cast<double>(total), m = static_cast<double>(my);
    if (p.teenPatti()) {
      SetText(area->Get("n24"), Utils::lang(g, "rewar_bet", Utils::FormatNumber(t)));
      SetText(area->Get("n25"), Utils::lang(g, "rewar_bet_my", Utils::FormatNumber2(m)));
    } else if (p.dice()) {
      SetText(Path<ui::Node>(area, {"n68", "n21"}), Utils::lang(g, "rewar_bet") + Utils::FormatNumber(t));
      SetText(Path<ui::Node>(area, {"n72", "n21"}), Utils::lang(g, "rewar_bet_my") + Utils::FormatNumber2(m));
    } else {
      SetText(area->Get("n21"), Utils::lang(g, "rewar_bet") + Utils::FormatNumber(t));
      SetText(area->Get("n22"), Utils::lang(g, "rewar_bet_my") + Utils::FormatNumber2(m));
    }
  }
}

void CardBet::UpdateTop5(const std::any&) {
  game().log().log("[CardBet]", "UpdateTop5");
  InitTop5Rewards();
}

// Draws the repeat button from tempBets and the balance, so it has to run again after tempBets
// changes.
void CardBet::InitContinuedBtn() {
  Game& g = game();
  auto* panel = sidePanel();
  ui::Node* button = panel ? Field<ui::Node>(panel, g.profile().teenPatti() ? "n54" : "n47") : nullptr;
  if (!onStage() || !button) return;
  if (auto* b = dynamic_cast<ui::Button*>(button)) b->SetTitle(Utils::lang(g, "contiune_bet"));
  int64_t sum = 0;
  for (const auto& t : tempBets) {
    if (IsStake(t)) sum = engine::SaturatingAdd<int64_t>(sum, t.cost);
  }
  // Without user data the balance counts as 0, which makes the button show page 1.
  const int64_t balance = g.global().model.userInfo ? g.global().model.userInfo->silverCoin : 0;
  // Page 1 stands for no repeat possible: nothing to repeat, or a sum of 300 against a balance of
  // 200. A balance equal to the sum is enough.
  if (auto* c1 = CtrlOf(button, "c1")) c1->SetSelectedIndex(sum <= 0 || balance < sum ? 1 : 0);
}

void CardBet::InitTop5Rewards() {
  Game& g = game();
  if (g.profile().roulette()) g.log().log("[CardBet]", "InitTop5Rewards", engine::WriteJson(ToJson(ShownTop5())));
  // The row count stays at five however many players are known; OnRenderUser blanks the rows left
  // over.
  if (auto* list = top5List()) list->SetNumItems(5);
  if (auto* entry = playersEntry()) {
    if (auto* c1 = CtrlOf(entry, "c1")) c1->SetSelectedIndex(1);
    SetText(Field<ui::Node>(entry, g.profile().teenPatti() ? "n20" : "n48"), Utils::lang(g, "players"));
  }
}

void CardBet::OnRenderUser(int index, ui::Node* entry) {
  Game& g = game();
  const Profile& p = g.profile();
  if (p.roulette()) g.log().log("[CardBet]", "OnRenderUser", engine::WriteJson(ToJson(ShownTop5())));
  const auto& list = ShownTop5();
  // A row past the end of the list gets no player, and its picture, name and record are then
  // cleared.
  const TopRewardInfo* player = index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
  if (auto* c1 = CtrlOf(entry, "c1")) c1->SetSelectedIndex(0);
  ui::Loader* avatar = p.teenPatti() ? Path<ui::Loader>(entry, {"n21", "n21"})
                       : p.dice()    ? Field<ui::Loader>(entry, "n47")
                                     : Path<ui::Loader>(entry, {"n47", "n47"});
  if (avatar) avatar->SetUrl(player ? player->avatar : std::string());
  SetText(Field<ui::Node>(entry, p.teenPatti() ? "n20" : "n48"), player ? player->username : std::string());
  if (player) {
    // A copy of the record is kept on the row for GetCompoentByUid. Clearing it on an empty row
    // matters too, or chips would start from a row that no longer shows that player.
    entry->userData = *player;
  } else {
    entry->userData.reset();
  }
}

}  // namespace qel::betting_a
