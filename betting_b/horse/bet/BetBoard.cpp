// The horse race's betting board: cells, chips, header, top winners, and the coin flights of
// the bets.
#include <algorithm>
#include <charconv>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/horse/bet/Bet.h"
#include "betting_b/common/BoardParts.h"
#include "betting_b/common/BoardValues.h"
#include "betting_b/horse/bet/BoardReads.h"
#include "betting_b/horse/ui/WheelPackage.h"
#include "engine/core/Numbers.h"
#include "engine/ui/Transition.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::horse {

namespace ui = engine::ui;

using reads::RootPos;
using board::AmountOf;
using board::TextOf;

// The order matches the indices of `listEndPos` in `UpdateUIPos`: 0 the player, 1 to 5 the
// winners' places, 6 the others.
const std::vector<std::string> BetView::listPosReward = {"pos_my", "pos_1", "pos_2", "pos_3", "pos_4", "pos_5", "pos_other"};

BetView::BetView(GameContext& context, Data& data, const LocalConfigModel& config)
    : context_(context), data_(data), config_(config), pool_(context, [] { return CreateInstance(kWheelPackage, "Com_silver"); }) {}

// Ending the lifetime comes first, so callbacks that still hold a token find it dead. The timers
// are then cleared and the coins' tweens killed, because both could otherwise run on after the
// board is gone.
BetView::~BetView() {
  life_.end();
  clearTimer(_headerTimer);
  clearTimer(_allTimer);
  clearTimer(_timeoutId);
  for (const auto& coin : pool_.coins()) ui::UiTweens::Kill(coin.get());
}

std::int64_t BetView::setTimeout(std::function<void()> callback, std::int32_t ms) {
  return board::SetTimeout(context_, life_, std::move(callback), ms);
}

std::int64_t BetView::setInterval(std::function<void()> callback, std::int32_t ms) {
  return board::SetInterval(context_, life_, std::move(callback), ms);
}

// The handle is taken by reference and set to -1, the mark for "no timer". `next`,
// `updateAnimation` and `updateHeader` test for it before starting an interval, so a handle left
// stale here would keep the timer from starting again. Clearing twice does nothing.
void BetView::clearTimer(std::int64_t& handle) {
  if (handle != -1) TimerComponent::ClearHandle(context_.timer(), handle);
  handle = -1;
}

glm::vec2 BetView::bankerPos() const { return board::BankerPos(context_); }

// The order matters: `_config` is read before the list gets its item count, since `onBetItem`
// ignores indices beyond it, and `_bets` and `_btns` are filled before `UpdateUIPos` pairs them by
// index.
void BetView::setView(const ui::NodePtr& view) {
  if (!view) return;
  context_.log("------>BetView  view" + std::to_string(static_cast<int>(view->width())) + "_" +
               std::to_string(static_cast<int>(view->height())));
  _view = view;
  _betView = FieldPath<ui::Component>(view.get(), {"n80"});
  _header = FieldPath<ui::Component>(_betView, {"n15"});
  _config = config_.hrname();
  if (ui::Controller* lang = _header ? _header->GetController("lang") : nullptr)
    lang->SetSelectedIndex(context_.locale().locale().value_or("") == "ar-EG" ? 1 : 0);
  // The callbacks below capture `this` and can be called after the board is destroyed; each checks
  // this token before touching a member.
  LifeToken alive = life_.token();
  _listBet = FieldPath<ui::List>(_betView, {"n73"});
  if (_listBet) {
    _listBet->SetBatching(true);
    _listBet->itemRenderer = [this, alive](int index, ui::Node* item) {
      if (alive.alive()) onBetItem(index, item);
    };
    _listBet->onClickItem().Add([this, alive](ui::EventContext& ev) {
      if (!alive.alive() || !ev.item) return;
      // The item's custom data is the horse id that `onBetItem` stored when it drew the cell.
      onBet(DynValue(ev.item->customData()));
    });
    _listBet->SetNumItems(static_cast<int>(_config.Size()));
  }
  _bets = config_.getBets();
  auto* chips = FieldPath<ui::Component>(_betView, {"n80"});
  if (chips) chips->SetBatching(true);
  _btns.clear();
  // The position in this list is the chip's index: button i stands for `_bets[i]`. A button that
  // is not found stays as null and keeps its place, so the later ones do not shift.
  for (const char* name : {"n80", "n90", "n91", "n92", "n93", "n94"}) _btns.push_back(FieldPath<ui::Button>(chips, {name}));
  _listTopRewardPlayers = FieldPath<ui::List>(_betView, {"n114", "n114"});
  if (_listTopRewardPlayers) {
    _listTopRewardPlayers->SetBatching(true);
    _listTopRewardPlayers->itemRenderer = [this, alive](int index, ui::Node* item) {
      if (alive.alive()) showTopRewardPlayer(index, item);
    };
  }
  pool_.rebuild(FieldPath<ui::Component>(_betView, {"com_silver_container"}));
  UpdateUIPos();
  selectBtn(0);
  // The flight positions are cached in root coordinates, so a new screen size makes them stale
  // until they are computed again.
  context_.events().signal(GameEventId::SCREENSIZE_CHANGE).add(SignalListener::Keyed(this, [this] { UpdateUIPos(); }), 0, alive);
}

