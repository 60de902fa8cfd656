#pragma once
// The event names of a family-A game (each text equals its own name) and the records some
// events carry.

#include <memory>
#include <optional>
#include <string>

#include "betting_a/common/Records.h"

namespace engine::ui {
class Node;
}

namespace qel::betting_a {

struct GameEvent {
  static constexpr const char* HANDLE_ACTION_REWARD = "HANDLE_ACTION_REWARD";
  static constexpr const char* FOCUS_ON = "FOCUS_ON";
  static constexpr const char* TOGGLE_CHICK = "TOGGLE_CHICK";
  static constexpr const char* CLEAN_PANELS = "CLEAN_PANELS";
  static constexpr const char* PING_START = "PING_START";
  static constexpr const char* PING_STOP = "PING_STOP";
  static constexpr const char* PHASE_CHANGE = "PHASE_CHANGE";
  static constexpr const char* DATA_UPDATE = "DATA_UPDATE";
  static constexpr const char* CARD_FLIP_COMPLETE = "CARD_FLIP_COMPLETE";
  static constexpr const char* UPDATE_POSSTAT = "UPDATE_POSSTAT";
  static constexpr const char* UPDATE_HUD_DIAMOND = "UPDATE_HUD_DIAMOND";
  static constexpr const char* UPDATE_HISTORY_ICON = "UPDATE_HISTORY_ICON";
  static constexpr const char* PLAY_BET_AUDIO = "PLAY_BET_AUDIO";
  static constexpr const char* BET_MOVE_COMPLETE = "BET_MOVE_COMPLETE";
  static constexpr const char* RE_LOGIN = "RE_LOGIN";
  static constexpr const char* PLAY_BG_AUDIO = "PLAY_BG_AUDIO";
  // Dice and roulette.
  static constexpr const char* PLAY_SHAIZI_AUDIO = "PLAY_SHAIZI_AUDIO";
  // Roulette.
  static constexpr const char* GAME_ANI_COMPLETE = "GAME_ANI_COMPLETE";
  static constexpr const char* GAME_HIDE_COMPLETE = "GAME_HIDE_COMPLETE";
  static constexpr const char* GAME_UPDATE_TOP5 = "GAME_UPDATE_TOP5";
};

// Argument of PLAY_BET_AUDIO: which effect, after how long; roulette can stop it instead.
struct PLAY_BET_AUDIO {
  std::string musicName;
  float delay = 0;
  bool isStop = false;
};

// Argument of HANDLE_ACTION_REWARD.
struct HANDLE_ACTION_REWARD {
  std::weak_ptr<engine::ui::Node> target;
  std::optional<UserInfo> userInfo;
};

// What the asset loader announces after each load.
struct AssetLoadEvent {
  static constexpr const char* LOAD_ASSET_COMPLETE = "LOAD_ASSET_COMPLETE";
  static constexpr const char* LOAD_ASSET_PROGRESS = "LOAD_ASSET_PROGRESS";
  static constexpr const char* LOAD_ASSET_FAIL = "LOAD_ASSET_FAIL";
};

struct LOAD_ASSET_COMPLETE {
  std::string path;
  bool sucess = false;
};

}  // namespace qel::betting_a
