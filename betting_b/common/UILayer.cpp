/*
 * Opens pop-ups and keeps the list of open ones, measures the screen in design units and counts
 * nested locks. A pop-up opened through `UILayer` goes to the current `UIPopupLayer`, which
 * updates, shows and lists it; the close callback takes it off again. Nothing can be opened before
 * `init`, and each `init` starts with a new, empty list.
 */
#include "betting_b/common/UILayer.h"

#include <cmath>
#include <exception>

#include "engine/ui/Root.h"

namespace betting_b {

namespace ui = engine::ui;

UIPopupLayer::UIPopupLayer(GameContext& ctx) : ctx_(ctx) { ui::Toolkit::config().bringWindowToFrontOnClick = false; }

PopupPtr UIPopupLayer::popup(PopupPtr tempPopup, std::optional<PopupArgs> args) {
  if (!tempPopup) return nullptr;
  if (!tempPopup->hasLoaded() || tempPopup->window().isDisposed()) {
    ctx_.log("[UIPopupLayer] " + tempPopup->popupName() + " is not built or is destroyed: not opened", engine::LogType::Error);
    tempPopup->dispose();
    return nullptr;
  }
  try {
    tempPopup->update(std::move(args));
  } catch (const std::exception& e) {
    ctx_.log("[UIPopupLayer] " + tempPopup->popupName() + " is not opened: " + e.what(), engine::LogType::Error);
    tempPopup->dispose();
    return nullptr;
  }
  tempPopup->show();
  // A pop-up may outlive this layer, which `init` replaces; the expired token then keeps the
  // callback from using a dead `this`.
  tempPopup->onCloseDefault([this, alive = std::weak_ptr<int>(alive_)](IPopup& closed) {
    if (!alive.expired()) onPopupClosed(closed);
  });
  popups_.push_back(tempPopup);
  return tempPopup;
}

void UIPopupLayer::clear() {
  closeAll();
  clean();
}

void UIPopupLayer::closeAll() {
  // Hiding can lead back to `onPopupClosed`, which erases from `popups_`; the copy keeps the loop
  // valid.
  const std::vector<PopupPtr> open = popups_;
  for (const PopupPtr& p : open) p->hide();
  popups_.clear();
}

void UIPopupLayer::clean() {
  popups_.clear();
  isLock_ = false;
}

void UIPopupLayer::onPopupClosed(IPopup& popup) {
  for (auto it = popups_.begin(); it != popups_.end(); ++it) {
    if (it->get() == &popup) {
      popups_.erase(it);
      break;
    }
  }
  if (popups_.empty()) clean();
}

void UIPopupLayer::onClickClose() {
  if (!isLock_) closeCurrent();
}

void UIPopupLayer::closeCurrent() {
  if (popups_.empty() || !popups_.back()->closeWhenClickOutside()) return;
  // Taken off the list before it is hidden, so the close callback finds nothing to erase; `top`
  // keeps the pop-up alive meanwhile.
  PopupPtr top = popups_.back();
  popups_.pop_back();
  top->hide();
}

UILayer::UILayer(GameContext& ctx) : ctx_(ctx) {}

UILayer::~UILayer() = default;

int UILayer::ActualSize(int pixels, float scaleFactor) {
  // 1000 pixels at a factor of 1.5 give 666.67, rounded up to 667.
  return static_cast<int>(std::ceil(static_cast<float>(pixels) / scaleFactor));
}

void UILayer::setActualSize(int width, int height) {
  actualWidth_ = width;
  actualHeight_ = height;
}

void UILayer::computeActualSize() {
  const float factor = ui::Root::contentScaleFactor();
  ui::Stage& stage = ui::Stage::Instance();
  actualWidth_ = ActualSize(stage.width(), factor);
  actualHeight_ = ActualSize(stage.height(), factor);
  ui::Root::Instance()->SetXY(0, 0);
}

void UILayer::init() {
  inited_ = true;
  computeActualSize();
  popupLayer_ = std::make_unique<UIPopupLayer>(ctx_);
  lockScreen(false);
}

void UILayer::resizeWin() { computeActualSize(); }

PopupPtr UILayer::popup(PopupPtr popup, std::optional<PopupArgs> args) {
  if (!popupLayer_) {
    ctx_.log("[UILayer] popup before init", engine::LogType::Error);
    return nullptr;
  }
  return popupLayer_->popup(std::move(popup), std::move(args));
}

void UILayer::clearAllPopUp() {
  ctx_.log("[UILayer]clearAllPopUp");
  if (popupLayer_) popupLayer_->clear();
}

// A screen lock counts as a UI lock too. After two locks, one unlock leaves the count at 1 and the
// indicator showing; an unlock with none open is ignored, so the count never goes below 0.
void UILayer::lockScreen(bool isLock) {
  lockUI(isLock);
  if (isLock) {
    ++lockScreen_;
  } else if (lockScreen_ > 0) {
    --lockScreen_;
  }
  ui::Root* root = ui::Root::Instance();
  if (lockScreen_ > 0) {
    root->ShowModalWait();
  } else {
    root->CloseModalWait();
  }
}

void UILayer::lockUI(bool isLock) {
  if (isLock) {
    ++lockUI_;
  } else if (lockUI_ > 0) {
    --lockUI_;
  }
}

}  // namespace betting_b
