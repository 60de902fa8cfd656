// The betting boards: chips, repeat button, phase header, the standard edition's top winners
// and the coin layer with its flights from the bettors to the cells.
#include <algorithm>
#include <charconv>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameUtil.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/UILayer.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/bet/Bet.h"
#include "betting_b/common/BoardParts.h"
#include "betting_b/common/BoardValues.h"
#include "betting_b/greedy/model/LocalConfigModel.h"
#include "engine/core/Numbers.h"
#include "engine/ui/UiTweens.h"

namespace betting_b::greedy {
namespace {

namespace ui = engine::ui;
using board::AmountOf;
using board::BankerPos;
using board::FlyCoin;
using board::OpenChips;
using board::SelectChip;
using board::SetInterval;
using board::SetTimeout;
using board::ShowWinner;
using board::TextOf;

// The stage position of a child: its place converted through its parent.
glm::vec2 StagePos(const ui::Node* node) { return node->parent()->LocalToRoot(node->xy()); }

}  // namespace

// The order is a contract: the index of a name is also the index of its target in `listEndPos`,
// and the names are the keys `initSilver` gives the winning coins. `showRewardBetToPlayer` finds a
// coin's key here and flies it to the target of that index, so a reordering has to change
// `UpdateUIPos` and the slot numbers in `playBetAnim` with it.
const std::vector<std::string> BetView::listPosReward = {"pos_my", "pos_1", "pos_2", "pos_3", "pos_4", "pos_5", "pos_other"};

// The coin factory asks `fullScreen()` inside the lambda because the call is virtual: while this
// constructor runs it would give the base class's answer, and the full-screen board would get the
// other package's coins.
BetView::BetView(GameContext& context, Data& data)
    : context_(context), data_(data), pool_(context, [this] { return CreateInstance(fullScreen() ? "Greedy2" : "Greedy", "Com_silver"); }) {}

// The life ends first, so a callback that checks its token finds the view gone even if it runs
// during the teardown. The coins are shared nodes with tweens that capture `this`, hence the kill
// for each coin of the pool.
BetView::~BetView() {
  life_.end();
  if (_headerTimer != -1) TimerComponent::ClearHandle(context_.timer(), _headerTimer);
  if (_timeoutId != -1) TimerComponent::ClearHandle(context_.timer(), _timeoutId);
  for (const auto& coin : pool_.coins()) ui::UiTweens::Kill(coin.get());
}

std::int64_t BetView::setTimeout(std::function<void()> callback, std::int32_t ms) {
  return SetTimeout(context_, life_, std::move(callback), ms);
}

glm::vec2 BetView::bankerPos() const { return BankerPos(context_); }

ui::Component* BetView::bindCommon(ui::Component* view) {
  context_.log("------>BetView  view " + std::to_string(view->width()) + " " + std::to_string(view->height()));
  auto* game = FieldOf<ui::Component>(view, "com_game");
  auto* content = FieldOf<ui::Component>(game, "com_content");
  _header = FieldOf<ui::Component>(content, "com_time");
  if (auto* board = FieldOf<FerrisGridView>(content, "com_ferris")) {
    // Held weakly: `wheel()` gives null once the wheel is gone, which is why its callers test the
    // result.
    wheel_ = std::static_pointer_cast<FerrisGridView>(board->shared_from_this());
    board->showView();
  } else {
    context_.log("the main view has no wheel", engine::LogType::Warning);
  }
  _bets = LocalConfigModel(data_).getBets();
  auto* bottom = FieldOf<ui::Component>(content, "com_bottom");
  if (bottom) bottom->SetBatching(true);
  // Chip `i` is the button "n20" + i (the third is "n22"). A button the layout lacks stays null at
  // its index, so `_btns`, `_bets` and `listMySilverPos` go on describing the same chip.
  _btns.assign(_bets.size(), nullptr);
  for (std::size_t i = 0; i < _bets.size(); ++i) _btns[i] = FieldOf<ui::Button>(bottom, "n" + std::to_string(20 + i));
  silverContainer = FieldOf<ui::Component>(game, "com_silver_container");
  return content;
}

// Accepts null: `updateBtnRebet` then does nothing either. The click handler holds a life token
// because the button may outlive this view.
void BetView::bindRebet(ui::Button* button) {
  _btnRebet = button;
  if (!_btnRebet) return;
  LifeToken alive = life_.token();
  _btnRebet->SetTitle(context_.locale().getString("contiune_bet"));
  _btnRebet->onClick().Add([this, alive] {
    if (alive.alive()) onBtnRebetClick();
  });
}

void BetView::bindBoard(ui::Component* view) {
  ui::Component* content = bindCommon(view);
  auto* info = FieldOf<ui::Component>(content, "com_player_info");
  _listTopRewardPlayers = FieldOf<ui::List>(info, "list_top5");
  LifeToken alive = life_.token();
  if (_listTopRewardPlayers) {
    _listTopRewardPlayers->SetBatching(true);
    _listTopRewardPlayers->itemRenderer = [this, alive](int index, ui::Node* item) {
      if (alive.alive()) showTopRewardPlayer(index, item);
    };
  }
  bindRebet(FieldOf<ui::Button>(info, "btn_rebet"));
  // Needs the wheel and the chips that `bindCommon` has just found, as it turns their places into
  // stage points. Those points are cached, so the screen-size signal below has to measure them
  // again.
  UpdateUIPos();
  selectBtn(0);
  context_.events().signal(GameEventId::SCREENSIZE_CHANGE).add(SignalListener::Keyed(this, [this] { UpdateUIPos(); }), 0, alive);
}

// Leaves `listBetPos` and `listEndPos` empty, since `UpdateUIPos` stops after the chips for this
// edition. `playBetAnim` therefore reads the cell's place at the time of the flight.
void BetView::bindCarnival(ui::Component* view) {
  ui::Component* content = bindCommon(view);
  updateChips();
  selectBtn(0);
  bindPool();
  if (fullScreen()) {
    bindRebet(FieldPath<ui::Button>(content, {"n50", "com_player_info", "btn_rebet"}));
    return;
  }
  bindRebet(FieldPath<ui::Button>(content, {"com_bottom", "com_player_info", "btn_rebet"}));
  LifeToken alive = life_.token();
  context_.events().signal(GameEventId::SCREENSIZE_CHANGE).add(SignalListener::Keyed(this, [this] { UpdateUIPos(); }), 0, alive);
}

void BetView::updateBoard(const std::string& action) {
  FerrisGridView* board = wheel();
  // A bet push changes cells and coins only; the chips, the header timer and the phase steps below
  // are left alone.
  if (action == "onBetChange" || action == "onOtherBetChange") {
    updateHorseBtns();
    return;
  }
  // -1 means no timer, so repeated updates keep a single 100 ms tick; `reset` puts the -1 back.
  if (_headerTimer == -1) _headerTimer = SetInterval(context_, life_, [this] { onHeaderUpdated(); }, 100);
  updateBetBtns();
  updateTopPlayer();
  updateBtnRebet();
  const bool phasePush = action == "onPhaseChange", sync = action == ViewUpdateActionEnum::SYNC;
  switch (data_.phase) {
    case 1:
      // A phase push starts the betting board in any state; a sync does so only from outside the
      // range from `S_BET` to the last reward display. With `_status` at 1 a sync changes nothing
      // here and the coins already on the cells stay, while -1 (after `reset`) or the wait step
      // starts the round afresh.
      if (phasePush || (sync && (_status < 1 || _status > (carnival() ? Carnival::SHOW_TOTAL_REWARD : SHOW_PLAYER_REWARD)))) {
        _status = S_BET;
        // A round end still waiting for the phase to end must not step the new round.
        if (_timeoutId != -1) TimerComponent::ClearHandle(context_.timer(), _timeoutId);
        _timeoutId = -1;
        initComSilverFormPool();
        if (board) board->updateView();
      }
      break;
    case 2:
      // Once per game phase: a repeated push does not spin the wheel again.
      if ((phasePush || sync) && _status != S_GAME) {
        _status = S_GAME;
        if (board) board->wheel();
      }
      break;
    case 3: {
      // Kept in the view because later steps, run from timers, read "my" and "otherReward" from
      // it.
      _data = data_.phaseEntry(3);
      const std::string rule(20, '=');
      context_.log(rule);
      context_.log(_data.Write());
      context_.log(rule);
      // A status of 10 or more means the round end is already running, and a sync must not start
      // it a second time.
      if (phasePush || (sync && _status < 10)) {
        if (board) board->updateView();
        // Below 10 on purpose: `updateStatus` then chooses an entry step by the time left. With a
        // status left over from an earlier round end it would step on from there.
        _status = S_GAME;
        if (ui::Controller* c1 = _header ? _header->GetController("c1") : nullptr) c1->SetSelectedIndex(2);
        updateTopPlayer();
        rewardNext(true);
      }
      break;
    }
    default:
      break;
  }
}

// With -1 the next sync enters whichever phase is current: the value is below 1 for betting,
// differs from `S_GAME` for the spin and is below 10 for the reward.
void BetView::reset() {
  context_.log("[BetView]reset");
  _status = -1;
  if (_headerTimer != -1) TimerComponent::ClearHandle(context_.timer(), _headerTimer);
  _headerTimer = -1;
}

std::int64_t BetView::leftTime() const {
  return context_.socket().timeUntil(data_.phaseNextTS);
}

void BetView::selectBtn(std::size_t index) { SelectChip(context_, _btns, _lastSelectedBtn, index, data_.bet); }

void BetView::updateBetBtns() {
  OpenChips(_btns, _lastSelectedBtn, data_.phase == 1, this, life_, [this](std::size_t i) { selectBtn(i); });
}

void BetView::updateHorseBtns() {
  if (FerrisGridView* board = wheel()) board->updateView();
  if (data_.BET_RECORDS.Size() == 0) return;
  context_.log("on bet show bet ani, record count : " + std::to_string(data_.BET_RECORDS.Size()));
  // The queue is emptied before the flights start, so a record is played once, and one that cannot
  // be shown is dropped rather than tried again at the next push.
  const DynValue records = data_.BET_RECORDS;
  data_.BET_RECORDS = DynValue::Array();
  for (std::size_t i = 0; i < records.Size(); ++i) playBetAnim(records.At(i));
}

void BetView::updateTopPlayer() {
  if (_listTopRewardPlayers) {
    _listTopRewardPlayers->SetNumItems(topRows_.of(data_.topRewardPlayers.Size(), context_.tag()));
  }
}

void BetView::showTopRewardPlayer(int index, ui::Node* item) {
  ShowWinner(data_.topRewardPlayers, index, FieldOf<ui::TextField>(item, "tf_name"),
                    FieldOf<ui::Loader>(FieldOf<ui::Component>(item, "com_header"), "img_header"), download, life_);
}

void BetView::updateBtnRebet() {
  if (!_btnRebet) return;
  const std::int64_t sum = calcRebetSilver();
  // The smallest sum differs by board: with 49 the button stays off in the standard edition and on
  // the full-screen board, but is on in the other carnival board, which needs 1. The balance must
  // cover the whole sum: 200 of 200 is enough, 201 is not.
  const std::int64_t least = carnival() && !fullScreen() ? 1 : 50;
  _btnRebet->SetEnabled(data_.phase == 1 && sum >= least && data_.userProfile && sum <= data_.userProfile->diamond);
}

void BetView::updateChips() {
  // Chips without a button or a parent keep the banker's point, so an index from
  // `CoinPool::chipOf` still finds a start.
  listMySilverPos.assign(_btns.size(), bankerPos());
  for (std::size_t i = 0; i < _btns.size(); ++i) {
    if (!_btns[i]) continue;
    _btns[i]->SetCustomData(std::to_string(_bets[i]));
    if (_btns[i]->parent()) listMySilverPos[i] = StagePos(_btns[i]);
  }
}

void BetView::bindPool() { pool_.rebuild(silverContainer); }

void BetView::UpdateUIPos() {
  // Stage points are converted through parents, so nothing can be measured before the view is
  // attached.
  if (!view_ || !view_->parent()) return;
  if (carnival()) {
    updateChips();
    return;
  }
  listBetPos.clear();
  if (FerrisGridView* board = wheel()) {
    for (const auto& cell : board->gridItemViewList)
      listBetPos.push_back(cell && cell->parent() ? StagePos(cell.get()) : bankerPos());
  }
  updateChips();
  auto* info = FieldPath<ui::Component>(view_.get(), {"com_game", "com_content", "com_player_info"});
  // Places 0 to 4 belong to the top winners and 5 to the other players; a missing label stays null
  // and `showPlayerReward` skips it.
  _listComRewardNumber.assign(6, nullptr);
  for (std::size_t k = 0; k < 6; ++k) _listComRewardNumber[k] = FieldOf<ui::Component>(info, "com_reward_" + std::to_string(k + 1));
  bindPool();
  // Every target keeps its index; one the board lacks is the banker's point.
  listEndPos.assign(listPosReward.size(), bankerPos());
  // The viewer's coins leave through the middle of the lower edge, 100 below the screen.
  listEndPos[0] = {static_cast<float>(context_.uiLayer().ACTUAL_WIDTH() / 2),
                   static_cast<float>(context_.uiLayer().ACTUAL_HEIGHT() + 100)};
  if (_listTopRewardPlayers && _listTopRewardPlayers->parent()) {
    const glm::vec2 list = StagePos(_listTopRewardPlayers);
    // The strip's places are 90 wide and the target is the middle of one: for the third, 45 + 90 ×
    // 2 = 225 to the right of the list's own point.
    for (std::size_t k = 1; k <= 5; ++k) listEndPos[k] = list + glm::vec2(45.f + 90.f * static_cast<float>(k - 1), 45.f);
  }
  if (auto* other = FieldOf<ui::Node>(info, "com_other_player"); other && other->parent())
    listEndPos[6] = StagePos(other) + glm::vec2(other->width() / 2, other->height() / 2);
}

// Runs on the 100 ms tick. Page 3 with the countdown shows only during the wait step; the rest of
// the reward phase has page 2 with the text cleared. A null text leaves the old one in place, and
// less than 1 ms left gives an empty countdown.
void BetView::onHeaderUpdated() {
  if (!_header) return;
  ui::Controller* c1 = _header->GetController("c1");
  auto* time = FieldOf<ui::TextField>(_header, "tf_time");
  const std::int64_t left = leftTime();
  const std::string countdown = left < 1 ? "" : GameUtilOf<void>::timeLeftToTimeFormat(left);
  auto show = [&](int page, const std::string* text) {
    if (c1) c1->SetSelectedIndex(page);
    if (time && text) time->SetText(*text);
  };
  static const std::string empty;
  switch (data_.phase) {
    case 1: show(0, &countdown); break;
    case 2: show(1, nullptr); break;
    case 3:
      if (_status == waitStep()) {
        show(3, &countdown);
      } else {
        show(2, &empty);
      }
      break;
    default: break;
  }
}

void BetView::playBetAnim(const DynValue& record) {
  if (!record.IsObject() || !record.Has("unit") || !record.Has("bet")) return;
  const std::string uid = TextOf(record.Get("uid"));
  const std::string unit = TextOf(record.Get("unit"));
  std::int32_t cell = 0;
  // Cells are numbered from 1 to 8 while the lists count from 0, hence the `cell - 1` below. Text
  // that does not begin with a number is dropped here, before any coin is taken from the pool.
  if (std::from_chars(unit.data(), unit.data() + unit.size(), cell).ec != std::errc() || cell < 1 || cell > 8) return;
  FerrisGridView* board = wheel();
  if (!board || static_cast<std::size_t>(cell) > board->gridItemViewList.size() || !board->gridItemViewList[cell - 1]) return;
  std::int64_t amount = 0;
  try {
    amount = record.Get("bet").AsAmount();
  } catch (const DynValueError&) {
    return;
  }
  const glm::vec2 end = static_cast<std::size_t>(cell) <= listBetPos.size() ? listBetPos[cell - 1] : StagePos(board->gridItemViewList[cell - 1].get());
  // Drawn once per record, so the coins of one bet fly equally long and are spread by their delays
  // alone.
  const float duration = static_cast<float>(REWARD_TIME) / 1000.f * 0.5f + context_.random().Range(0.f, 0.25f);
  const auto coins = getComSilverListFormPoolByTarget("bet", amount);
  context_.log("ani itemList count : " + std::to_string(coins.size()));
  if (coins.empty()) return;
  const std::string self = data_.userProfile ? data_.userProfile->uid.value_or("") : "";
  // A viewer without a uid must not match records that have an empty one.
  const bool mine = !self.empty() && uid == self;
  // Slots are indexes into `listEndPos`: 6 for the other players, k + 1 for a top winner, so the
  // second winner's coins start from place 2 of the strip.
  std::size_t slot = 6;
  if (!mine) {
    for (std::size_t k = 0; k < data_.topRewardPlayers.Size() && k < 5; ++k) {
      const DynValue w = data_.topRewardPlayers.At(k);
      if (w.IsObject() && TextOf(w.Get("uid")) == uid) {
        slot = k + 1;
        break;
      }
    }
  }
  const bool edge = carnival();  // others' coins come in from beyond the screen's edge
  const float cellY = StagePos(board->gridItemViewList[cell - 1].get()).y;
  for (const auto& coin : coins) {
    glm::vec2 start = listEndPos.size() > slot ? listEndPos[slot] : bankerPos();
    std::int32_t delay = 0;
    if (mine) {
      const std::size_t chip = CoinPool::chipOf(coin.get());
      start = chip < listMySilverPos.size() ? listMySilverPos[chip] : bankerPos();
    } else {
      delay = context_.random().Range(0, 500);
      // Cells 1 to 4 are served from the right and 5 to 8 from the left, a full coin width
      // outside. With a screen 1000 wide and a coin of 40, cell 3 starts at x = 1040 and cell 6 at
      // x = -40.
      if (edge) start = {cell <= 4 ? static_cast<float>(context_.uiLayer().ACTUAL_WIDTH()) + coin->width() : -coin->width(), cellY};
    }
    // Other players' coins wait up to 500 ms. In the standard edition they are parked at the
    // banker's point above the stage meanwhile, and `FlyCoin` is given the real start separately.
    placeAt(coin.get(), edge ? start : bankerPos());
    FlyCoin(context_, pool_, life_, coin, start, end, duration, delay, [this] { sound("dianjianniu"); });
  }
}

// The round end recognises coins by the tags passed here: "no_reward_bet" for losing stakes and
// the names in `listPosReward` for the winning cell.
std::vector<ui::NodePtr> BetView::getComSilverListFormPoolByTarget(const std::string& tag, std::int64_t amount) {
  return pool_.take(tag, amount, _bets);
}

void BetView::freeSilver(const ui::NodePtr& coin) { pool_.free(coin); }

// Called when betting starts and, in the standard edition, before the round end lays its own
// coins, so flights of the bet phase are not mixed with the settlement.
void BetView::initComSilverFormPool() { pool_.reset(bankerPos()); }

}  // namespace betting_b::greedy
