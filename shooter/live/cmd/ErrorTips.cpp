/*
 * Builds the text for an error code or a lost link and shows it through one shared helper.
 * NetErrorTipIsOn is set before a network tip appears and cleared by its button.
 */
#include "shooter/live/cmd/ErrorTips.h"

#include <string>

#include "shooter/live/LiveHooks.h"

namespace XGame {
namespace {

// One button, no close button; the button leaves the game (clearing the network flag first).
void ShowNetworkAwareTip(const std::string& text, bool network) {
  LiveHooks::Ui().ShowTips(
      text, TipsType::OneBtn,
      [network] {
        if (network) LiveHooks::Room().SetNetErrorTipIsOn(false);
        LiveHooks::Ui().BackGameLauncher();
      },
      nullptr, true);
}

}  // namespace

void ShowErrorTip(std::int32_t code) {
  const XErrorCode::Tip* tip = XErrorCode::TipOf(code);
  if (tip == nullptr) return;
  const bool network = code == XErrorCode::Code_Net;
  if (network) {
    // Only the network code is held back; other codes show their tip each time.
    if (LiveHooks::Room().NetErrorTipIsOn()) return;
    LiveHooks::Room().SetNetErrorTipIsOn(true);
  }
  std::string text = LiveHooks::Ui().GetString(tip->key);
  // A code of 5 would add "(5)" to the text.
  if (tip->appendCode) text += "(" + std::to_string(code) + ")";
  ShowNetworkAwareTip(text, network);
}

void ShowLostConnectionTip() {
  // Set without a check, so this tip appears even while another network tip is up.
  LiveHooks::Room().SetNetErrorTipIsOn(true);
  ShowNetworkAwareTip(LiveHooks::Ui().GetString("dating_pub_tip_29"), true);
}

}  // namespace XGame
