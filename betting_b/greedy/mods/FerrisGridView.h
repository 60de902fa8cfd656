#pragma once
// The wheel of the greedy wheel: the board `FerrisGridView` over the package item
// "Com_ferris" and its eight cells `FerrisGridItemView` over "Com_ferris_item". A cell shows
// its icon, multiplier, the viewer's own and the room's total stake, and places a stake of the
// selected chip when tapped in the bet phase; the board runs the light round the cells to the
// winning cell, which then plays its reward animation and sends COMPLETE_WHEEL_REWARD.
//
//   RegisterWheel<GreedyGame>(false);          // after the package's BindAll
//   auto* board = FieldPath<FerrisGridView>(main, {"com_game", "com_content", "com_ferris"});
//   board->showView();                         // once per main view
//   board->wheel();                            // when the game phase begins
//
// The carnival edition's cells show plain decimal stakes and its own labels, and the reward
// animation plays only when the lit cell is the winning one; its full-screen classes behave
// alike over the "Greedy2" items. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/UiBinding.h"
#include "betting_b/greedy/model/Data.h"
#include "betting_b/greedy/ui/GreedyPackages.h"
#include "engine/tween/Tween.h"

namespace betting_b::greedy {

// What a wheel view needs of its game.
struct WheelEnv {
  GameContext& context;
  Data& data;
  // Plays an effect once (the game's sound manager, when there is one).
  std::function<void(const std::string&)> playSound;
};

class FerrisGridItemView : public BoundButton {
 public:
  FerrisGridItemView(WheelEnv env, const BindingTable* table, const BoundClass* row);

  void showView(std::int32_t index);
  void updateBet();
  void onBetClick();
  void setStatus(bool status, bool isPlaySound);
  void playRewardAni(bool isPlaySound);
  void onPlayRewardAniCompelte();

  std::int32_t index = 0;
  bool status = false;
  // How often the highlight changed (setStatus with a new value).
  std::int32_t statusChanges() const { return statusChanges_; }
  WheelEnv& env() { return env_; }

 private:
  void setHighlight();
  std::int64_t stakeOf(const char* member) const;

  WheelEnv env_;
  std::int32_t statusChanges_ = 0;
};

class FerrisGridItemViewFullScreen final : public FerrisGridItemView {
 public:
  using FerrisGridItemView::FerrisGridItemView;
};

class FerrisGridView : public BoundComponent {
 public:
  FerrisGridView(WheelEnv env, const BindingTable* table, const BoundClass* row);
  ~FerrisGridView() override;

  void showView();
  void updateView();
  void wheel();
  void wheelUpdate();
  void wheelEnd();
  void setLightListStatus(std::int32_t placeId, bool isPlaySound);
  void playMainLightAni();

  std::int32_t wheelIndex = 0;
  std::shared_ptr<engine::ValueTween<float>> lightTweener;
  std::vector<std::shared_ptr<FerrisGridItemView>> gridItemViewList;

 private:
  WheelEnv env_;
  float lightValue_ = 0;
};

class FerrisGridViewFullScreen final : public FerrisGridView {
 public:
  using FerrisGridView::FerrisGridView;
};

// Registers the wheel and cell classes for the items "Com_ferris" and "Com_ferris_item" of
// the package: the full-screen classes over "Greedy2", else the classes of the edition's
// "Greedy".
void RegisterWheel(GreedyPackage package, std::function<WheelEnv()> env);

template <class Game>
void RegisterWheel(bool fullScreen) {
  RegisterWheel(fullScreen ? GreedyPackage::Carnival2 : GreedyPackageOf(Game::profile.hasScreenType), [] {
    return WheelEnv{ContextOf<Game>(), DataOf<Game>::Ins(), [](const std::string& name) {
                      if (SoundManager* sound = GameSoundManager<Game>::getInstance()) sound->playSound(name, "", false);
                    }};
  });
}

}  // namespace betting_b::greedy
