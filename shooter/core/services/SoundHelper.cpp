/*
 * Turns cue, music and voice names into asset addresses and plays them on three engine audio
 * channels. Every access goes through Channel(), which on first use installs the clip loader and
 * makes music and voice exclusive; EndSession undoes this so that the next use sets it up afresh.
 * Looping cues are kept in static fields so that they can be stopped later, while one-shot cues
 * are left to their channel. Voices reach across to the other channels through begin and end
 * callbacks that lower and restore them.
 */
#include "shooter/core/services/SoundHelper.h"

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

// The music and the voice play one at a time; cues load through the content system.
bool& Ready() {
  static bool ready = false;
  return ready;
}

engine::AudioChannel& Channel(std::string_view name) {
  // The setup is lazy, so no method depends on Init having run first. Code here should fetch
  // channels through this function, since going straight to AudioChannels::Get could play before
  // the loader is installed.
  if (!Ready()) {
    Ready() = true;
    engine::AudioChannels::SetClipLoader([](const std::string& address) { return XResources::LoadAudioByFullPath(address); });
    engine::AudioChannels::Get(SoundHelper::kMusicChannel).SetExclusive(true);
    engine::AudioChannels::Get(SoundHelper::kVoiceChannel).SetExclusive(true);
  }
  return engine::AudioChannels::Get(name);
}

std::string Address(std::string_view sound) { return std::string(SoundHelper::SOUND_PATH) + std::string(sound); }

engine::AudioPlayerPtr Play(std::string_view channel, std::string_view sound, bool loop, float volume = 1.0f) {
  engine::AudioPlayOptions options;
  options.loop = loop;
  options.volume = volume;
  return Channel(channel).Play(Address(sound), std::move(options));
}

void StopHeld(engine::AudioPlayerPtr& player) {
  if (!player) return;
  // Moving the player to a local gives up the field before Stop runs, and keeps the player alive
  // until Stop has returned.
  engine::AudioPlayerPtr held = std::move(player);
  held->Stop();
}

}  // namespace

void SoundHelper::Init() {
  // Called for its side effect: the clip loader has to be in place before Retain asks for clips.
  Channel(kSoundChannel);
  for (std::string_view cue : {BUTTON_ON, BUTTON_OFF, ERROR, PAGE_CHANEG}) engine::AudioChannels::Retain(Address(cue));
}

void SoundHelper::PlaySound(std::string_view sound) {
  // The hook runs before playback, so the name is recorded whatever becomes of the clip.
  if (onPlaySound) onPlaySound(sound);
  Play(kSoundChannel, sound, false);
}
void SoundHelper::PlayBtnOnSound() { PlaySound(BUTTON_ON); }
void SoundHelper::PlayErrSound() { PlaySound(ERROR); }
void SoundHelper::PlayRewardSound() { PlaySound(REWARD); }
void SoundHelper::PlayBattleOverSound(bool win) { PlaySound(win ? BATTLE_OVER_WIN : BATTLE_OVER); }
void SoundHelper::PlayBattleSettlementSound(bool win) { PlaySound(win ? "win" : "lose"); }

void SoundHelper::PlayCaptainEquipSound(int id) {
  // Ids count from 1 and the array from 0, so id 4 plays entry 3, while 0 and 5 play nothing. The
  // test comes before the unsigned cast, which would turn a negative index into a huge one.
  if (id < 1 || id > static_cast<int>(CaptainEquipSound.size())) return;
  PlaySound(CaptainEquipSound[static_cast<std::size_t>(id - 1)]);
}

// A held loop is stopped before the next one starts, so none loops on without a holder.
void SoundHelper::PlayBattleOverAddExpSound() {
  StopHeld(mBattleOverAddExpSound);
  mBattleOverAddExpSound = Play(kSoundChannel, BATTLE_OVER_ADD_EXP, true);
}
void SoundHelper::StopBattleOverAddExpSound() { StopHeld(mBattleOverAddExpSound); }
void SoundHelper::PlayEventWaitSound() {
  StopHeld(mEventWaitSound);
  mEventWaitSound = Play(kSoundChannel, EVENT_WAIT, true);
}
void SoundHelper::StopEventWaitSound() { StopHeld(mEventWaitSound); }

void SoundHelper::PlayMusic(int musicId) { PlayMusic("Music" + std::to_string(musicId)); }

void SoundHelper::PlayMusic(std::string_view music) {
  // The volume is worked out once, at the start: a stored volume of 0.5 and a rate of 0.8 give
  // 0.4. Later changes reach the running player through SetMusicVolume.
  Play(kMusicChannel, music, true, GameData::MusicVolume() * MusicRate());
}

void SoundHelper::StopMusic() { Channel(kMusicChannel).Stop(); }

void SoundHelper::SetMusicVolume(float volume) {
  engine::AudioChannel& music = Channel(kMusicChannel);
  // The rate is read only when there is a player to set.
  if (music.players().empty()) return;
  const float scaled = MusicRate() * volume;
  for (const auto& player : music.players()) player->SetVolume(scaled);
}

void SoundHelper::SetSoundVolume(float volume) {
  const bool on = volume == 1.0f;
  Channel(kSoundChannel).SetOn(on);
  Channel(kVoiceChannel).SetOn(on);
}

void SoundHelper::PlayVoice(std::string_view sound) {
  if (onPlayVoice) onPlayVoice(sound);
  engine::AudioPlayOptions options;
  options.onBegin = [] {
    Channel(kSoundChannel).SetVolume(0);
    // The test for above 0 keeps muted music muted, both here and when the voice ends: 0 stays 0,
    // while 1 goes to 0.01 and back to 1.
    if (GameData::MusicVolume() > 0) GameData::SetMusicVolume(0.01f);
  };
  options.onEnd = [] {
    Channel(kSoundChannel).SetVolume(1);
    if (GameData::MusicVolume() > 0) GameData::SetMusicVolume(1);
  };
  Channel(kVoiceChannel).Play(Address(sound), std::move(options));
}

void SoundHelper::StopVoice() { Channel(kVoiceChannel).Stop(); }

// Both a missing row and a missing table yield 1, which leaves the volume unscaled; a missing
// table is also logged. Other exceptions pass through to the caller.
float SoundHelper::MusicRate() {
  try {
    if (auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1)) return row->musice_rate();
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(std::string("SoundHelper: ") + e.what());
  }
  return 1.0f;
}

void SoundHelper::EndSession() {
  // The held loops are let go before the channels that play them are reset.
  mBattleOverAddExpSound = nullptr;
  mEventWaitSound = nullptr;
  engine::AudioChannels::Reset();
  // Makes the next Channel() call install the loader and the exclusive flags again, which the
  // reset has dropped.
  Ready() = false;
}

void SoundHelper::ResetForTesting() {
  EndSession();
  onPlaySound = nullptr;
  onPlayVoice = nullptr;
}

}  // namespace XGame
