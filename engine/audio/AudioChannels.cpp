/*
 * Runs named audio channels whose players each get an AudioSource on the channel's host object.
 * Play looks up the clip, builds source and player and adds the player to the channel's list;
 * after each update Advance adds the frame's real time and passes finished players to End, which
 * runs the end callback. Channels, retained clips and the loader sit in the single State behind
 * S(). Reset empties it without going through End.
 */
#include "engine/audio/AudioChannels.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {
namespace {

struct State {
  // std::less<> lets Get search by string_view without building a string. The unique_ptr keeps a
  // channel's address fixed, which each player's raw channel_ pointer relies on.
  std::map<std::string, std::unique_ptr<AudioChannel>, std::less<>> channels;
  std::map<std::string, AudioClipPtr> retained;
  AudioClipLoader loader;
};

State& S() {
  static State state;
  return state;
}

void RemoveSource(const Ref<AudioSource>& source) {
  if (!source) return;
  source->Stop();
  World::Destroy(source.get());
}

}  // namespace

void AudioPlayer::SetVolume(float volume) {
  volume_ = volume;
  if (!ended_ && channel_) channel_->Apply(*this);
}

void AudioPlayer::Stop() {
  if (ended_ || !channel_) return;
  for (const auto& p : channel_->players_) {
    if (p.get() == this) {
      channel_->End(p);
      return;
    }
  }
}

void AudioChannel::SetOn(bool on) {
  on_ = on;
  for (const auto& p : players_) Apply(*p);
}

void AudioChannel::SetVolume(float volume) {
  volume_ = volume;
  for (const auto& p : players_) Apply(*p);
}

void AudioChannel::Apply(AudioPlayer& player) const {
  if (!player.source_) return;
  player.source_->volume = volume_ * player.volume_;
  player.source_->mute = !on_;
}

GameObject* AudioChannel::Host() {
  if (!host_ || host_->IsDestroyPending()) {
    GameObject* go = GameObject::Create("AudioChannel " + name_);
    World::DontDestroyOnLoad(go);
    host_ = go;
  }
  return host_.get();
}

AudioPlayerPtr AudioChannel::Play(const std::string& address, AudioPlayOptions options) {
  if (!on_) return nullptr;
  // Looked up ahead of the exclusive stop, so a missing clip leaves what is playing alone.
  AudioClipPtr clip = AudioChannels::Clip(address);
  if (!clip) {
    Log::Warning("AudioChannel " + name_ + ": no clip at " + address);
    return nullptr;
  }
  if (exclusive_) Stop();
  // An end callback above may have switched the channel off.
  if (!on_) return nullptr;

  auto player = std::make_shared<AudioPlayer>();
  player->channel_ = this;
  player->address_ = address;
  player->clip_ = clip;
  player->loop_ = options.loop;
  player->volume_ = options.volume;
  player->onEnd_ = std::move(options.onEnd);
  player->startFrame_ = Time::frameCount();
  auto* source = Host()->AddComponent<AudioSource>();
  source->clip = clip;
  source->loop = options.loop;
  player->source_ = source;
  // Volume and mute are set before the source starts. With channel volume 0.5 and player volume
  // 0.8 the source gets 0.4.
  Apply(*player);
  source->Play();
  players_.push_back(player);
  // The player is already listed here, so a begin callback that stops the channel ends it, and
  // Play then returns an ended player.
  if (options.onBegin) options.onBegin();
  return player;
}

void AudioChannel::Stop() {
  // Callbacks may start new plays; those stay.
  std::vector<AudioPlayerPtr> ending = players_;
  for (const auto& p : ending) End(p);
}

void AudioChannel::End(const AudioPlayerPtr& player) {
  if (player->ended_) return;
  player->ended_ = true;
  std::erase(players_, player);
  RemoveSource(player->source_);
  player->source_ = nullptr;
  if (auto onEnd = std::move(player->onEnd_)) onEnd();
}

void AudioChannel::Advance() {
  const double step = Time::unscaledDeltaTime();
  const bool listenerPaused = Settings::audio().pause;
  std::vector<AudioPlayerPtr> over;
  for (const auto& p : players_) {
    // A lost source ends the player even while the listener is paused, since this check comes
    // first.
    if (!p->source_) {
      over.push_back(p);
      continue;
    }
    if (p->startFrame_ == Time::frameCount() || listenerPaused || p->source_->paused()) continue;
    p->played_ += step;
    // Frames of 0.4 s on a 1 s clip add up to 0.4, 0.8 and 1.2, so the player ends on the third
    // counted frame.
    if (!p->loop_ && p->played_ >= p->clip_->length()) over.push_back(p);
  }
  // Ending waits until the loop above is done, since End erases from players_ and would upset the
  // iteration.
  for (const auto& p : over) End(p);
}

AudioChannel& AudioChannels::Get(std::string_view name) {
  static bool driven = false;
  if (!driven) {
    driven = true;
    PlayerLoop::stage(PlayerLoop::Stage::AfterUpdate)
        .Connect([] {
          // A callback may make channels; the map's nodes stay where they are.
          for (auto& [key, channel] : S().channels) channel->Advance();
        })
        .Release();
  }
  auto& channels = S().channels;
  auto it = channels.find(name);
  if (it == channels.end()) {
    std::string key(name);
    it = channels.emplace(key, std::make_unique<AudioChannel>(key)).first;
  }
  return *it->second;
}

void AudioChannels::SetClipLoader(AudioClipLoader loader) { S().loader = std::move(loader); }

AudioClipPtr AudioChannels::Clip(const std::string& address) {
  State& s = S();
  if (auto it = s.retained.find(address); it != s.retained.end()) return it->second;
  return s.loader ? s.loader(address) : nullptr;
}

bool AudioChannels::Retain(const std::string& address) {
  State& s = S();
  if (s.retained.contains(address)) return true;
  // A failed load is not remembered, so a later Retain of the address asks the loader again.
  AudioClipPtr clip = s.loader ? s.loader(address) : nullptr;
  if (!clip) {
    Log::Warning("AudioChannels: no clip to retain at " + address);
    return false;
  }
  s.retained.emplace(address, std::move(clip));
  return true;
}

bool AudioChannels::IsRetained(const std::string& address) { return S().retained.contains(address); }

void AudioChannels::Reset() {
  State& s = S();
  for (auto& [name, channel] : s.channels) {
    for (const auto& p : channel->players_) {
      // Callers may still hold these players; once marked ended, their Stop and SetVolume return
      // before following channel_ to a channel freed below.
      p->ended_ = true;
      RemoveSource(p->source_);
    }
    channel->players_.clear();
    if (channel->host_) World::Destroy(channel->host_.get());
  }
  s.channels.clear();
  s.retained.clear();
  s.loader = nullptr;
}

}  // namespace engine
