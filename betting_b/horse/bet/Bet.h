#pragma once
// The Bet module of the horse race: `BetModel` keeps the round's bet table (`Data.bets`) in
// step with the bet and phase pushes, queues one record per incoming bet for the board's coin
// flights (`BET_RECORDS`) and sends the player's bets; `BetView` is the betting board.
//
//   auto bet = std::make_unique<Bet>(ctx, data, config, BetRecordsOf<HorseGame>(), std::make_unique<Board>(...));
//
// Nothing changes on the client when a bet is sent: the table, the totals and the coins all
// follow the server's "onBetChange" push. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <functional>
#include <optional>

#include <glm/vec2.hpp>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/Callbacks.h"
#include "betting_b/common/CoinPool.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/RoundEndSteps.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"
#include "engine/core/Numbers.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"

namespace betting_b::horse {

// A bet record: {"unit": horse id as text, "bet": the amount, "uid": the bettor as text}.
using BetRecords = std::vector<DynValue>;

class BetModel final : public ModModelBase {
 public:
  // The last part of the bet phase, in ms, in which the board is closed.
  static constexpr std::int32_t TIME_AFTER_ANIM = 1500;

  BetModel(GameContext& context, Data& data, BetRecords& records)
      : ModModelBase(context), BET_RECORDS(records), data_(data) {}

  // Subscribes to "bet", "total_bet" and "phase", in this order.
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;
  // Posts {"unit", "bet"} on the bet route, without an answer callback.
  void reqBet(const std::string& unit, std::int64_t bet);

  // The records waiting for their coin flights; every phase push empties it.
  BetRecords& BET_RECORDS;

 private:
  void onPhase(const DynValue& push);
  void onBet(const DynValue& push);
  void onOtherBet(const DynValue& push);
  bool isMine(const std::string& uid) const;

  Data& data_;
};

// The betting board: the six horses' cells with the stakes and odds, the chip bar, the header
// with the phase page and the countdown, the top winners, and the coins that fly from each
// bettor to the horse's cell. Its status follows the clock in the bet phase (`getStatus`); a
// tap on a cell follows `onBet`'s rule.
class BetView : public ModViewBase, public RoundEndSteps {
 public:
  static constexpr std::int32_t S_REWARD = 0;
  static constexpr std::int32_t S_BET = 1;
  static constexpr std::int32_t S_AFTER_ANIM = 2;
  static constexpr std::int32_t S_AFTER_ANIM_DISABLED = 3;
  static constexpr std::int32_t S_END = 9;
  // The payout stages 10 to 15 are RoundEndSteps'.
  static constexpr const char* POS_BANKER = "banker";
  static constexpr const char* NO_REWARD_BET = "no_reward_bet";
  static constexpr const char* POS_MY = "pos_my";
  static constexpr const char* POS_OTHER = "pos_other";
  static const std::vector<std::string> listPosReward;

  BetView(GameContext& context, Data& data, const LocalConfigModel& config);
  ~BetView() override;

  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  void clear() override { reset(); }

  // A tap on the cell of the horse `id`: with bets open, not more than the balance and within
  // the limit per horse, the bet of the selected chip (`Data.bet`) goes to the server; not
  // enough balance opens the dialog of code 2002, the limit shows the "reach_maxbet" toast.
  void onBet(const DynValue& id);
  void onBetSelected(std::size_t index) { selectBtn(index); }
  void selectBtn(std::size_t index);
  // ms left in the phase by the server clock.
  std::int64_t leftTime() const;
  std::int32_t getStatus() const;
  void reset();
  void UpdateUIPos();
  void initComSilverFormPool();
  std::vector<engine::ui::NodePtr> getComSilverListFormPoolByTarget(const std::string& tag, std::int64_t amount);
  void freeSilver(const engine::ui::NodePtr& coin);
  void playBetAnim(const DynValue& record);

