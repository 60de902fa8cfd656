#pragma once
// The Bet module of the greedy wheel: `BetModel` keeps the round's bet table (`Data.bets`) in
// step with the bet, other-bet and phase pushes and queues one record per incoming bet in
// `BET_RECORDS` (kept in the round data, for the board's coin flights); `BetView` is the
// board. In the standard edition it owns the chips, the repeat button, the phase header, the
// top-winner strip and the coin layer: each bet record flies as coins from its bettor to its
// cell, and the reward phase settles the round in timed steps (losing coins to the banker,
// the banker's payout onto the winning cell, the cell's coins to their owners, the reward
// numbers and the viewer's reward pop-up, the countdown to the next bet phase), starting with
// the step that fits the time left. The carnival edition's boards (`BetViewFullScreen` over
// "Greedy2") have five chips and no top winners: other players' coins come in from beyond
// the screen's edge level with their cell, and the reward phase settles the round with
// pop-ups (the viewer's reward, the round's winners or nobody, 3000 ms each) before the
// countdown to the next bet phase; the repeat button places the round data's request.
//
//   auto bet = std::make_unique<Bet>(ctx, data, sound, download);   // the module list's "Bet"
//
// Coins come from the layer's designed 100 through a free list; a split makes at most 50 coins
// (largest values first) and the layer grows to at most 400, past which a flight shows what it
// has. Pushes that lack a member read without a default are skipped with a log line; a missing
// "myBets" entry counts as 0. Main thread only.

#include <cstdint>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "betting_b/common/CoinPool.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/HttpDownload.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/RoundEndSteps.h"
#include "betting_b/greedy/model/Data.h"
#include "betting_b/greedy/mods/FerrisGridView.h"
#include "engine/core/Numbers.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy {

class BetModel final : public ModModelBase {
 public:
  BetModel(GameContext& context, Data& data) : ModModelBase(context), data_(data) {}
  // The bet, total-bet and phase services, in that order.
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  void onPhase(const DynValue& push);
  void onBet(const DynValue& push);
  void onOtherBet(const DynValue& push);
  void record(const std::string& unit, std::int64_t bet, const std::string& uid);

  Data& data_;
};

class BetView : public ModViewBase, public RoundEndSteps {
 public:
  // Board steps (`_status`); the round-end steps 10 to 15 are RoundEndSteps'.
  static constexpr std::int32_t S_BET = 1;
  static constexpr std::int32_t S_GAME = 9;
  // The carnival edition's reward steps.
  struct Carnival {
    static constexpr std::int32_t SHOW_MY_REWARD = 10;
    static constexpr std::int32_t SHOW_TOTAL_REWARD = 11;
    static constexpr std::int32_t WAIT_BET_PHASE = 12;
    static constexpr std::int32_t FINISH_REWARD = 13;
    // The first step for `gap` ms left (`won`: the viewer has a reward).
    static std::int32_t EntryStep(std::int64_t gap, bool won);
  };
  // One coin split makes at most this many coins; the coin layer grows to at most kMaxCoins.
  static constexpr std::size_t kMaxCoinsPerSplit = CoinPool::kMaxCoinsPerSplit;
  static constexpr std::size_t kMaxCoins = CoinPool::kMaxCoins;

  BetView(GameContext& context, Data& data);
  ~BetView() override;
  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override { updateBoard(action); }
  void clear() override { reset(); }

  // The repeat bet: the sum of the last round's own stakes, and placing them again (the
  // standard edition sends nothing for a sum of 49 or less; the carnival edition's request
  // is the round data's).
  std::int64_t calcRebetSilver() const { return data_.calcRebetSilver(); }
  void onBtnRebetClick();

  FerrisGridView* wheel() const { return wheel_.lock().get(); }
  // The full-screen layout's board (the carnival edition's "Greedy2").
  virtual bool fullScreen() const { return false; }

