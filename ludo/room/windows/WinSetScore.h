#pragma once
// The match screen's settings window (window GAME_SETSCORE, "notify_event_setscore"): the
// music and effect switches, the game type and the prizes of the running match by its kind
// (`ptype` of the data: 1 VIP room, 2 friend room, 3 tower room, 4 voice-room match, 5 any
// other, whose prizes are the pool's shares), and outside the host an exit button that asks
// whether to quit. Inside the host a switch is asked of the host ("switchSound", both switches
// always sent) and changes only when the host answers with a true "result".
//
//   screen->showUIWindow(6, Boxed(data));   // data: the match data with "ptype" and "states"
//
// Follows the window pattern. Main thread only.

#include <string>

#include "engine/canvas/CanvasText.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/room/UIWindow.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

class WinSetScore : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef mNodMusicOn, mNodMusicOff, mNodAudioOn, mNodAudioOff, btnExit;
  engine::Ref<engine::CanvasText> lab_gametype, lab_gamecost, labJiangchiNum2;
  NodeRef node_player2;

  bool m_isMusicOn = false, m_isSoundOn = false;
  JsonValue m_data;
  engine::Ref<LudoAudioGameUI> m_sceneScript;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void refWinData(const Boxed& dataInfo);
  void btnClick();
  void reportGameMusic(JsonValue infos);
  void reportGameSound(JsonValue infos);

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  void Prizes(std::int32_t ptype, const JsonValue& states);
  // Asks the host (or, outside it, answers at once) and hands the answer to the handler.
  void Switch(bool music, bool sound, void (WinSetScore::*handler)(JsonValue));
  // Logs the host's answer to a switch; whether it took the switch (a true "result").
  static bool Taken(const char* report, const JsonValue& infos, const char* field, bool value);

  engine::Connections m_controls;
};

}  // namespace Tessaro::TrevikGame
