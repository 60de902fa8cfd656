/*
 * Fills the tip's text when the pop-up is created and starts a one-shot timer that hides it again.
 */
#include "betting_a/common/Tips.h"

#include "betting_a/common/Game.h"
#include "betting_a/common/Heartbeat.h"

namespace qel::betting_a {

Tips::Tips(Game& game, std::string content) : PopupBase(game, game.profile().name, "飘字", TipsState{std::move(content)}) {
  PopupOptions o;
  o.type = PopupType::display;
  setOptions(o);
}

void Tips::OnCreate() {
  auto* pane = contentPane();
  if (pane) {
    if (auto text = pane->GetChild<engine::ui::TextField>("n49")) {
      text->SetWordWrap(true);
      text->SetText(content().tips);
    }
  }
  // The timer holds only a weak pointer, so it neither keeps a closed tip alive nor calls into a
  // destroyed one.
  std::weak_ptr<engine::ui::Node> self = weak_from_this();
  game_.heartbeat().Add(2.0f, 1, engine::ui::HandlerKey::Method(this, &Tips::HidUI), [self](const std::any& p) {
    if (auto tip = self.lock()) static_cast<Tips*>(tip.get())->HidUI(p);
  });
}

void Tips::HidUI(const std::any&) { Hide(); }

}  // namespace qel::betting_a
