#pragma once
// The race field: the replay of the race the server decided, shown in the game phase.
//
// `race::HorseField` is the field component: it takes the six horses from its pool, places
// them, starts their start clips (or, for a viewer who joins late, puts them where their
// curves have them by the server clock), runs the race clock on the sprite-sheet ticker and
// opens the winner pop-up once the sixth horse has left. `race::Horse` is one horse on its
// curve; `race::HorseLayer` the scrolling layer that carries them. The module `HorseField`
// follows the phase, owns the background clip and the progress strip, and starts and clears
// the race.
//
//   HorseEventOf<HorseGame>::Ins().HORSE_POSCHANGE.add(SignalListener::Keyed(&me, [](int row, float x) {}));
//
// A race that cannot be shown (no six-horse ranking, no usable "startTime", a missing sheet
// or clip) is skipped with a log line, and the next phase update tries again. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Swf.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"
#include "betting_b/horse/race/BaseLayer.h"
#include "betting_b/horse/race/HorseModel.h"

namespace betting_b::horse {

// The race's signals, in their declared order.
struct HorseEvents {
  Signal HORSEFIRST;
  Signal HORSE_POSCHANGE;       // (row, x): a horse moved
  Signal HORSE_TALK;
  Signal HORSE_START;
  Signal HORSE_COMPLETE;        // the sixth horse has left the field
  Signal HORSE_START_COMPLETE;  // the sixth start clip has ended
  Signal HORSE_START_FRAME;     // (startFrame, elapsed ms): the race starts
  Signal HORSE_CLEAR_FIELD;
  Signal HORSE_POP_RESULT;
  Signal HORSE_CLOSE_UP;

  std::array<Signal*, 10> all();
  // Every listener of every signal gone (the tear-down).
  void removeAll();
};

template <class Game>
struct HorseEventOf {
  static HorseEvents& Ins() {
    static HorseEvents& events = *std::make_unique<HorseEvents>().release();  // lives for the process
    return events;
  }
};

// A sprite sheet of the game by name and frame rate, or null.
using SwfSource = std::function<std::shared_ptr<Swf>(const std::string& name, int fps)>;
// Plays a sound effect once.
using SoundPlayer = std::function<void(const std::string& name)>;

// What the race takes of its game.
struct RaceParts {
  GameContext& context;
  Data& data;
  HorseModel& model;
  const LocalConfigModel& config;
  HorseEvents& events;
  SwfTicks& ticks;
  SwfSource getSwf;
  SoundPlayer playSound;
  bool tweenMovesY = false;
};

namespace race {

class Horse final : public BaseLayer {
 public:
  static constexpr const char* kSheet = "saima01";

  explicit Horse(const RaceParts& parts) : parts_(parts) {}

  // Takes the horse's ranking entry; makes its clip on first use. False, logged, when the
  // sheet or the horse's clip is missing.
  bool initData(std::int64_t startTime, const DynValue& moveData);
  void moveStart(int startFrame);
  void moveHero(std::int64_t startTime);
  void startMoveComplete();
  void moveEnd();
  void destory();
  void onPosChange() override;
  void moveComplete(std::int64_t time) override;

  std::int32_t _row = 0;
  std::shared_ptr<Swf> _horseSwf;
  std::shared_ptr<SwfMovieClip> _horseAnim;
  std::shared_ptr<engine::ui::Component> _heroBox;

 private:
  void listenComplete();
  RaceParts parts_;
};

class HorseLayer final : public BaseLayer {
 public:
  explicit HorseLayer(const RaceParts& parts) : parts_(parts) {}
  void initData(std::int64_t startTime);

 private:
  RaceParts parts_;
};

class HorseField final : public engine::ui::Component {
 public:
  explicit HorseField(RaceParts parts);
  ~HorseField() override;

  // Loads the race into the model and places the six horses; false, logged, when it cannot
  // be shown.
  bool initHorse();
  void HorseStart();
  void startMoveHorse();
  void update(double delta);
  void popSucess();
  void clearHorse();
  void destoryHorse();
  std::shared_ptr<Horse> getHorseFromPoll();
  void horseStartComplete();
  void hoseComplete();

  const std::shared_ptr<HorseLayer>& horseLayer() const { return _horseLayer; }
  const std::vector<std::shared_ptr<Horse>>& horses() const { return _horseArr; }
  std::int64_t gameTime() const { return _gameTime; }
  bool ticking() const;

 private:
  // The ms since the race's start sequence began by the server clock, or none (logged) when
  // "startTime" is missing or ahead of the clock.
  std::optional<std::int64_t> elapsedSinceStart() const;

  RaceParts parts_;
  std::shared_ptr<HorseLayer> _horseLayer;
  std::vector<std::shared_ptr<Horse>> _horseArr;
  std::int64_t _gameTime = 0;
  std::int64_t _startGameTime = 0;
  Lifetime life_;
};

}  // namespace race

class HorseFieldModel final : public ModModelBase {
 public:
  HorseFieldModel(GameContext& context, const Data& data) : ModModelBase(context), data_(data) {}
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  const Data& data_;
};

class HorseFieldView final : public ModViewBase {
 public:
  static constexpr const char* kBackgroundSheet = "saima05";
  static constexpr const char* kBackgroundClip = "mc_saimanew_bjloop02";

  explicit HorseFieldView(RaceParts parts) : parts_(std::move(parts)) {}
  ~HorseFieldView() override;

  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  void clear() override;
  void destory() override;
  void startHorse();
  void posChange(std::int32_t row, float x);
  void playBgByFrame(std::int32_t startFrame, std::int64_t elapsed);
  void horseStartComplete();

  race::HorseField* horseField() const { return _horseField.get(); }
  SwfMovieClip* background() const { return _bgMoviesSLE2.get(); }

 private:
  engine::ui::Node* child(std::initializer_list<std::string_view> path) const;

  RaceParts parts_;
  engine::ui::NodePtr _view;
  std::shared_ptr<race::HorseField> _horseField;
  std::shared_ptr<SwfMovieClip> _bgMoviesSLE2;
  Lifetime life_;
};

class HorseField final : public ModBase {
 public:
  explicit HorseField(const RaceParts& parts);
};

}  // namespace betting_b::horse
