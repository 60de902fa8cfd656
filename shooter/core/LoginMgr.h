#pragma once
// The login scene's controller: a loading bar with a running icon and a tip line, and the
// flow into the battle of the player's stage (battle start, scene setting, battle UI
// packages, the battle scene through the loading mask, the live room's game-ready command).
// The scene also carries a prompt (upgrade, network problem, notice permission) and a
// permission notice, and a sign-in step that leads to the lobby.
//
// The scene gives the references below (Bind finds them by name under a root). Without a
// mock manager and without a link, the flow first runs the full reconnect; when that gives
// up, the network prompt offers a reload. A lost link during the flow reloads the scene
// (unless the account signed in elsewhere: then the routines stop). Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Task.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class LoginMgr : public GameBehaviour {
 public:
  static constexpr const char* kLoginScene = "Scenes/login";
  static constexpr const char* kLobbyScene = "main";
  static constexpr float kIconFrameSeconds = 0.04f;
  static constexpr float kStepSeconds = 5.0f;
  static constexpr float kDesignAspect = 0.5625f;
  static constexpr float kPromptFromScale = 0.7f;
  static constexpr float kPromptOverScale = 1.1f;
  static constexpr float kPromptUpSeconds = 0.13f;
  static constexpr float kPromptBackSeconds = 0.17f;
  static constexpr float kBtn1TwoButtonsX = 250.0f;
  static constexpr std::array<float, 4> Rates{0.33f, 0.32f, 0.30f, 0.05f};

  static LoginMgr* Ins();

  // From the scene.
  engine::Ref<engine::CanvasImage> Progress;
  engine::Ref<engine::CanvasText> Tip;
  std::vector<std::shared_ptr<const engine::Sprite>> Sprs;
  engine::Ref<engine::CanvasImage> Icon;
  engine::Ref<engine::GameObject> PromptPanel;
  engine::Ref<engine::GameObject> PremissionTips;
  float canUpgradeWait = 0.0f;  // a scene setting nothing reads

  std::int32_t curIconIndex = 0;
  float curTime = 0.0f;
  glm::vec3 oldPos{0.0f};
  float sp = 0.0f;
  std::int32_t Step = 1;
  float PreRate = 0.0f;
  bool NeedWait = false;

  // Finds the references under `root`: "Progress", "Tip", "Icon", "PromptPanel",
  // "PremissionTips" (anywhere below it, by name). Call before the component awakes; a
  // component awaking without any of them binds its own object.
  void Bind(engine::GameObject* root);

  // The base scale of the prompt's pop-in: min(1, (width / height) / 0.5625).
  static float PromptBaseScale(float screenWidth, float screenHeight);

  // Buttons.
  void ToUpdate();
  void CancelUpdate();
  void RetryNet();
  void OpenNotice(bool open);
  void SurePremission();
  void ToNextScene();
  void OnAdPermissionCallBack();
  void HidePrompt();
  void ReloadScene();
  void ShowUpgrade();
  void ShowPrompt(std::int32_t type, const std::string& content);
  void ShowPremissionTips();

  engine::Routine IUpdate();
  engine::Routine UpdateProcess();
  engine::Routine IToNextScene();
  engine::Routine ICheckNetwork();
  engine::Routine IShowCanUpgrade();
  engine::Routine IShowOpenNoticeTips();
  engine::Routine ILogin();
  // Adds the battle UI packages that are not loaded, starts the battle HUD and calls back (in
  // the same step when nothing had to load).
  engine::Task<> EnterGame(std::function<void()> callback);

  void OnDisconnectDo();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void PopIn(engine::GameObject* panel);
  void SetLabel(engine::GameObject* panel, const char* child, const std::string& key);

  engine::Connection disconnected_;
};

}  // namespace XGame