void BetView::selectBtn(std::size_t index) { board::SelectChip(context_, _btns, _lastSelectedBtn, index, data_.bet); }

std::int64_t BetView::leftTime() const {
  return context_.socket().timeUntil(data_.phaseNextTS);
}

// In phase 1 the time left decides. 1501 ms or more is `S_BET`, 1500 down to 1000 is
// `S_AFTER_ANIM`, 999 down to 1 is `S_AFTER_ANIM_DISABLED`, and 0 or less is already `S_REWARD`,
// even before the server's next phase push. Phase 3 is `S_REWARD` and any other phase `S_END`.
std::int32_t BetView::getStatus() const {
  if (data_.phase != 1) return data_.phase == 3 ? S_REWARD : S_END;
  const std::int64_t left = leftTime();
  if (engine::SaturatingSub<std::int64_t>(left, BetModel::TIME_AFTER_ANIM) > 0) return S_BET;
  if (left < 1) return S_REWARD;
  return left < BetModel::TIME_AFTER_ANIM - 500 ? S_AFTER_ANIM_DISABLED : S_AFTER_ANIM;
}

// Phase 2 is ignored. Phase 1 refreshes the board through `next`, and phase 3 starts the payout
// stages.
void BetView::update(const std::string& action) {
  if (data_.phase == 2) return;
  if (_betView) _betView->SetVisible(true);
  if (ui::Controller* c1 = _view ? ControllerOf(_view.get(), "c1") : nullptr) c1->SetSelectedIndex(0);
  if (data_.phase == 1) {
    // A payout stage still pending from the last round must not fire into the new bet phase. The
    // header timer is started anew by `updateHeader`.
    clearTimer(_timeoutId);
    clearTimer(_headerTimer);
    // Only a phase change puts the coins back; resetting them on other updates would cut off
    // flights still under way.
    if (action == "onPhaseChange") initComSilverFormPool();
    next();
  } else if (data_.phase == 3) {
    startPayout(action);
  }
}

// Takes the status from the clock and redraws everything that depends on it. A previous status of
// -1 means the first pass after a reset, which also runs the opening animation; later passes only
// make sure the status timer runs.
void BetView::next() {
  const std::int32_t previous = _status;
  _status = getStatus();
  if (_status == S_END) {
    reset();
    return;
  }
  context_.log("change to bet phase, lastStatus : " + std::to_string(previous));
  if (previous == -1) {
    updateAnimation();
  } else if (_allTimer == -1) {
    _allTimer = setInterval([this] { onStatusTick(); }, 100);
  }
  updateHeader();
  updateHorseBtns();
  updateBetBtns();
  updateTopPlayer();
}

// Checks the status every 100 ms but acts only when it changes. Here only the animation is
// touched; the header, cells and chips are refreshed by `next` when the closing transition ends.
void BetView::onStatusTick() {
  // The clock's status is the bet phase's; a payout keeps its own stages.
  if (data_.phase != 1) return;
  const std::int32_t s = getStatus();
  if (s == _status) return;
  _status = s;
  updateAnimation();
}

// One transition serves both directions: forward when betting closes, in reverse when the board
// opens.
void BetView::updateAnimation() {
  if (_allTimer == -1) _allTimer = setInterval([this] { onStatusTick(); }, 100);
  ui::Transition* t1 = _betView ? _betView->GetTransitionAt(0) : nullptr;
  if (_status == S_AFTER_ANIM) {
    if (t1) {
      LifeToken alive = life_.token();
      t1->Play([this, alive] {
        if (alive.alive()) next();
      });
    }
  } else if (!_alreadyPlayedBeforeAnim) {
    // The flag allows one opening per round, until `reset` clears it. Play followed by Stop brings
    // the transition to its end state, so the reverse run starts from there.
    _alreadyPlayedBeforeAnim = true;
    if (t1) {
      t1->Play();
      t1->Stop(true, true);
      t1->PlayReverse();
    }
  }
}

