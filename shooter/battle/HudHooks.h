#pragma once
// What battle code calls in the battle HUD above it. The HUD registers itself at start-up
// (HudHooks::Set); until then, and after it is gone, the do-nothing default answers: the HUD
// runs on the UI toolkit and nothing is shown or counted. Main thread only.

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
namespace ui {
class Component;
}
}  // namespace engine

namespace XGame {

class Enemy;
class PropRole;
class XChickTargetControl;

class IBattleHud {
 public:
  virtual ~IBattleHud() = default;
  // The HUD runs on the UI toolkit (no world-space "Canvas" is made for it).
  virtual bool HasFUI() const { return true; }
  // Once per frame of a battle session: the gift-buff head list's timers.
  virtual void UpdateBuffTime() {}
  // A revive was used in this battle.
  virtual void AddRebirthTime() {}
  // The overhead label of a viewer's pickup shows that viewer (none for 0).
  virtual void SetPlayer(engine::GameObject* /*label*/, std::int32_t /*playerId*/) {}
  // The HUD flags a new captain's guide for this battle.
  virtual bool LeaderGuide() const { return false; }
  // The texts of a component the battle made from a package, in the player's language.
  virtual void SetLanguage(engine::ui::Component* /*root*/) {}
  // The first guide tip of the first battle (the joystick's guide is gone).
  virtual void ShowFirstGuideTip() {}
  // An enemy joined or left the scene controller's list of living enemies (the HUD's
  // edge markers follow the list).
  virtual void EnemyListed(Enemy* /*enemy*/) {}
  virtual void EnemyUnlisted(Enemy* /*enemy*/) {}
  // The live room's viewer counts changed (the frame models ask every frame).
  virtual void UpdatePlayerNum() {}
  // The live-room world is released: the HUD drops its listeners.
  virtual void ClearListeners() {}
  // The off-screen marker of a shown cage on the streamer's client; none without a HUD.
  virtual std::shared_ptr<XChickTargetControl> GetOneChickTarget(PropRole* /*cage*/) { return nullptr; }
};

class HudHooks {
 public:
  static IBattleHud& Hud();
  // Registers the HUD; null returns to the default.
  static void Set(IBattleHud* hud);
};

}  // namespace XGame
