#pragma once
// The voice-room lobby screen "AudioMainUI": the waiting desk of one voice room (four seats,
// the desk's stake and game type, the start countdown and the waiting mark), the buttons to
// sit down, stand up and kick, and the room-state reports to the host.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class AudioMainUI : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::CanvasText>;

  // Scene references.
  TextRef labGold, labDiamond, labNick;
  NodeRef nodHead, nodHeadFrame, nodNickFrame;
  TextRef labBet, labGameType;
  std::vector<NodeRef> nodsPlayer;  // seat number = index + 1
  TextRef labTime;
  NodeRef nodWait, btnJoin, btnExit, nodModify;
  // Loaded layers.
  NodeRef nodLayGameSet, nodLayShopList, nodLayShopDetail, nodLayGameProp, BadgeResult, nodLayAudioRule;
  NodeRef shopIcon;

  // Run-time state.
  std::int64_t m_Timer = 0;  // the countdown tick's handle; 0 while none runs
  std::int32_t m_timeLeft = 0;
  JsonValue m_data = JsonValue::object();
  JsonValue m_userInfo;
  bool m_isNetInit = false, m_isBackGame = false;
  std::string m_audioTestRoomId, m_audioRoomId;
  bool m_audioOnSeat = false;
  JsonValue m_platformRewardData;
  bool m_isCreator = false;

  // The countdown.
  void showTime(std::int64_t starttime);
  void initTimer();
  void TimerLogic(float dt);
  void releaseTimer();

  // Seats and buttons.
  void refInfoView();
  static bool isSeatPlayer(const JsonValue& players, std::int32_t id);
  static bool isQuitPlayer(const JsonValue& players, std::int32_t id);

  // Host reports (host mode only).
  std::int32_t roomState() const;
  void reportGameRoomState();
  void reportMyGameRoomState(bool changeroom, std::int32_t state = -1);
  void reportCouldChangeRoom(bool changeroom);

 private:
  std::int32_t myId() const;
  bool userSeated() const;
};

}  // namespace Tessaro::TrevikGame
