#pragma once
// A component that plays one clip by name and tells whether it plays: state only, advanced on
// the frame time (scaled). A clip that does not loop stops at its end; a looping one plays
// until stopped. The clip comes inline in a document:
//   { "type": "ClipPlayer", "fields": { "clip": { "name": "Spin", "length": 1, "loop": true } } }

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/Clip.h"
#include "engine/core/Component.h"

namespace engine {

class ClipPlayer : public Component {
 public:
  std::shared_ptr<const Clip> clip;
  // The document the clip was read from (copies of the object read it again).
  nlohmann::json clipDocument;

  // Plays the clip from its start; false (and nothing played) when the player holds no clip
  // of that name. Play() plays the clip it holds.
  bool Play(std::string_view name);
  bool Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds into the clip (wrapped for a looping clip); 0 when stopped.
  float time() const { return time_; }

  void Update() override;

 private:
  bool playing_ = false;
  float time_ = 0;
};

}  // namespace engine
