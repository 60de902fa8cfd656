#pragma once
// The shooter's designed buttons with a common behaviour: the click sound, an enabled and a
// disabled look (with a countdown or a disabled title), a red dot, a price, an ad mark. The
// UI outlines' button components are bound to these classes (BindCommonButtons), so every
// such button built from a design behaves this way; screens set the click action.
//
//   auto* buy = window->contentPane()->GetChild<XGame::CommonButton>("BuyBtn").get();
//   buy->SetOnclickCallBack([this] { Buy(); });
//   buy->SetEnable(false, true);   // disabled look; a tap answers with "Error"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Widgets.h"

namespace XGame {

class CommonButton : public engine::ui::Button {
 public:
  void SetOnclickCallBack(std::function<void()> call) { mOnclickListener = std::move(call); }
  // Takes touches when enable or canTouch; the look follows enable; the disabled look shows
  // the countdown or the disabled title (SetDisalbelTypeText).
  void SetEnable(bool enable, bool canTouch);
  // True: the disabled look shows "disTitle" instead of the countdown (from the next
  // SetEnable).
  void SetDisalbelTypeText(bool flag) { mDisTypeRemaining = !flag; }
  void SetDotVisible(bool v);
  void SetTime(const std::string& timeStr);
  void SetTimeColor(engine::ui::Color colour);

  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::shared_ptr<engine::ui::TextField> mTimeText;
  engine::ui::Controller* mStateControler = nullptr;
  engine::ui::Controller* mDotControler = nullptr;
  std::shared_ptr<engine::ui::TextField> mText;
  std::shared_ptr<engine::ui::TextField> mDisableText;
  std::function<void()> mOnclickListener;
  bool mDisTypeRemaining = true;

 private:
  void OnClick();
};

class CostButton : public engine::ui::Button {
 public:
  void SetOnclickCallBack(std::function<void()> call) { mOnclickListener = std::move(call); }
  std::int32_t CostValue() const { return mCost; }
  void CostValue(std::int32_t value);
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::shared_ptr<engine::ui::TextField> mCostValue;
  std::int32_t mCost = 0;
  std::function<void()> mOnclickListener;
};

class ReturnButton : public engine::ui::Button {
 public:
  void SetOnclickCallBack(std::function<void()> call) { mOnclickListener = std::move(call); }
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;

  std::function<void()> mOnclickListener;
};

// Plays "Button_off" beside its other click handlers; its owner does the closing.
class CloseButton : public engine::ui::Button {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
};

// Hides its ad mark "n2" when it is built during the ad-free privilege.
class AdButton : public engine::ui::Button {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
};

// Binds the button components of the shipped "Common" outline to these classes.
void BindCommonButtons();

}  // namespace XGame
