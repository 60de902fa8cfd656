#pragma once
// The family-B pop-ups: `IPopup`, what the pop-up layer (UILayer.h) handles, and its two
// windows: `BasePopup`, whose content is a designed item of a UI package, and `Panel`, its
// full-screen sibling with an empty content made in code.
//
//   class RulePopup : public betting_b::BasePopup {
//    public:
//     explicit RulePopup(betting_b::GameContext& ctx) : BasePopup(ctx, "Greedy", "Popup_rule") {}
//    protected:
//     void onUpdate(const std::optional<betting_b::PopupArgs>& args) override { ... }
//   };
//   ctx.uiLayer().popup(std::make_shared<RulePopup>(ctx), betting_b::PopupArgs{1});
//
// Pop-ups are shared objects (std::make_shared). Opening one applies its update (size, centre,
// the dimmed background covering the screen, `onUpdate`, the "kongbai" blank area that closes
// it), then shows it. A touch on the background or the blank area hides the window without
// destroying it when `closeWhenClickOutside` is true; `hide` hides and destroys it.
//
// Release: whenever the window leaves the root, by any path (its `hide`, a touch outside, the
// root closing every window, the layer's clear, `dispose` while shown), the default close
// callback runs, then the close callbacks in order; a callback added meanwhile runs in the
// same release. A pop-up with a chain instead opens its next entry, when it was only hidden;
// a destroyed one drops its chain. `hide` and `dispose` of a destroyed pop-up do nothing.
//
// A pop-up whose package or item is missing logs an error line naming it and stays unloaded;
// the layer opens nothing for it. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/PopupArgs.h"
#include "engine/ui/Widgets.h"
#include "engine/ui/Window.h"

namespace betting_b {

class IPopup;
using PopupPtr = std::shared_ptr<IPopup>;

class IPopup {
 public:
  virtual ~IPopup() = default;
  virtual bool hasLoaded() const = 0;
  virtual bool closeWhenClickOutside() = 0;
  virtual void update(std::optional<PopupArgs> args) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void dispose() = 0;
  virtual void onCloseDefault(std::function<void(IPopup&)> callback) = 0;
  virtual void onClose(std::function<void()> callback) = 0;
  // Puts `identity` in front of the caller's `args`, records them and returns the pop-up.
  virtual PopupPtr chain(std::string identity, PopupArgs& args) = 0;
  virtual bool hasChain() const = 0;
  virtual void forceBackground(bool v) = 0;

  // The toolkit window behind the pop-up, and the name its log lines give it.
  virtual engine::ui::Window& window() = 0;
  virtual std::string popupName() const = 0;
};

class BasePopup : public engine::ui::Window, public IPopup {
 public:
  // `uiPackage` none: the package is `resGroup`. Builds the content at once.
  BasePopup(GameContext& ctx, std::string resGroup, std::string uiItemName, float backgroundAlpha = 0.7f,
            bool requestFull = false, std::optional<std::string> uiPackage = std::nullopt);
  ~BasePopup() override;

  // ----- IPopup
  bool hasLoaded() const final { return loaded_; }
  bool closeWhenClickOutside() override { return true; }
  void update(std::optional<PopupArgs> args) final;
  void show() final;
  // The window's hide, then its destruction. (Replaced by the carnival edition's rank
  // pop-ups; every copy lets a subclass replace it.)
  void hide() override;
  void dispose() final;
  void onCloseDefault(std::function<void(IPopup&)> callback) final { defaultCloseCallback_ = std::move(callback); }
  void onClose(std::function<void()> callback) final;
  PopupPtr chain(std::string identity, PopupArgs& args) final;
  bool hasChain() const final { return !popupChain_.empty(); }
  void forceBackground(bool) final {}
  engine::ui::Window& window() final { return *this; }
  std::string popupName() const override;

  // The content (none when no item was named or it could not be built).
  engine::ui::Component* view() const { return contentPane(); }
  GameContext& context() const { return ctx_; }
  float backgroundAlpha() const { return backgroundAlpha_; }
  // The dimmed background: the holder that takes the touches, and its rectangle.
  engine::ui::Component* backgroundHolder() const { return graphComp_.get(); }
  engine::ui::Graph* backgroundGraph() const { return graph_.get(); }

 protected:
  // For Panel: the content is made in code.
  BasePopup(GameContext& ctx, engine::ui::Ptr<engine::ui::Component> content, float backgroundAlpha,
            bool requestFull);

  void create();
  void initPopup() { create(); }
  void load() { create(); }
  void tryUpdate();
  virtual void onUpdate(const std::optional<PopupArgs>& args);
  // A touch on the background: the window's hide when closeWhenClickOutside.
  virtual void onBackgroudClose();
  void onCloseTextClicked();
  void releaseCloseCallbacks();
  void setBackgrooundAlpha(float alpha);
  void hideBackground();
  // The window's hide notification: every way off the root ends here (see the top).
  void OnHide() override;

 private:
  void applyUpdate(const std::optional<PopupArgs>& args);
  void showBackground();
  void onRemoved();
  void onChainClose();
  engine::ui::HandlerKey backgroundKey() const { return {this, "background"}; }

  GameContext& ctx_;
  bool loaded_ = false;
  std::string resGroup_;
  std::string uiItemName_;
  bool requestFull_ = false;
  std::string uiPackage_;
  std::function<void(IPopup&)> defaultCloseCallback_;
  bool updateCalledBeforeLoaded_ = false;
  std::optional<PopupArgs> updateArgs_;
  std::weak_ptr<engine::ui::Node> closeText_;
  std::vector<std::function<void()>> closeCallbacks_;
  std::vector<PopupArgs> popupChain_;
  float backgroundAlpha_ = 0.7f;
  engine::ui::Ptr<engine::ui::Graph> graph_;
  engine::ui::Ptr<engine::ui::Component> graphComp_;
  bool destroying_ = false;  // hide or dispose has begun: the pop-up will not come back
};

// A full-screen pop-up (alpha 0.7) whose content is an empty component that a subclass fills
// in `onUpdate`. `hide` only hides it: `show` brings it back as it was.
class Panel : public BasePopup {
 public:
  explicit Panel(GameContext& ctx);
  void hide() final { Window::Hide(); }
  std::string popupName() const override { return "Panel"; }

 protected:
  static engine::ui::Ptr<engine::ui::Component> createView();
  void onBackgroudClose() final;
};

}  // namespace betting_b
