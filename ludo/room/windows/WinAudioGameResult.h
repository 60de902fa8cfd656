#pragma once
// The match result window: win or loss banner, one row per player of the "result" payload
// (ranked players first, in rank order, then the unranked in their order), a countdown to the
// next step of at most 5 seconds, and the play-again button for seated players of a voice-room
// match.
//
//   screen->showUIWindow(9, Boxed(result));   // activates it, then "notify_event_game_audioresult"
//
// Follows the window pattern: it listens while its object is active and finds the match screen
// through the manager's scene script (keeping the one it has when that is not a match screen). Main thread only.

#include <cstdint>

#include "engine/canvas/CanvasScrollView.h"
#include "engine/canvas/CanvasText.h"
#include "ludo/room/UIWindow.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class LudoAudioGameUI;

class WinAudioGameResult : public UIWindowBase {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  // Template slots.
  NodeRef ani_win, ani_lose;
  NodeRef listItem;  // row template
  engine::Ref<engine::CanvasScrollView> lst_result;
  NodeRef btnAgain;
  engine::Ref<engine::CanvasText> labTime;
  NodeRef g_gameIcon, g_right;

  bool isWin = false;
  engine::Ref<LudoAudioGameUI> m_sceneScript;
  JsonValue m_data, m_userInfo;
  bool m_isAudioPKRoom = false;
  bool m_isReady = false;
  std::int64_t m_Timer = 0;
  std::int32_t m_timeLeft = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Handler of "notify_event_game_audioresult" (the window's notify event).
  void refWinData(const Boxed& dataInfo);
  // Handler of "notify_event_game_audioready": true hides the play-again button.
  void refReadyState(const Boxed& ready);
  void MainClicked();
  void reportGameAgain(bool result);
  void initTimer();
  void releaseTimer();
  void TimerLogic(float dt);
  // Pops a banner in: 0.1, to 1.2 with the back-out ease, a short hold, to 1.0.
  void doScaleAction(const NodeRef& node);

  // The rows made by the last filling.
  const std::vector<NodeRef>& rows() const { return m_rows; }

 protected:
  std::string notifyName() const override;
  void onNotify(const Boxed& data) override { refWinData(data); }

 private:
  engine::GameObject* Content() const;
  void SetWinOpen(bool open);
  std::vector<NodeRef> m_rows;
  engine::Connections m_clicks;  // the window's buttons while it is open
};

}  // namespace Tessaro::TrevikGame
