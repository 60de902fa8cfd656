#pragma once
// The sound player of the lobby and the UI, over the engine's audio channels "music", "sound"
// and "voice" (engine/audio/AudioChannels.h). Cues are played by the names below, from
// "Resources/Audio/" + name through the content system. The music plays at the player data
// store's music volume × the music rate of the settings table (row 1 of `lua`); a voice
// silences the cues and turns the music down for as long as it plays. Main thread only.
//
//   XGame::SoundHelper::PlaySound(XGame::SoundHelper::GET_GOLD);
//   XGame::SoundHelper::PlayMusic(1);                 // "Music1", looping
//   XGame::SoundHelper::PlayVoice("guide_01");

#include <array>
#include <string>
#include <functional>
#include <string_view>

#include "engine/audio/AudioChannels.h"

namespace XGame {

class SoundHelper {
 public:
  static constexpr std::string_view SOUND_PATH = "Resources/Audio/";
  static constexpr std::string_view BgMusic = "Music1";
  static constexpr std::string_view BUTTON_ON = "Button_on";
  static constexpr std::string_view BUTTON_OFF = "Button_off";
  static constexpr std::string_view ERROR = "Error";
  static constexpr std::string_view PAGE_CHANEG = "InterfaceChange";
  static constexpr std::string_view START_FIGHT = "Attack";
  static constexpr std::string_view GET_GOLD = "GoldGet";
  static constexpr std::string_view GET_ITEM = "DiamondsGet";
  static constexpr std::string_view CAPTAIN_LV_UP = "CockLevelUp";
  static constexpr std::string_view CHICKEN_QUALITY_UP = "chicken_q_lvup1";
  static constexpr std::string_view CHANGE_TALENT = "TalentRandom";
  static constexpr std::string_view TALENT_LV_UP = "TalentLevelUp";
  static constexpr std::string_view BATTLE_OVER = "Settlement";
  static constexpr std::string_view BATTLE_OVER_WIN = "BattleOverWin";
  static constexpr std::string_view BATTLE_OVER_REWARD = "BattleOverReward";
  static constexpr std::string_view BATTLE_OVER_ADD_EXP = "BattleOverAddExp";
  static constexpr std::string_view EQUIPMENT_LVUP = "equipment_lvup";
  static constexpr std::string_view EQUIPMENT_EQUIP = "equipment_equip";
  static constexpr std::string_view BATTLE_OVER_LV_UP = "BattleOverLvUp";
  static constexpr std::string_view CHICKEN_LV_UP = "chicken_q_lvup2";
  static constexpr std::string_view REWARD = "Reward";
  static constexpr std::string_view OPEN_BOX = "OpenBox";
  static constexpr std::string_view PLAYER_LV_UP = "PlayerLevelUp";
  static constexpr std::string_view EVENT_WAIT = "event_wait";
  static constexpr std::string_view EVENT_RIGHT = "event_right";
  static constexpr std::string_view EVENT_WRONG = "event_wrong";
  static constexpr std::string_view OPEN_PACK_CARD = "open_pack_card";
  static constexpr std::string_view OPEN_PACK_END = "card_over";
  static constexpr std::string_view BEGIN_WORKING = "begin_working";
  static constexpr std::string_view RECEIVE_WORKING_REWARD = "receive_working_reward";
  static constexpr std::string_view WORKING_REWARD_SPECIAL = "working_reward_show1";
  static constexpr std::string_view SHOW_AD_PROMOTION = "show_ad_promotion";
  static constexpr std::string_view EXTRA_CHICKEN = "extra_chicken";
  static constexpr std::string_view RECEIVE_BP = "ReceiveBP";
  static constexpr std::string_view EQUIPMENT_D = "equipment_d";
  static constexpr std::string_view EQUIPMENT_O = "equipment_o";

  // The attack cue of captains 1 to 4.
  static constexpr std::array<std::string_view, 4> CaptainEquipSound = {"HenAttack", "SSAttack", "GuanAttack",
                                                                        "LeiAttack"};

  // The channels it plays on.
  static constexpr std::string_view kMusicChannel = "music";
  static constexpr std::string_view kSoundChannel = "sound";
  static constexpr std::string_view kVoiceChannel = "voice";

  // The players of the two stoppable looping cues (none when not started or stopped).
  static inline engine::AudioPlayerPtr mBattleOverAddExpSound;
  static inline engine::AudioPlayerPtr mEventWaitSound;

  // Loads and keeps the button, error and page-change cues.
  static void Init();

  // Plays "Resources/Audio/" + sound once on the sound channel.
  static void PlaySound(std::string_view sound);
  // Told the name of every PlaySound (screen tests record the cues by name).
  static inline std::function<void(std::string_view sound)> onPlaySound;
  static void PlayBtnOnSound();
  static void PlayErrSound();
  static void PlayRewardSound();
  static void PlayBattleOverSound(bool win);
  static void PlayBattleSettlementSound(bool win);
  // The attack cue of captain `id` (1 to 4); nothing for any other id.
  static void PlayCaptainEquipSound(int id);

  static void PlayBattleOverAddExpSound();
  static void StopBattleOverAddExpSound();
  static void PlayEventWaitSound();
  static void StopEventWaitSound();

  // Music "Music" + musicId.
  static void PlayMusic(int musicId);
  // Plays "Resources/Audio/" + music on the music channel, looping (when the music is
  // switched on), at the store's music volume × the music rate; it replaces the music before.
  static void PlayMusic(std::string_view music);
  static void StopMusic();

  // The music player's volume becomes the music rate × volume.
  static void SetMusicVolume(float volume);
  // Switches the sound and voice channels on for exactly 1, off for anything else.
  static void SetSoundVolume(float volume);

  // Plays "Resources/Audio/" + sound once on the voice channel, replacing the voice before.
  // While it plays the sound channel's volume is 0 and a music volume above 0 is 0.01 (for
  // this run); when it ends they are 1 again.
  static void PlayVoice(std::string_view sound);
  static void StopVoice();
  // Told the name of every PlayVoice (screen tests record the voices by name).
  static inline std::function<void(std::string_view sound)> onPlayVoice;

  // The music rate: `musice_rate` of row 1 of the settings table; 1 when there is no row.
  static float MusicRate();

  // The end of the shooter's session: the players it holds, its channels (with their objects),
  // the retained cues and the clip loader go; the next session sets them up again.
  static void EndSession();
  // The same, and the tests' hooks (tests).
  static void ResetForTesting();
};

}  // namespace XGame