  // ----- the standard edition's board
  void reset();
  std::int64_t leftTime() const;
  void selectBtn(std::size_t index);
  void updateBetBtns();
  void updateHorseBtns();
  void updateTopPlayer();
  void showTopRewardPlayer(int index, engine::ui::Node* item);
  void updateBtnRebet();
  void UpdateUIPos();
  void onHeaderUpdated();
  void playBetAnim(const DynValue& record);
  void initComSilverFormPool();
  std::vector<engine::ui::NodePtr> getComSilverListFormPoolByTarget(const std::string& tag, std::int64_t amount);
  void freeSilver(const engine::ui::NodePtr& coin);

  // ----- the round end
  void rewardNext(bool first);
  void updateStatus();
  void initSilver();
  void doAction();
  std::int64_t calcTimeLeftForStatus(std::int32_t status) const;
  void showNoRewardBetToBanker(std::int64_t ms);
  void showBankerToRewardBet(std::int64_t ms);
  void showRewardBetToPlayer(std::int64_t ms);
  void showPlayerReward(std::int64_t ms);
  void waitBetPhase(std::int64_t ms);

  // Plays an effect once (the game's sound manager when there is one).
  std::function<void(const std::string&)> playSound;
  // The game's picture downloads (the top winners' avatars); none: no avatars.
  HttpDownload& (*download)() = nullptr;

  std::int32_t _status = -1;
  std::int64_t _headerTimer = -1;
  std::int64_t _timeoutId = -1;
  bool _hasNoRewardUser = true;
  bool _hasRewardUser = true;
  DynValue _data;
  engine::ui::Component* _header = nullptr;
  engine::ui::List* _listTopRewardPlayers = nullptr;
  engine::ui::Button* _btnRebet = nullptr;
  engine::ui::Button* _lastSelectedBtn = nullptr;
  engine::ui::Component* silverContainer = nullptr;  // the coin layer (the pool's container)
  std::vector<engine::ui::Button*> _btns;
  std::vector<std::int64_t> _bets;
  std::vector<engine::ui::Component*> _listComRewardNumber;
  static const std::vector<std::string> listPosReward;
  std::vector<glm::vec2> listMySilverPos;
  std::vector<glm::vec2> listEndPos;
  std::vector<glm::vec2> listBetPos;
  std::weak_ptr<FerrisGridItemView> reward_com_bet;

  // The banker's point, just above the stage.
  glm::vec2 bankerPos() const;
  // The coins of the coin layer.
  CoinPool& pool() { return pool_; }

 private:
  engine::ui::Component* bindCommon(engine::ui::Component* view);
  void bindBoard(engine::ui::Component* view);
  void bindCarnival(engine::ui::Component* view);
  void bindRebet(engine::ui::Button* button);
  void bindPool();
  void updateChips();
  void updateBoard(const std::string& action);
  bool carnival() const { return data_.edition().carnival; }
  std::int32_t waitStep() const { return carnival() ? Carnival::WAIT_BET_PHASE : WAIT_BET_PHASE; }
  void doCarnivalAction(std::int64_t ms);
  // Runs rewardNext after `ms` (the step timer, `_timeoutId`).
  void nextStepAfter(std::int64_t ms);
  void placeAt(engine::ui::Node* coin, glm::vec2 stage) { pool_.placeAt(coin, stage); }
  glm::vec2 toLayer(glm::vec2 stage) const { return pool_.toLayer(stage); }
  glm::vec2 pointInBox(std::size_t cell, const engine::ui::Node* coin);
  std::int32_t rewardMultiplier();
  void layOut(const std::string& key, std::int64_t stake, std::int32_t multi, std::size_t cell);
  std::int64_t setTimeout(std::function<void()> callback, std::int32_t ms);
  void sound(const char* name) {
    if (playSound) playSound(name);
  }

  GameContext& context_;
  Data& data_;
  engine::ui::NodePtr view_;
  std::weak_ptr<FerrisGridView> wheel_;
  CoinPool pool_;
  engine::RowLimit topRows_{"top winners", 5};  // the strip's five places
  Lifetime life_;
};

class BetViewFullScreen final : public BetView {
 public:
  using BetView::BetView;
  bool fullScreen() const override { return true; }
};

class Bet final : public ModBase {
 public:
  Bet(GameContext& context, Data& data, SoundManager* (*sound)() = nullptr, HttpDownload& (*download)() = nullptr);
};

}  // namespace betting_b::greedy
