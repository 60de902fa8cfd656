#pragma once
// Small pieces of the horse race's screen: the History module (the history button and its
// pop-up of the last winners with their odds) and the Background module; the rules pop-up is
// in RulePopup.h, the server-shutdown notice is the family's SysNotice. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/common/SysNotice.h"
#include "betting_b/horse/model/Data.h"
#include "betting_b/horse/model/LocalConfigModel.h"
#include "engine/ui/List.h"

namespace betting_b::horse {

class HistoryModel final : public ModModelBase {
 public:
  using ModModelBase::ModModelBase;
  void init() override;
};

class HistoryView final : public ModViewBase {
 public:
  HistoryView(GameContext& context, Data& data, const LocalConfigModel& config)
      : context_(context), data_(data), config_(config) {}
  void setView(const engine::ui::NodePtr& view) override;
  // The history button is enabled in every phase but the reward phase.
  void update(const std::string& action) override;
  // Opens the history pop-up in the bet phase; nothing in the others.
  void onShowHistory();

 private:
  GameContext& context_;
  Data& data_;
  const LocalConfigModel& config_;
  engine::ui::NodePtr _view;
  Lifetime life_;
};

// "Popup_history" of "wheel": the last winners, each with the odds of its score's band.
class HistoryPopup final : public BasePopup {
 public:
  HistoryPopup(GameContext& context, const Data& data, const LocalConfigModel& config);
  void onItemfunc(int index, engine::ui::Node* item);
  const std::vector<DynValue>& items() const { return items_; }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  const Data& data_;
  const LocalConfigModel& config_;
  engine::ui::List* _list = nullptr;
  std::vector<DynValue> items_;
};

class History final : public ModBase {
 public:
  History(GameContext& context, Data& data, const LocalConfigModel& config);
};

class BackgroundView final : public ModViewBase {
 public:
  void setView(const engine::ui::NodePtr& view) override { _view = view; }

 private:
  engine::ui::NodePtr _view;
};

class Background final : public ModBase {
 public:
  Background() { setView(std::make_unique<BackgroundView>()); }
};

}  // namespace betting_b::horse
