#pragma once
// The top strip of the battle HUD: the squad's level and experience bar, the level title with
// its boss marker, the battle gold, the enemies left, the wave progress and countdowns of the
// wave modes, the time bonus of the time-limited mode, the special-skill indicator and the
// guide chapter's one-time tip. The HUD manager builds one per level start and forwards the
// battle's events; the bar also updates itself once per frame of the UI stage. Numbers shown
// every frame are formatted only when the number changes. Main thread only.
//
//   auto bar = std::make_unique<BattleTopUIControl>(hud);   // refreshes at once
//   bar->RefreshRound();                                      // a wave changed
//   bar->Dispose();                                           // before the HUD goes

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/ConfigTypes.h"

namespace XGame {

class BattleTopUIControl {
 public:
  static constexpr const char* kGuideTips = "BattleNewGuideTipsUI";

  // Binds the bar on the HUD "BattleMainUI" for the game mode of the HUD manager.
  explicit BattleTopUIControl(engine::ui::Component* hud);
  ~BattleTopUIControl();
  BattleTopUIControl(const BattleTopUIControl&) = delete;
  BattleTopUIControl& operator=(const BattleTopUIControl&) = delete;

  void RefreshExp();
  void RefreshLv();
  void RefreshGold();
  // The time bonus: "+n" above 0, else the number.
  void ShowAddTime(std::int32_t time);
  void InitEnemyRemainig();
  void ChangeEnemyRemainig();
  void RefreshRound();
  void RefreshRoundEnd();
  // 0 keeps the current mode, 1 counts waves, 2 counts seconds.
  void CheckShowSpecialSkill(std::int32_t type);
  void Update();
  // Stops the per-frame update and clears the toasts.
  void Dispose();

  engine::ui::Component* mCom = nullptr;
  engine::ui::Ptr<engine::ui::ProgressBar> mProgress;
  engine::ui::Ptr<engine::ui::TextField> mLvText;
  engine::ui::Ptr<engine::ui::TextField> mTeamLvText;
  engine::ui::Ptr<engine::ui::TextField> mGoldText;
  engine::ui::Controller* mIsBoss = nullptr;
  engine::ui::Ptr<engine::ui::TextField> mEnergyNumText;
  engine::ui::Controller* mHasEnemy = nullptr;
  std::int32_t mMaxLv = 0;
  engine::ui::Ptr<engine::ui::List> mRoundProgressList;
  std::optional<std::vector<engine::ui::Controller*>> mRoundProgressState;
  engine::ui::Ptr<engine::ui::TextField> mRoundEnergyNumText;
  engine::ui::Ptr<engine::ui::TextField> mRemainingTime;
  engine::ui::Ptr<engine::ui::MovieClip> mTimeAlertBorderAnim;
  engine::ui::Transition* mActiveModeAddTimeAnim = nullptr;
  engine::ui::Ptr<engine::ui::TextField> mActiveModeAddTimeText;
  engine::ui::Ptr<engine::ui::Component> mSpecial;
  engine::ui::Ptr<engine::ui::TextField> mSpecialSkillText;
  std::shared_ptr<const Config::level_config_Record> mRecord;
  engine::ui::Ptr<engine::ui::Component> mNewGuideTips;
  bool mSpecialSkillIsTimeMode = false;

 private:
  std::int32_t Mode() const;
  // The seconds to the next wave as the countdowns read them: a value that is not a number
  // or below 0 is logged once per bar and read as 0.
  float NextWaveSeconds(float raw);
  void SetEnemyText(engine::ui::TextField& text, std::int32_t count);
  void SetSpecialTitle(const std::string& key, float duration);

  bool disposed_ = false;
  bool badWaveTimeLogged_ = false;
  // The numbers last put on screen, so a text is formatted only when its number changes.
  std::optional<std::int32_t> shownRoundTips_;
  std::optional<std::int32_t> shownRemainingTime_;
  std::optional<std::int32_t> shownEnemies_;
  std::string shownSpecialTitle_;
};

}  // namespace XGame
