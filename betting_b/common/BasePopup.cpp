/*
 * Runs a pop-up window from building its content to releasing its callbacks. The load and the
 * request for an update may finish in either order, and whichever comes second applies the update:
 * sizes, background, the subclass's onUpdate and the blank area's handler. Leaving the root
 * arrives at the hide notification, which either runs the close callbacks or opens the next entry
 * of the chain. Closing for good sets a flag before hiding, so that the notification can tell it
 * from a mere hide.
 */
#include "betting_b/common/BasePopup.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "betting_b/common/UILayer.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"

namespace betting_b {

namespace ui = engine::ui;

namespace {

ui::Color Black(float alpha) {
  // Clamping first keeps the product within 0 to 255, since converting an out-of-range float to an
  // 8-bit integer is undefined. Adding 0.5 rounds to the nearest: alpha 0.5 gives 127.5 + 0.5 =
  // 128.
  return ui::Color(0, 0, 0, static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f));
}

}  // namespace

// Without a uiPackage the fallback reads the member resGroup_, as the parameter has been moved
// from by then; this needs resGroup_ to be declared before uiPackage_.
BasePopup::BasePopup(GameContext& ctx, std::string resGroup, std::string uiItemName, float backgroundAlpha,
                     bool requestFull, std::optional<std::string> uiPackage)
    : ctx_(ctx),
      resGroup_(std::move(resGroup)),
      uiItemName_(std::move(uiItemName)),
      requestFull_(requestFull),
      uiPackage_(uiPackage ? std::move(*uiPackage) : resGroup_),
      backgroundAlpha_(backgroundAlpha) {
  // No update can be pending yet, so the tryUpdate inside create returns early and onUpdate is not
  // called before the subclass is constructed.
  create();
}

BasePopup::BasePopup(GameContext& ctx, ui::Ptr<ui::Component> content, float backgroundAlpha, bool requestFull)
    : ctx_(ctx), requestFull_(requestFull), backgroundAlpha_(backgroundAlpha) {
  SetContentPane(std::move(content));
  loaded_ = true;
  tryUpdate();
}

BasePopup::~BasePopup() = default;

std::string BasePopup::popupName() const { return uiPackage_ + "/" + uiItemName_; }

void BasePopup::create() {
  // An empty package or item name skips the build but still counts as loaded, giving a pop-up
  // without content. A failed build returns with loaded_ false, so updates stay pending.
  if (!uiPackage_.empty() && !uiItemName_.empty()) {
    ui::Ptr<ui::Component> content;
    try {
      content = ui::Component::Cast<ui::Component>(ui::Package::CreateObject(uiPackage_, uiItemName_));
    } catch (const std::exception& e) {
      ctx_.log("[BasePopup] " + popupName() + ": " + e.what(), engine::LogType::Error);
      return;
    }
    if (!content) {
      ctx_.log("[BasePopup] " + popupName() + ": the UI packages have no such item", engine::LogType::Error);
      return;
    }
    SetContentPane(std::move(content));
  }
  loaded_ = true;
  tryUpdate();
}

void BasePopup::update(std::optional<PopupArgs> args) {
  // Set on every call, loaded or not: it marks an update as pending. A second call before the load
  // replaces the arguments, and only the latest are applied.
  updateCalledBeforeLoaded_ = true;
  updateArgs_ = std::move(args);
  tryUpdate();
}

void BasePopup::tryUpdate() {
  if (!updateCalledBeforeLoaded_ || !loaded_ || isDisposed()) return;
  // The request is taken out and cleared before it is applied, so an update called from within
  // onUpdate starts its own pass and is not wiped when this one ends.
  std::optional<PopupArgs> args = std::move(updateArgs_);
  updateArgs_.reset();
  updateCalledBeforeLoaded_ = false;
  applyUpdate(args);
}

void BasePopup::applyUpdate(const std::optional<PopupArgs>& args) {
  const UILayer& layer = ctx_.uiLayer();
  const auto fullWidth = static_cast<float>(layer.ACTUAL_WIDTH());
  const auto fullHeight = static_cast<float>(layer.ACTUAL_HEIGHT());
  if (requestFull_) SetSize(fullWidth, fullHeight);
  Center();
  ui::Component* content = view();
  if (content) {
    if (requestFull_) content->SetSize(fullWidth, fullHeight);
    // Relative to the window: one 1000 wide with content 600 wide puts the content at x = 200.
    content->SetXY((width() - content->width()) * 0.5f, (height() - content->height()) * 0.5f);
  }
  showBackground();
  onUpdate(args);
  // onUpdate may dispose of the pop-up, and the content must not be touched after that.
  if (isDisposed()) return;

  if (content) {
    ui::NodePtr blank = content->GetChild("kongbai");
    closeText_ = blank;
    if (!blank) return;
  } else if (closeText_.expired()) {
    return;
  }
  ctx_.log("[BasePopup] 有点击空白处关闭");
  if (auto blank = closeText_.lock()) blank->onClick().Add({this, "kongbai"}, [this] { onCloseTextClicked(); });
}

