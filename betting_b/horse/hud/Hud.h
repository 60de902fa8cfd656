#pragma once
// The HUD module of the horse race: the viewer's balance, one row of HUD buttons joined to the
// host app (wallet, rule, quest, ranking and shop pages, clear screen) and to the music
// switch, the quest badge, and the versions shown by a 2 s press on the balance panel.
//
// Page addresses go to the host only when they are http or https URLs; any other is dropped
// with a log line. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/HudParts.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/PageAddress.h"
#include "betting_b/horse/model/Data.h"

namespace betting_b::horse {

class HudModel final : public HudModelBase {
 public:
  HudModel(GameContext& context, Data& data) : HudModelBase(context, data.userProfile) {}
  // Every service of the route table.
  void init() override;
};

class HudView final : public ModViewBase {
 public:
  using SoundInstance = SoundManager* (*)();
  static constexpr float kSpacing = 25;
  static constexpr double kVersionHold = 2;  // seconds

  HudView(GameContext& context, Data& data, SoundInstance sound)
      : context_(context), data_(data), sound_(sound),
        pages_(context, "horse", {data.taskUrl, data.ruleUrl, data.rankingUrl, data.exchangeShopUrl}) {}
  ~HudView() override;

  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  void showRechargeByType(std::int32_t type);

  void onShowRecharge() { showRechargeByType(4); }
  void onShowRule() { pages_.onShowRule(); }
  void onShowQuest() { pages_.onShowQuest(); }
  void onSwitchMusic();
  void onClearScreen() { pages_.onClearScreen(); }
  void onBtnRankClick() { pages_.onBtnRankClick(); }
  void onBtnShopClick() { pages_.onBtnShopClick(); }
  void OnOpenVersionBegin();
  void OnOpenVersionEnd();
  void AddIcons(engine::ui::Node* component);
  void InitIcons(const std::vector<engine::ui::Node*>& list, float startX);
  void showTaskStatus();

  const std::vector<engine::ui::Node*>& leftIcons() const { return leftIcons_; }

 private:
  engine::ui::Node* hud(const char* button) const;
  void onWalletAnswer(const DynValue& answer);
  void checkVersionHold();

  GameContext& context_;
  Data& data_;
  SoundInstance sound_;
  engine::ui::NodePtr _view;
  std::vector<engine::ui::Node*> leftIcons_;
  double timer = 0;
  float _leftStartX = 0;
  std::int32_t _lastTaskCount = -1;
  HudPages pages_;
  Lifetime life_;
};

class Hud final : public ModBase {
 public:
  Hud(GameContext& context, Data& data, HudView::SoundInstance sound);
};

}  // namespace betting_b::horse
