#pragma once
// Skeletal animation without bones: the timing and the events of named animations.
//
// SkeletonData is an asset (Assets.h kind "skeleton"; content stores it as a JSON document):
//   { "name": "hero", "animations": [ { "name": "walk", "duration": 1.2 },
//                                     { "name": "die", "duration": 0.8 } ] }
// Each animation is a Clip (Clip.h) of that length without bindings. A duration must be a
// number above 0, a name must be a text of its own; a document that breaks this is refused
// with std::invalid_argument naming the member. An empty list is allowed: such data plays
// nothing.
//
// SkeletonView is the component that plays them, one animation at a time on track 0:
//
//   auto* view = go->AddComponent<engine::SkeletonView>();
//   view->skeletonData = Assets::Load<const SkeletonData>("hero.skeleton");
//   view->Initialize(true);                        // a fresh animation state for that data
//   view->SetAnimation(0, "walk", true);
//   engine::Connection c = view->Complete().Connect([](SkeletonView&, const std::string& name) { ... });
//
// Every enabled view steps once per frame in the player loop's AfterUpdate stage, with the
// animation machines (AnimationMachine.h), by scaled frame time × its `timeScale`. The
// complete event is raised at the end of every loop of a looping animation and once at the
// end of one that does not loop, which then holds its last moment. A handler may play another
// animation or unsubscribe; the step then goes on with what is playing now. A time segment
// (SetTimeSegment) makes the current animation run from one moment to another of it.
//
// The animation state exists once Initialize ran with data; without one the view plays
// nothing. A name the data does not have, and a track other than 0, play nothing and are a
// warning (once per name and view). Subscriptions live as long as the view, across
// Initialize. Templates set "skeletonData" ({"asset": key} or the document inline) and
// "timeScale"; a copy starts with that data, initialised, and no animation. Main thread only.

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/Clip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {

class SkeletonData {
 public:
  static std::shared_ptr<const SkeletonData> FromDocument(const nlohmann::json& document);

  const std::string& name() const { return name_; }
  // In the document's order.
  const std::vector<std::shared_ptr<const Clip>>& animations() const { return animations_; }
  // The animation of that name, or none.
  std::shared_ptr<const Clip> FindAnimation(std::string_view name) const;

 private:
  std::string name_;
  std::vector<std::shared_ptr<const Clip>> animations_;
};

class SkeletonView : public Component {
 public:
  using CompleteEvent = Event<SkeletonView&, const std::string&>;

  std::shared_ptr<const SkeletonData> skeletonData;
  float timeScale = 1;

  // Builds the animation state for the data held now: with overwrite (or when there is none
  // yet) a new one, playing nothing. Without data the view has no state.
  void Initialize(bool overwrite);
  bool HasAnimationState() const { return hasState_; }

  // Plays the animation from its start on track 0; false (nothing played, a warning) for an
  // unknown name, another track or a view without state.
  bool SetAnimation(int trackIndex, std::string_view name, bool loop);
  // Stops what plays; the name empties.
  void ClearTrack();
  // The current animation runs between these seconds of it (limited to its length); false
  // and no change without an animation or when end is not after start.
  bool SetTimeSegment(float start, float end);

  CompleteEvent& Complete() { return complete_; }

  // The animation on track 0 (empty: none), whether it loops and is still running, and the
  // seconds into it (within its segment).
  const std::string& animationName() const { return name_; }
  bool loop() const { return loop_; }
  bool isPlaying() const { return playing_; }
  float time() const { return static_cast<float>(time_); }
  float duration() const { return current_ ? current_->length() : 0; }

  // One step of every enabled view (the player loop calls it with the frame's scaled delta).
  static void AdvanceAll(double deltaSeconds);

  void Awake() override;
  void OnEnable() override;

 private:
  void Advance(double delta);
  void Warn(const std::string& key, const std::string& message);

  bool hasState_ = false;
  std::shared_ptr<const Clip> current_;
  std::string name_;
  bool loop_ = false;
  bool playing_ = false;
  double time_ = 0;
  double start_ = 0, end_ = 0;
  unsigned long long generation_ = 0;  // changes with every animation played or cleared
  CompleteEvent complete_;
  std::set<std::string> warned_;
};

}  // namespace engine
