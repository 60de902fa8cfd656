#pragma once
// The HUD module of the greedy wheel: the viewer's balance and the HUD bar's buttons, joined
// to the host app (wallet, rule, quest, ranking and shop pages, clear screen) and to the
// music switch. The standard edition lays its buttons out in two rows from their designed
// anchors and shows the quest badge; the carnival edition's views have the balance, the
// recharge, rule and music buttons only (its rule pop-up opens through `openRulePopup`).
//
// Page addresses go to the host only when they are http or https URLs; any other is dropped
// with a log line. Each answer handler is made once per button and reused. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/HudParts.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/PageAddress.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class HudModel final : public HudModelBase {
 public:
  HudModel(GameContext& context, Data& data) : HudModelBase(context, data.userProfile), data_(data) {}
  // Every service of the edition's route table.
  void init() override;

 private:
  Data& data_;
};

class HudView : public ModViewBase {
 public:
  using SoundInstance = SoundManager* (*)();
  HudView(GameContext& context, Data& data, SoundInstance sound, bool fullScreen = false);

  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  void showRechargeByType(std::int32_t type);

  void onShowRecharge();
  void onShowRule();
  void onShowQuest() { pages_.onShowQuest(); }
  void onSwitchMusic();
  void onClearScreen() { pages_.onClearScreen(); }
  void onBtnRankClick() { pages_.onBtnRankClick(); }
  void onBtnShopClick() { pages_.onBtnShopClick(); }
  void AddIcons(engine::ui::Node* component, bool isLeft);
  void InitIcons(const std::vector<engine::ui::Node*>& list, float startX, bool isLeft);
  void showTaskStatus();

  // The carnival edition's rule pop-up (empty: the rule button only logs).
  std::function<void(bool fullScreen)> openRulePopup;

  const std::vector<engine::ui::Node*>& leftIcons() const { return leftIcons_; }
  const std::vector<engine::ui::Node*>& rightIcons() const { return rightIcons_; }

 private:
  bool carnival() const { return data_.edition().carnival; }
  engine::ui::Node* hud(const char* button) const;
  void onWalletAnswer(const DynValue& answer);
  void showMusicState();

  GameContext& context_;
  Data& data_;
  SoundInstance sound_;
  bool fullScreen_;
  engine::ui::NodePtr _view;
  std::vector<engine::ui::Node*> leftIcons_;
  std::vector<engine::ui::Node*> rightIcons_;
  float _leftStartX = 0;
  float _rightStartX = 0;
  std::int32_t _lastTaskCount = -1;
  HudPages pages_;
  Lifetime life_;
};

class HudViewFullScreen final : public HudView {
 public:
  HudViewFullScreen(GameContext& context, Data& data, SoundInstance sound) : HudView(context, data, sound, true) {}
};

class Hud final : public ModBase {
 public:
  Hud(GameContext& context, Data& data, HudView::SoundInstance sound);
};

}  // namespace betting_b::greedy
