/*
 * Fills the rules pop-up from the locale texts whenever the base class updates it, and wires its
 * close button to hide().
 */
#include "betting_b/horse/hud/RulePopup.h"

#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/UiBinding.h"

namespace betting_b::horse {

namespace ui = engine::ui;

// The base update runs first, then the content is looked up; without a view nothing more happens,
// and a child the layout lacks is skipped on its own.
void RulePopup::onUpdate(const std::optional<PopupArgs>& args) {
  BasePopup::onUpdate(args);
  ui::Component* content = view();
  if (!content) return;
  content->SetOpaque(false);
  if (auto close = content->GetChild("n6")) close->onClick().Add([this] { onClickClose(); });
  if (auto title = content->GetChild<ui::TextField>("n7")) title->SetText(context().locale().getString("horse_rule_icon"));
  if (auto* text = FieldPath<ui::TextField>(content, {"n8", "n8"})) text->SetText(context().locale().getString("horse_rule_text"));
}

}  // namespace betting_b::horse
