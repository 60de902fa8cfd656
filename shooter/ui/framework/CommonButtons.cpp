/*
 * Fetches a designed button's named children and controllers once, as it is built, and puts the
 * click sound in front of the action a screen sets. The setters then write through those stored
 * pointers and skip a part the design lacks. BindCommonButtons ties the classes to their component
 * addresses, which is how a design comes to build them.
 */
#include "shooter/ui/framework/CommonButtons.h"

#include "engine/ui/Component.h"
#include "engine/ui/Package.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

void CommonButton::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  mDisTypeRemaining = true;
  mTimeText = GetChild<ui::TextField>("remainingTime");
  mStateControler = GetController("state");
  mDotControler = GetController("dot");
  mText = GetChild<ui::TextField>("title");
  mDisableText = GetChild<ui::TextField>("disTitle");
  onClick().Set([this] { OnClick(); });
}

void CommonButton::OnClick() {
  // Page 1 is the disabled look. A tap gets here on that page after SetEnable(false, true), which
  // leaves the button touchable: it sounds "Error" and the screen's action does not run.
  if (mStateControler && mStateControler->selectedIndex() == 1) {
    SoundHelper::PlaySound("Error");
    return;
  }
  SoundHelper::PlaySound("Button_on");
  if (mOnclickListener) mOnclickListener();
}

void CommonButton::SetEnable(bool enable, bool canTouch) {
  SetTouchable(enable || canTouch);
  if (mStateControler) mStateControler->SetSelectedIndex(enable ? 0 : 1);
  // One label is shown and the other hidden, whatever enable is; mDisTypeRemaining alone picks
  // which.
  if (mTimeText) mTimeText->SetVisible(mDisTypeRemaining);
  if (mDisableText) mDisableText->SetVisible(!mDisTypeRemaining);
}

void CommonButton::SetDotVisible(bool v) {
  if (mDotControler) mDotControler->SetSelectedIndex(v ? 1 : 0);
}

void CommonButton::SetTime(const std::string& timeStr) {
  if (mTimeText) mTimeText->SetText(timeStr);
}

void CommonButton::SetTimeColor(ui::Color colour) {
  if (mTimeText) mTimeText->SetColor(colour);
}

void CostButton::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  mCostValue = GetChild<ui::TextField>("costValue");
  onClick().Set([this] {
    SoundHelper::PlaySound("Button_on");
    if (mOnclickListener) mOnclickListener();
  });
}

void CostButton::CostValue(std::int32_t value) {
  // Kept even when the design has no "costValue" field, so the getter still answers with it.
  mCost = value;
  if (mCostValue) mCostValue->SetText(std::to_string(value));
}

void ReturnButton::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  onClick().Set([this] {
    SoundHelper::PlaySound("Button_off");
    if (mOnclickListener) mOnclickListener();
  });
}

void CloseButton::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  // Added under its own key, not Set, so the handler that does the closing can stand beside it.
  onClick().Add({this, "close sound"}, [] { SoundHelper::PlaySound("Button_off"); });
}

void AdButton::ConstructFromDesign(const ui::ItemDesign& design) {
  Button::ConstructFromDesign(design);
  // The privilege is read once, at construction; a button already built keeps its mark when the
  // privilege changes later.
  if (!UiNeighbours::skipAd()) return;
  if (auto mark = GetChild("n2")) mark->SetVisible(false);
}

void BindCommonButtons() {
  ui::ObjectFactory::SetExtension<CommonButton>("ui://Common/CommonButton");
  ui::ObjectFactory::SetExtension<CostButton>("ui://Common/CostButton");
  ui::ObjectFactory::SetExtension<ReturnButton>("ui://Common/ReturnButton");
  ui::ObjectFactory::SetExtension<CloseButton>("ui://Common/CloseButton");
  ui::ObjectFactory::SetExtension<AdButton>("ui://Common/AdButton");
}

}  // namespace XGame
