#pragma once
// The viewer's reward pop-up ("Popup_zhongjiang", shown over the table): the amount the viewer
// won this round. When its animation has played it asks for the win sound and has the HUD show
// the balance again.

#include <any>

#include "betting_a/common/PopupBase.h"
#include "betting_a/common/Records.h"

namespace qel::betting_a {

class MyRewardPop : public PopupBase<PhaseData> {
 public:
  MyRewardPop(Game& game, PhaseData payload);
  void HidUI(const std::any&) { Hide(); }

 protected:
  void OnCreate() override;
};

}  // namespace qel::betting_a