void BetView::updateHeader() {
  context_.log("enter function updateHeader");
  if (_headerTimer == -1) _headerTimer = setInterval([this] { onHeaderUpdated(); }, 100);
  ui::Controller* c1 = _header ? _header->GetController("c1") : nullptr;
  if (!c1) return;
  if (_status == S_BET) {
    c1->SetSelectedIndex(0);
    if (auto* time = FieldPath<ui::TextField>(_header, {"n31"})) time->SetVisible(true);
  } else if (_status == S_AFTER_ANIM || _status == S_AFTER_ANIM_DISABLED) {
    c1->SetSelectedIndex(3);
  } else if (_status == S_REWARD) {
    c1->SetSelectedIndex(2);
  }
}

// The countdown runs to the end of open betting, not of the phase: 1500 ms are taken off the time
// left, so 6500 ms left is shown as 5000 and from 1500 on the text is empty. In phase 3 it shows
// only during stage 14. Any other phase leaves the text as it is.
void BetView::onHeaderUpdated() {
  auto* time = FieldPath<ui::TextField>(_header, {"n31"});
  if (!time) return;
  std::int32_t counting = 0;
  if (data_.phase == 1) {
    counting = S_BET;
  } else if (data_.phase == 3) {
    counting = 14;
  } else {
    return;
  }
  const std::int64_t t = engine::SaturatingSub<std::int64_t>(leftTime(), BetModel::TIME_AFTER_ANIM);
  time->SetText(_status != counting || t < 1 ? std::string() : GameUtilOf<void>::timeLeftToTimeFormat(t));
}

// Setting the item count again redraws the cells with the current table. After that the queued
// records are played.
void BetView::updateHorseBtns() {
  if (_listBet) _listBet->SetNumItems(static_cast<int>(_config.Size()));
  auto* model = _mod ? dynamic_cast<BetModel*>(_mod->model()) : nullptr;
  if (!model || model->BET_RECORDS.empty()) return;
  context_.log("on bet show bet ani, record count : " + std::to_string(model->BET_RECORDS.size()));
  // The queue is taken over and emptied before the first flight, so the next refresh does not play
  // a record twice. The explicit clear is needed because a moved-from vector has no guaranteed
  // content.
  const BetRecords records = std::move(model->BET_RECORDS);
  model->BET_RECORDS.clear();
  for (const DynValue& record : records) playBetAnim(record);
}

void BetView::updateBetBtns() {
  // The same two statuses enable the cells in `onBetItem`, so chips and cells open and close
  // together. `onBet` is stricter and sends only in `S_BET`.
  const bool open = _status == S_BET || _status == S_AFTER_ANIM;
  board::OpenChips(_btns, _lastSelectedBtn, open, this, life_, [this](std::size_t i) { onBetSelected(i); });
}

// Draws one horse's cell from three sources: its row in the horse config, the odds band of its
// score in the current phase, and its entry in the bet table.
void BetView::onBetItem(int index, ui::Node* item) {
  if (index < 0 || static_cast<std::size_t>(index) >= _config.Size() || !item) return;
  const DynValue phaseData = data_.phaseEntry(data_.phase);
  // Used when the phase has no score for this horse or the score cannot be read, so that a band is
  // still looked up.
  std::int32_t score = 50;
  const DynValue scores = phaseData.Get("listOfScore");
  if (scores.IsArray() && static_cast<std::size_t>(index) < scores.Size()) {
    try {
      score = scores.At(static_cast<std::size_t>(index)).AsInt32();
    } catch (const DynValueError& e) {
      context_.log(std::string("horse score skipped: ") + e.what(), engine::LogType::Warning);
    }
  }
  const DynValue band = config_.getHorseConf(score);
  const std::string id = TextOf(_config.At(static_cast<std::size_t>(index)).Get("ID"));
  const DynValue entry = data_.bets.Get(id);
  // The tap handler reads the id back from here, so a cell drawn without it could not be bet on.
  item->SetCustomData(id);
  const std::string locale = context_.locale().locale().value_or("");
  const bool arabic = locale == "ar-EG";
  auto* panel = FieldPath<ui::Component>(item, {"n62"});
  if (ui::Controller* lang = panel ? panel->GetController("lang") : nullptr) lang->SetSelectedIndex(arabic ? 1 : 0);
  auto text = [panel](const char* name) { return FieldPath<ui::TextField>(panel, {name}); };
  // Arabic reads from right to left, so the labels and the values below swap sides.
  for (const char* label : {"n81", "n82"})
    if (auto* t = text(label)) t->SetAlign(arabic ? ui::AlignType::Right : ui::AlignType::Left);
  for (const char* value : {"n83", "n84", "n86"})
    if (auto* t = text(value)) t->SetAlign(arabic ? ui::AlignType::Left : ui::AlignType::Right);
  const bool open = _status == S_BET || _status == S_AFTER_ANIM;
  item->SetEnabled(open);
  auto* figure = FieldPath<ui::Component>(item, {"n70"});
  if (figure) figure->SetEnabled(open);
  if (ui::Controller* c1 = figure ? figure->GetController("c1") : nullptr) c1->SetSelectedIndex(index);
  if (ui::Controller* c1 = panel ? panel->GetController("c1") : nullptr) c1->SetSelectedIndex(index);
  const std::string multi = band.Get("multi").IsNull() ? std::string() : DisplayText(band.Get("multi"));
  // A multiple of 3 reads "3:1" in en-US and "1:3" in every other locale.
  if (auto* t = text("n86")) t->SetText(locale == "en-US" ? multi + ":1" : "1:" + multi);
  if (auto* t = text("n83")) t->SetText(TextUtil::getMyBetStr(AmountOf(entry, "my")));
  if (auto* t = text("n84")) t->SetText(TextUtil::getMyBetStr(AmountOf(entry, "total")));
  if (auto* t = text("n81")) t->SetText(context_.locale().getString("horse_me_bet"));
  if (auto* t = text("n82")) t->SetText(context_.locale().getString("horse_total_bet"));
}

