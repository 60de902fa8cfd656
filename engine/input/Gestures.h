#pragma once
// Gesture recognisers over the frame's touches (Input.h), stepped once per frame by the
// gesture service. Units are screen pixels; the pinch's multiplier has none.
//
// A recogniser considers every touch the scene may see (not those the UI toolkit or the canvas
// took) that is down in the step, and works while their number is within its minimum and
// maximum. States and notices (stateUpdated):
//   Possible   waiting; a new set of touches sets the start of the movement
//   Began      the movement since the start reached the threshold (and is above 0); the same
//              step goes on to Executing
//   Executing  every step until it ends, with this step's values (a notice each step, also
//              when nothing moved)
//   Ended      the number of touches left the range (a finger lifted); back to Possible
//   Cancelled  Cancel() while it worked, or one of its touches was cancelled (Input.h);
//              back to Possible
//   Failed     another recogniser holds its touches; back to Possible, quietly, once every
//              touch that was down when it failed has ended
// Every state change but the quiet return to Possible is a notice. A recogniser that begins
// holds its touches: the others fail on them until they end, unless the two are allowed to
// run together (AllowSimultaneous). In a step, recognisers that end do so first; the others
// then step in registration order, so of two that would begin in one step, the first
// registered holds the touches.
//
// Unregistering (or destroying) a recogniser is safe at any time, also inside its own notice:
// it gets nothing more, and it is left Possible (once the notice is over).
//
//   auto pinch = std::make_unique<PinchGestureRecognizer>();
//   conn = pinch->stateUpdated().Connect([&](GestureRecognizer& g) {
//     if (g.state() == GestureState::Executing) zoom *= pinch->scaleMultiplier();
//   });
//   GestureService::Register(*pinch);

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/input/Input.h"

namespace engine::input {

enum class GestureState : int { Possible = 1, Began = 2, Executing = 4, Ended = 8, Cancelled = 16, Failed = 32 };

class GestureRecognizer {
 public:
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  GestureState state() const { return state_; }
  Event<GestureRecognizer&>& stateUpdated() { return stateUpdated_; }

  // Movement since the start, in pixels, that begins the gesture.
  float threshold = 0;
  int minimumTouches = 1;
  int maximumTouches = INT_MAX;

  // The touches of the last step, by id, and their centre (screen pixels).
  const std::vector<int>& touchIds() const { return ids_; }
  glm::vec2 focus() const { return focus_; }

  // Lets the two execute together over the same touches (either way round).
  void AllowSimultaneous(GestureRecognizer& other);
  bool RunsWith(const GestureRecognizer& other) const;

  // Ends a gesture that has begun (notice Cancelled); nothing otherwise.
  void Cancel();

 protected:
  GestureRecognizer(int minimum, int maximum) : minimumTouches(minimum), maximumTouches(maximum) {}

  using Touches = std::vector<const Touch*>;
  // A new set of touches: the movement starts here.
  virtual void Start(const Touches& touches) = 0;
  // The movement since the start, in pixels.
  virtual float Moved(const Touches& touches) const = 0;
  // This step's values from the touches; `same` says whether they are the touches of the last
  // step. Then the last step is this one.
  virtual void Step(const Touches& touches, bool same) = 0;
  // The values of a step without movement.
  virtual void Rest() = 0;

  // The touches' last positions, by id.
  std::map<int, glm::vec2> last_;

 private:
  friend class GestureService;
  friend class GestureStepper;
  void Restart();

  GestureState state_ = GestureState::Possible;
  Event<GestureRecognizer&> stateUpdated_;
  std::vector<int> ids_;
  std::vector<int> failedOn_;
  glm::vec2 focus_{0.0f};
  bool started_ = false;
  std::vector<GestureRecognizer*> partners_;
  uint64_t registration_ = 0;  // 0: not registered
  int notifying_ = 0;          // notices under way
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// Two touches moving apart or together.
class PinchGestureRecognizer : public GestureRecognizer {
 public:
  PinchGestureRecognizer() : GestureRecognizer(2, 2) {}
  // How strongly the multiplier follows the change of distance.
  float zoomSpeed = 1;
  // Of the last step: 1 + (distance / last distance - 1) × zoomSpeed.
  float scaleMultiplier() const { return multiplier_; }
  float distance() const { return distance_; }

 protected:
  void Start(const Touches& touches) override;
  float Moved(const Touches& touches) const override;
  void Step(const Touches& touches, bool same) override;
  void Rest() override { multiplier_ = 1; }

 private:
  float start_ = 0, distance_ = 0, multiplier_ = 1;
};

// The centre of the touches moving.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  PanGestureRecognizer() : GestureRecognizer(1, INT_MAX) {}
  // The movement of the touches' centre in the last step (the mean movement of the touches
  // that were down in both steps).
  glm::vec2 delta() const { return delta_; }
  float deltaX() const { return delta_.x; }
  float deltaY() const { return delta_.y; }

 protected:
  void Start(const Touches& touches) override;
  float Moved(const Touches& touches) const override;
  void Step(const Touches& touches, bool same) override;
  void Rest() override { delta_ = glm::vec2(0.0f); }

 private:
  glm::vec2 start_{0.0f}, delta_{0.0f};
};

class GestureService {
 public:
  // Registered recognisers step from the next frame on. Registering twice changes nothing.
  static void Register(GestureRecognizer& recognizer);
  static void Unregister(GestureRecognizer& recognizer);
  static bool IsRegistered(const GestureRecognizer& recognizer);

  // One step over the frame's touches (Input::Update runs it).
  static void Step(const std::vector<Touch>& touches);
  // Unregisters every recogniser (tests, quit).
  static void Reset();
};

}  // namespace engine::input