  void rewardNext(bool isInit);
  void updateStatus();
  void initSilver();
  void doAction();
  std::int64_t calcTimeLeftForStatus(std::int32_t status) const;
  void showNoRewardBetToBanker(std::int64_t ms);
  void showBankerToRewardBet(std::int64_t ms);
  void showRewardBetToPlayer(std::int64_t ms);
  void showPlayerReward(std::int64_t ms);
  void waitBetPhase(std::int64_t ms);

  DynValue _data;
  bool _hasNoRewardUser = false;
  bool _hasRewardUser = false;
  engine::ui::Node* reward_com_bet = nullptr;

  // Plays an effect once (the game's sound manager when there is one).
  std::function<void(const std::string&)> playSound;
  // The game's picture downloads (the top winners' avatars); none: no avatars.
  HttpDownload& (*download)() = nullptr;

  std::int32_t _status = -1;
  std::int64_t _headerTimer = -1;
  std::int64_t _allTimer = -1;
  std::int64_t _timeoutId = -1;
  bool _alreadyPlayedBeforeAnim = false;
  engine::ui::Component* _betView = nullptr;
  engine::ui::Component* _header = nullptr;
  engine::ui::List* _listBet = nullptr;
  engine::ui::List* _listTopRewardPlayers = nullptr;
  std::vector<engine::ui::Button*> _btns;
  engine::ui::Button* _lastSelectedBtn = nullptr;
  std::vector<std::int64_t> _bets;
  std::vector<glm::vec2> listBetPos;
  std::vector<glm::vec2> listMySilverPos;
  std::vector<glm::vec2> listEndPos;
  std::vector<engine::ui::Component*> _listComRewardNumber;
  CoinPool& pool() { return pool_; }

 protected:
  void next();
  void updateAnimation();
  void updateHeader();
  void onHeaderUpdated();
  void updateHorseBtns();
  void updateBetBtns();
  void updateTopPlayer();
  void onBetItem(int index, engine::ui::Node* item);
  void showTopRewardPlayer(int index, engine::ui::Node* item);
  void onStatusTick();
  void startPayout(const std::string& action);
  // The winner's payout multiple (its odds band's "multi" rounded up), or none (logged).
  std::optional<std::int64_t> rewardMultiplier(std::int32_t winner);
  glm::vec2 pointInCell(glm::vec2 cell, const engine::ui::Node* coin);
  // The stage's timer: after `ms`, the next stage (`finished` logged first when given).
  void endStage(std::int64_t ms, const char* finished = nullptr);
  glm::vec2 bankerPos() const;
  std::int64_t setTimeout(std::function<void()> callback, std::int32_t ms);
  std::int64_t setInterval(std::function<void()> callback, std::int32_t ms);
  void clearTimer(std::int64_t& handle);
  void sound(const char* name) {
    if (playSound) playSound(name);
  }

  GameContext& context_;
  Data& data_;
  const LocalConfigModel& config_;
  engine::ui::NodePtr _view;
  DynValue _config;
  CoinPool pool_;
  engine::RowLimit topRows_{"top winners", 5};  // the strip's five places
  Lifetime life_;
};

// The player's reward: "Popup_zhongjiang" of "wheel", without a dimmed background; it closes
// itself 2000 ms after it opened.
class MyRewardPopup final : public BasePopup {
 public:
  static constexpr std::int32_t kShown = 2000;  // ms
  MyRewardPopup(GameContext& context, const Data& data)
      : BasePopup(context, "wheel", "Popup_zhongjiang", 0.0f, false), data_(data) {}
  bool closeWhenClickOutside() override { return false; }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  const Data& data_;
};

class Bet final : public ModBase {
 public:
  // `view` null: the board.
  Bet(GameContext& context, Data& data, const LocalConfigModel& config, BetRecords& records,
      std::unique_ptr<BetView> view = nullptr);
};

// The game's one list of bet records, for the process.
template <class Game>
BetRecords& BetRecordsOf() {
  static BetRecords& records = *std::make_unique<BetRecords>().release();
  return records;
}

}  // namespace betting_b::horse
