/*
 * Keeps the play clock of one clip and poses nothing: Play restarts it at 0, Update moves it on by
 * the frame time and wraps or stops it.
 */
#include "engine/anim/ClipPlayer.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

namespace engine {

bool ClipPlayer::Play(std::string_view name) {
  if (!clip || clip->name() != name) return false;
  playing_ = true;
  time_ = 0;
  return true;
}

bool ClipPlayer::Play() { return clip && Play(clip->name()); }

void ClipPlayer::Stop() {
  playing_ = false;
  time_ = 0;
}

void ClipPlayer::Update() {
  if (!playing_ || !clip) return;
  float length = clip->length();
  time_ += static_cast<float>(Time::deltaTime());
  if (clip->loop()) {
    // fmod by a length of 0 would give NaN, which would stick in the clock.
    if (length > 0) time_ = std::fmod(time_, length);
  } else if (time_ >= length) {
    Stop();
  }
}

}  // namespace engine

TREVIK_REGISTER_COMPONENT(
    engine::ClipPlayer, "ClipPlayer",
    .Field(
        "clip",
        [](engine::ClipPlayer& p, const nlohmann::json& j) {
          // FromDocument may throw; coming first, it then leaves both members as they were.
          p.clip = j.is_null() ? nullptr : engine::Clip::FromDocument(j);
          p.clipDocument = j;
        },
        [](const engine::ClipPlayer& p) { return p.clipDocument; }));