void BetView::updateTopPlayer() {
  if (_listTopRewardPlayers) {
    // The row limit keeps the list to the strip's five places however many winners the push names.
    _listTopRewardPlayers->SetNumItems(topRows_.of(data_.topRewardPlayers.Size(), context_.tag()));
  }
}

void BetView::showTopRewardPlayer(int index, ui::Node* item) {
  board::ShowWinner(data_.topRewardPlayers, index, FieldPath<ui::TextField>(item, {"n119"}),
                    FieldPath<ui::Loader>(item, {"n117", "n34"}), download, life_);
}

// The status -1 and the cleared flag make the next `next` count as the first of a round, with its
// opening animation.
void BetView::reset() {
  context_.log("[BetView]reset");
  _status = -1;
  clearTimer(_headerTimer);
  clearTimer(_allTimer);
  _alreadyPlayedBeforeAnim = false;
}

// --- coins ---

void BetView::UpdateUIPos() {
  // Root positions need a view that is already placed in the tree; until then the old positions
  // are kept.
  if (!_view || !_view->parent()) return;
  listBetPos.clear();
  if (_listBet) {
    for (int i = 0; i < _listBet->numChildren(); ++i) {
      ui::NodePtr cell = _listBet->GetChildAt(i);
      if (!cell->parent()) continue;
      const glm::vec2 p = RootPos(cell.get(), cell->xy());
      context_.log("bet item globalBetPos : " + DisplayText(DynValue(static_cast<double>(p.x))) + "_" +
                   DisplayText(DynValue(static_cast<double>(p.y))));
      listBetPos.push_back(p);
    }
  }
  listMySilverPos.clear();
  for (std::size_t i = 0; i < _bets.size() && i < _btns.size(); ++i) {
    if (!_btns[i]) continue;
    _btns[i]->SetCustomData(std::to_string(_bets[i]));
    if (_btns[i]->parent()) listMySilverPos.push_back(RootPos(_btns[i], _btns[i]->xy()));
  }
  auto* strip = FieldPath<ui::Component>(_betView, {"n114"});
  _listComRewardNumber.clear();
  for (int k = 1; k <= 6; ++k) _listComRewardNumber.push_back(FieldPath<ui::Component>(strip, {"com_reward_" + std::to_string(k)}));
  pool_.rebuild(pool_.container());
  listEndPos.clear();
  const UILayer& layer = context_.uiLayer();
  // Entry 0, the player's, lies below the middle of the screen, 100 units past the bottom edge.
  listEndPos.emplace_back(static_cast<float>(layer.ACTUAL_WIDTH() / 2), static_cast<float>(layer.ACTUAL_HEIGHT() + 100));
  if (_listTopRewardPlayers && _listTopRewardPlayers->parent()) {
    const ui::List* list = _listTopRewardPlayers;
    // The places are 90 wide, and each point is the middle of one: 45, 135, 225, 315 and 405 from
    // the list's left edge, at half its height.
    for (int k = 0; k < 5; ++k)
      listEndPos.push_back(RootPos(list, {list->x() + 45.f + 90.f * static_cast<float>(k), list->y() + list->height() * 0.5f}));
  }
  // The middle of the node for all other bettors; it follows the five places and so becomes entry
  // 6.
  if (ui::Node* other = FieldPath(strip, {"n120"}); other && other->parent())
    listEndPos.push_back(RootPos(other, {other->x() + other->width() * 0.5f, other->y() + other->height() * 0.5f}));
}

