#pragma once
// The floating tip of a family-A game: one short text in the middle of the screen that goes
// away by itself 2 seconds later (on the game's frame timer). Tips are neither queued nor
// merged: each lies over the earlier ones and goes after its own 2 seconds.

#include <any>
#include <string>

#include "betting_a/common/PopupBase.h"

namespace qel::betting_a {

struct TipsState {
  std::string tips;
};

class Tips : public PopupBase<TipsState> {
 public:
  Tips(Game& game, std::string content);
  void HidUI(const std::any& param);

 protected:
  void OnCreate() override;
};

}  // namespace qel::betting_a
