#pragma once
// The lobby's top bar on the lobby root's "Top": gold and gems as short number texts, energy
// as "current/maximum" (the maximum is `lua.tilimax`, read once), the level and the share of
// the current level's experience already earned (`player` table), and three buttons: the
// level details ("ExpItem"), buying energy ("EnergyItem"; at full energy an error toast) and
// the lobby menu ("n4"). It follows the change commands' update events, steps aside while a
// reward fly-in lays its own copy over the screen (unless the lobby force-hides it) and
// shows the player data again after the main-server link reconnects. Dispose ends every
// subscription. Main thread only.
//
// Also UIFormUnKnown, the page of a feature that is not available yet.

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/ui/Component.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class Image;
class TextField;
}  // namespace engine::ui

namespace XGame {

class TopUIControl {
 public:
  explicit TopUIControl(engine::ui::Component* component);
  ~TopUIControl();
  TopUIControl(const TopUIControl&) = delete;
  TopUIControl& operator=(const TopUIControl&) = delete;

  bool ForceHideTop() const { return mForceHideTop; }
  void ForceHideTop(bool value) { mForceHideTop = value; }

  void InitValues();
  void ChangeGem(std::int64_t value);
  void ChangeGold(std::int64_t value);
  void ChangeEnergy(std::int32_t value);
  void ChangeExp(std::int64_t exp, std::int32_t lv);
  void OnReconnected() { InitValues(); }
  void Dispose();

  std::int32_t maxEnergy() const { return mMaxEnergy; }
  // The experience share of `exp` at level `lv` by the `player` table: (exp - the needs of
  // the levels below) / the need of the level (the last row's beyond the table), at most 1;
  // 0 for a need of 0 or without rows.
  static float ExpFill(std::int64_t exp, std::int32_t lv);

 private:
  std::weak_ptr<engine::ui::Component> mCom;
  engine::ui::Ptr<engine::ui::TextField> mGoldText;
  engine::ui::Ptr<engine::ui::TextField> mGemText;
  engine::ui::Ptr<engine::ui::TextField> mEnergyText;
  engine::ui::Ptr<engine::ui::TextField> mLvText;
  engine::ui::Ptr<engine::ui::Image> mExpProgress;
  std::int32_t mMaxEnergy = 0;
  bool mForceHideTop = false;
  std::vector<engine::Connection> mRegisterList;
};

// A feature that is not available yet: showing it toasts "敬请期待".
class UIFormUnKnown : public UIFormBase {
 protected:
  void OnInit() override {}
  void OnShow() override;
  void OnHide() override;
};

}  // namespace XGame
