#pragma once
// The carnival edition's ranking: `RankModel` asks the server for the viewer's own score and
// rank each time a round enters its reward phase, and stores the ranking answers the rank
// pop-up asks for (the rows, the own row, the seconds left in the period), raising
// `UPDATE_RANK` on each; `RankView` (`RankViewFullScreen` over "Greedy2") shows the score and
// the rank on the main screen, and a tap on the rank opens the rank pop-up.
//
//   auto rank = std::make_unique<Rank>(ctx, data);   // the module list's "Rank", after "Phase"
//
// Rank and score read numbers or numeric text; "restSeconds" must be an integer. An answer
// that lacks a member stops at it: the members before it stay stored. Main thread only.

#include <memory>
#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"
#include "betting_b/greedy/model/Data.h"

namespace betting_b::greedy {

class RankModel final : public ModModelBase {
 public:
  RankModel(GameContext& context, Data& data) : ModModelBase(context), data_(data) {}
  // The ranking, own-rank and phase services, in that order.
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  void onRanking(const DynValue& answer);

  Data& data_;
};

// The rank text of the main screen: "--" below 1, "100+" above 100.
std::string RankText(std::int32_t rank);

class RankView : public ModViewBase {
 public:
  RankView(GameContext& context, Data& data) : context_(context), data_(data) {}
  void setView(const engine::ui::NodePtr& view) override;
  void update(const std::string& action) override;
  // Opens the rank pop-up of the layout.
  void onShowRank();

 protected:
  virtual bool fullScreen() const { return false; }

 private:
  GameContext& context_;
  Data& data_;
  engine::ui::NodePtr _view;
  Lifetime life_;
};

class RankViewFullScreen final : public RankView {
 public:
  using RankView::RankView;

 protected:
  bool fullScreen() const override { return true; }
};

class Rank final : public ModBase {
 public:
  Rank(GameContext& context, Data& data);
};

}  // namespace betting_b::greedy
