#pragma once
// The sound of a family-A game. AudioModel is the base the three games share: which source is
// the background music, whether a source may play (the one stored sound switch gates music and
// effects alike), playing with an optional delay, stopping, and the quarter-circle volume
// curve that roulette applies. GameAudioModel is each game's sound component: its four sources
// (music, chip drop, win and the game's own effect), the loading of their clips by key and the
// background music.
//
// Sources come from the scene: each field names an object (by path) that holds an AudioSource.

#include <map>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;

// What a game's audio base keeps for all its instances.
struct AudioState {
  engine::Ref<engine::AudioSource> activeMusic;
  bool audioEnabled = true;
  float audioVolume = 1.0f;
};

class AudioModel : public engine::Component {
 public:
  virtual Game& game() = 0;

  // False when the source's switch is off, there is no source, or audio is off.
  bool Play(engine::AudioSource* src, float delay);
  void Stop(engine::AudioSource* src);
  // Sets the volume to base × (1 − √(1 − clamp(pct², 0, 1))); the base is the volume the
  // source had when first touched, restored first on later calls.
  float applyBaseVolume(engine::AudioSource* src, float pct);

  virtual void StopTrailingSounds() {}
  virtual bool isUsed(engine::AudioSource*) { return false; }

 private:
  std::map<int, float> baseVolume;  // by source instance id
};

class GameAudioModel : public AudioModel {
 public:
  // Object paths of the four sources (scene fields).
  std::string homePath, betPath, winPath, ownPath;

  engine::Ref<engine::AudioSource> home, bet, win, own;

  void Awake() override;
  bool isUsed(engine::AudioSource*) override { return true; }

  // Loads the four clips one after the other, then starts the music; returns at once.
  void InitMusic();
  engine::Task<> LoadClips();
  void PlayMusic();
  void StopMusic();
  // Roulette: stops the source, or plays its clip once at the curve's volume.
  void PlayEffect(engine::AudioSource* src, bool isStop);
  void StopEffect(engine::AudioSource* src);

  // The source the table's effect name stands for ("drop_card", "score2", the game's own).
  engine::AudioSource* SourceFor(const std::string& musicName);
};

}  // namespace qel::betting_a