void BasePopup::showBackground() {
  const UILayer& layer = ctx_.uiLayer();
  const auto fullWidth = static_cast<float>(layer.ACTUAL_WIDTH());
  const auto fullHeight = static_cast<float>(layer.ACTUAL_HEIGHT());
  if (!graph_) {
    graph_ = std::make_shared<ui::Graph>();
    graph_->DrawRect(fullWidth, fullHeight, 1, ui::Color::Black(), Black(backgroundAlpha_));
  }
  if (!graphComp_) {
    graphComp_ = std::make_shared<ui::Component>();
    graphComp_->SetName("background");
    graphComp_->SetSize(graph_->width(), graph_->height());
    graphComp_->AddChild(graph_);
    graph_->AddRelation(graphComp_.get(), ui::RelationType::Size);
  }
  graphComp_->SetSize(fullWidth, fullHeight);
  // Index 0 keeps the background beneath the content. Adding it on each update also brings it back
  // after hideBackground has taken it out.
  AddChildAt(graphComp_, 0);
  graphComp_->SetXY((width() - graphComp_->width()) * 0.5f, (height() - graphComp_->height()) * 0.5f);
  graphComp_->AddRelation(this, ui::RelationType::Center);
  graphComp_->onClick().Add(backgroundKey(), [this] { onBackgroudClose(); });
}

void BasePopup::onUpdate(const std::optional<PopupArgs>&) {}

void BasePopup::show() {
  if (isDisposed()) return;
  Show();
}

void BasePopup::hide() {
  if (isDisposed()) return;
  // Leaving the root may drop the last other reference; this one keeps the object alive until
  // Dispose has returned. It requires the pop-up to be owned by a shared_ptr.
  auto keep = shared_from_this();
  // Must precede Hide, whose notification reads the flag in onRemoved to drop the chain instead of
  // opening its next entry.
  destroying_ = true;
  Hide();
  Dispose();
}

void BasePopup::dispose() {
  if (isDisposed()) return;
  auto keep = shared_from_this();
  destroying_ = true;
  HideImmediately();  // a shown pop-up leaves the root first, so that it is released
  Dispose();
}

void BasePopup::onBackgroudClose() {
  // The toolkit's Hide, not this class's hide: the window survives, so its chain can go on.
  if (closeWhenClickOutside()) Hide();
}

void BasePopup::onCloseTextClicked() {
  if (closeWhenClickOutside()) Hide();
}

void BasePopup::onClose(std::function<void()> callback) {
  if (callback) closeCallbacks_.push_back(std::move(callback));
}

PopupPtr BasePopup::chain(std::string identity, PopupArgs& args) {
  // Changes the caller's list too: "A" with {1} becomes {"A", 1}, and the chain stores a copy of
  // that.
  args.insert(args.begin(), PopupArg(std::move(identity)));
  popupChain_.push_back(args);
  return std::dynamic_pointer_cast<IPopup>(shared_from_this());
}

void BasePopup::setBackgrooundAlpha(float alpha) {
  if (!graph_) return;
  const UILayer& layer = ctx_.uiLayer();
  graph_->Clear();
  graph_->DrawRect(static_cast<float>(layer.ACTUAL_WIDTH()), static_cast<float>(layer.ACTUAL_HEIGHT()), 1,
                   ui::Color::Black(), Black(alpha));
}

void BasePopup::hideBackground() {
  if (!graphComp_) return;
  RemoveChild(graphComp_.get());
  graphComp_->onClick().Remove(backgroundKey());
}

void BasePopup::OnHide() {
  Window::OnHide();
  onRemoved();
}

void BasePopup::onRemoved() {
  auto keep = shared_from_this();
  if (popupChain_.empty()) {
    releaseCloseCallbacks();
    return;
  }
  if (destroying_) {
    ctx_.log("[BasePopup] " + popupName() + ": closed for good, its chain of " + std::to_string(popupChain_.size()) +
             " is dropped");
    popupChain_.clear();
    releaseCloseCallbacks();
    return;
  }
  onChainClose();
}

void BasePopup::releaseCloseCallbacks() {
  auto run = [this](const std::function<void()>& callback) {
    try {
      callback();
    } catch (const std::exception& e) {
      ctx_.log("[BasePopup] " + popupName() + ": a close callback failed: " + e.what(), engine::LogType::Error);
    }
  };
  if (defaultCloseCallback_) {
    // Called through a copy, because the callback may replace the default through onCloseDefault
    // while it runs. Unlike the listed callbacks, the default stays set for later releases.
    auto callback = defaultCloseCallback_;
    run([&] { callback(*this); });
  }
  while (!closeCallbacks_.empty()) {
    // Each callback leaves the list before it runs, so a nested release cannot run it twice, and
    // one that throws does not stop the rest.
    std::function<void()> callback = std::move(closeCallbacks_.front());
    closeCallbacks_.erase(closeCallbacks_.begin());
    run(callback);
  }
}

void BasePopup::onChainClose() {
  if (popupChain_.empty()) {
    releaseCloseCallbacks();
    return;
  }
  PopupArgs next = std::move(popupChain_.front());
  popupChain_.erase(popupChain_.begin());
  PopupPtr self = std::dynamic_pointer_cast<IPopup>(shared_from_this());
  if (PopupPtr opened = ctx_.uiLayer().popup(self, std::move(next))) {
    // Links the chain: with entries A and B, hiding this pop-up opens A, closing A opens B, and
    // closing B finds the chain empty and runs the close callbacks. The weak pointer keeps the
    // opened pop-up from holding this one alive.
    opened->onClose([weak = std::weak_ptr<ui::Node>(shared_from_this())] {
      if (auto node = weak.lock()) static_cast<BasePopup*>(node.get())->onChainClose();
    });
  }
}

// createView is static because it runs before the base is constructed.
Panel::Panel(GameContext& ctx) : BasePopup(ctx, createView(), 0.7f, true) {}

ui::Ptr<ui::Component> Panel::createView() { return std::make_shared<ui::Component>(); }

void Panel::onBackgroudClose() {
  if (closeWhenClickOutside()) Window::Hide();
}

}  // namespace betting_b
