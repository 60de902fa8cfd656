#pragma once
// The in-battle pause screen, opened by the battle HUD manager's pause (clock stopped, music
// halved, effects muted) with the UI volume before the pause (a float). It shows the buffs in
// force (the elixir's icon 26 first) and the squad's chicks with their bond levels, and offers
// continue, quit (after a prompt) and a sound switch. Closing it runs the clock again and
// restores the volumes. No open or close animation. Main thread only.
//
//   UIHelper::ShowWindow<PauseWindow>(GameData::UIVolume());

#include <cstdint>

#include "engine/ui/Widgets.h"
#include "shooter/ui/framework/WindowBase.h"

namespace XGame {

class PauseWindow : public WindowBase {
 public:
  static constexpr std::int32_t BUFF_ITEM_H = 226;
  static constexpr std::int32_t BUFF_ITEM_W = 208;
  static constexpr std::int32_t CHICKEN_ITEM_H = 317;
  static constexpr std::int32_t CHICKEN_ITEM_W = 243;
  // The elixir's buff icon, listed first while the elixir is active.
  static constexpr std::int32_t kElixirIcon = 26;

  engine::ui::Ptr<engine::ui::Component> mBuffPanel;
  engine::ui::Ptr<engine::ui::Component> mChickenPanel;
  float mCurSoundVolume = 0.0f;
  engine::ui::Ptr<engine::ui::Component> mPop1;
  engine::ui::Ptr<engine::ui::Component> mPop2;

  // Leaves the battle for the home scene (the quit prompt's cancel); once per showing.
  void Quit();

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  void ShowBuffs();
  void ShowChicks();
  void ShowBond(engine::ui::Component* card, std::int32_t chickId, int column);
  void OnSound();
  bool mQuitting = false;
};

}  // namespace XGame
