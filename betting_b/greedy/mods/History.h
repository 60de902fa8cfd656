#pragma once
// The History module of the greedy wheel: the recent winning cells (`Data.history`). The
// standard edition shows the last result on the history button and lists the results with
// their multipliers in a pop-up; the carnival edition shows them in a strip, newest first.
// Neither redraws in phase 2, so a result shows once the wheel has stopped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/BasePopup.h"
#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/greedy/model/Data.h"
#include "engine/core/Numbers.h"
#include "engine/ui/List.h"
#include "engine/ui/Widgets.h"

namespace betting_b::greedy {

class HistoryModel final : public ModModelBase {
 public:
  using ModModelBase::ModModelBase;
  void init() override;
};

class HistoryView : public ModViewBase {
 public:
  HistoryView(GameContext& context, Data& data) : context_(context), data_(data) {}
  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  // The tap on the history button (the standard edition; nothing in the carnival one).
  void onShowHistory();

  engine::ui::Loader* img_icon() const { return img_icon_.lock().get(); }
  engine::ui::List* list() const { return list_.lock().get(); }

 protected:
  virtual bool fullScreen() const { return false; }

 private:
  void RenderListHistoryItem(int index, engine::ui::Node* item);

  GameContext& context_;
  Data& data_;
  engine::ui::NodePtr _view;
  std::weak_ptr<engine::ui::Node> button_;
  std::weak_ptr<engine::ui::Loader> img_icon_;
  std::weak_ptr<engine::ui::List> list_;
  engine::RowLimit rows_{"history strip"};
  Lifetime life_;
};

class HistoryViewFullScreen final : public HistoryView {
 public:
  using HistoryView::HistoryView;

 protected:
  bool fullScreen() const override { return true; }
};

// The standard edition's list of results: "Popup_history" of "Greedy".
class HistoryPopup final : public BasePopup {
 public:
  HistoryPopup(GameContext& context, Data& data);
  void onItemfunc(int index, engine::ui::Node* item);
  void onBtnCloseClick() { hide(); }

  const std::vector<std::int32_t>& items() const { return items_; }

 protected:
  void onUpdate(const std::optional<PopupArgs>& args) override;

 private:
  Data& data_;
  engine::ui::List* _list = nullptr;
  std::vector<std::int32_t> items_;
  engine::RowLimit rows_{"history list"};
};

class History final : public ModBase {
 public:
  History(GameContext& context, Data& data);
};

}  // namespace betting_b::greedy