void BetView::initComSilverFormPool() { pool_.reset(bankerPos()); }

// The amount is split by the configured chip values; the tag names the group the coins are taken
// for.
std::vector<ui::NodePtr> BetView::getComSilverListFormPoolByTarget(const std::string& tag, std::int64_t amount) {
  return pool_.take(tag, amount, config_.getBets());
}

void BetView::freeSilver(const ui::NodePtr& coin) { pool_.free(coin); }

// Flies the coins of one bet to its horse's cell. A record without unit or bet, with a unit that
// is no number, or for a cell that does not exist is dropped without a flight.
void BetView::playBetAnim(const DynValue& record) {
  if (!record.IsObject() || !record.Has("unit") || !record.Has("bet")) return;
  const std::string uid = TextOf(record.Get("uid"));
  const std::string unit = TextOf(record.Get("unit"));
  std::int32_t index = 0;
  if (std::from_chars(unit.data(), unit.data() + unit.size(), index).ec != std::errc()) return;
  // Units count from 1 and cells from 0: unit "3" flies to cell 2, and unit "0" becomes -1 and is
  // refused below.
  --index;
  const std::int64_t amount = AmountOf(record, "bet");
  if (!_listBet || index < 0 || index >= _listBet->numChildren()) return;
  ui::NodePtr cell = _listBet->GetChildAt(index);
  if (!cell->parent() || !FieldPath(cell.get(), {"n62"})) return;  // not a bet cell
  // The target is a fixed point inside the cell, converted to root coordinates because the start
  // points are in them too.
  const glm::vec2 local{cell->x() + 120, cell->y() + 160};
  const glm::vec2 end = RootPos(cell.get(), local);
  context_.log("on bet play localBetPos : " + DisplayText(DynValue(static_cast<double>(local.x))) + "_" +
               DisplayText(DynValue(static_cast<double>(local.y))));
  context_.log("on bet play endPos : " + DisplayText(DynValue(static_cast<double>(end.x))) + "_" +
               DisplayText(DynValue(static_cast<double>(end.y))));
  // Drawn once per record, so all coins of a bet fly equally long; only their delays differ.
  const float time = context_.random().Range(static_cast<float>(REWARD_TIME) / 1000.f * 0.5f, 1.0f);
  const auto coins = getComSilverListFormPoolByTarget("bet", amount);
  context_.log("ani itemList count : " + std::to_string(coins.size()));
  if (coins.empty()) return;
  const std::string self = data_.userProfile ? data_.userProfile->uid.value_or("") : "";
  // The test for an empty own uid matters: without a profile it would otherwise equal the empty
  // uid of a record that names no bettor.
  const bool mine = !self.empty() && uid == self;
  // Place 6 stands for the others and holds unless the bettor is among the winners. The third
  // winner has k = 2 and gets place 3, since entry 0 is the player's.
  std::size_t place = 6;
  for (std::size_t k = 0; !mine && k < data_.topRewardPlayers.Size(); ++k) {
    if (TextOf(data_.topRewardPlayers.At(k).Get("uid")) == uid) {
      place = std::min<std::size_t>(k + 1, 6);  // a bettor listed past the five places starts with the others
      break;
    }
  }
  for (const auto& coin : coins) {
    const std::size_t chip = CoinPool::chipOf(coin.get());
    // The player's coins leave at once as an answer to the tap; those of others are spread over up
    // to 500 ms so that they do not move as one.
    const std::int32_t delay = mine ? 0 : context_.random().Range(0, 500);
    // The banker's position is the fallback when the wanted start point was not recorded. The
    // player's coins start at the button of their chip, the others' at the bettor's place.
    glm::vec2 start = bankerPos();
    if (mine && chip < listMySilverPos.size()) start = listMySilverPos[chip];
    if (!mine && place < listEndPos.size()) start = listEndPos[place];
    pool_.placeAt(coin.get(), bankerPos());
    board::FlyCoin(context_, pool_, life_, coin, start, end, time, delay, [this] { sound("dianjianniu"); });
  }
}

}  // namespace betting_b::horse
