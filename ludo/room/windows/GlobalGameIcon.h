#pragma once
// One promotional icon of the lobby or the result window (a game icon with rewards to claim,
// a shop icon or a profile icon, `iconType` 1 to 3): it follows the icon info the server sends
// ("notify_update_gameicon", "notify_update_shopicon", "notify_update_profileicon"; the info
// already in the global data when it is created), plays its skeleton animation by the info
// and the user's reward state, slides out its banner while a window that shows the banner is
// open, and opens the info's "jumpURL" in the host when pressed.
//
// The reward state (local store "userToken_" + stored "userOpenid" + "_gameIconState", shared
// by every icon and the fold-out bar of that user): 0 none announced, 1 announced (opening
// played), 2 seen (banner stopped or icon pressed).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/Skeleton.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class GlobalGameIcon : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef btnGameIcon;  // the button "btn_gameicon" with the skeleton view
  NodeRef imgGameIcon;  // the banner
  std::shared_ptr<const engine::SkeletonData> skeletonData;  // the icon's animations
  std::int32_t iconType = 0;
  JsonValue m_gameIconInfos;
  glm::vec3 m_startVec{0};

  // The reward state of the stored user, and its key.
  static std::string StateKey();
  static std::int32_t GetState();
  static void SetState(std::int32_t state);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void updateGameIcon(const Boxed& args);
  void actionReward(const std::string& action, const std::string& actionComplete = "");
  void runReward(const std::string& action, const std::string& actionComplete, bool banner);
  void RunBanner();
  void Banner();
  void StopBanner();
  // A window that shows the banner opens or closes (false also stops the banner).
  void SetWinOpen(bool isOpen);
  bool WinOpen() const { return m_winOpen; }
  // The info's "jumpURL" when it is not empty; none else.
  Boxed GetUrl() const;
  void MainBtnClick(Boxed eventdata);

 private:
  const char* UpdateEvent() const;

  bool m_winOpen = false;
  bool m_placed = false;  // the banner's start position is taken
  engine::Connection m_followUp;
  engine::Connections m_clicks;
};

}  // namespace Tessaro::TrevikGame
