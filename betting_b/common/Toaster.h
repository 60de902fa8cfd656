#pragma once
// The toast: a short line of text over everything that holds 0.8 s, then fades out while
// rising 200 design units over 0.8 s, and goes back to the game's pool.
//
//   betting_b::Toaster::create(ctx, "Max bet 5000")->setSize(35)->setPosY(y)->show();
//
// `create` ends the toast on screen at once (no fade) and reuses the first idle toast, so one
// text field serves every message. The tweens run on the engine's frame clock. Main thread
// only.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "betting_b/common/GameContext.h"
#include "engine/ui/Widgets.h"

namespace betting_b {

class Toaster;
using ToasterPtr = std::shared_ptr<Toaster>;

// The game's toasts (in its context): idle ones first-in first-out, the ones taken and not yet
// ended, and the latest made.
struct ToastPool {
  std::deque<ToasterPtr> TOASTERS_POOL;
  std::vector<ToasterPtr> TOASTERS_SHOWING;
  ToasterPtr current;
};

class Toaster : public std::enable_shared_from_this<Toaster> {
 public:
  static constexpr float kHoldSeconds = 0.8f;
  static constexpr float kFadeSeconds = 0.8f;
  static constexpr float kRise = 200;

  // A toast of white text with a black outline of 2, taken from the pool or made (font size
  // 35, centred, as wide as the screen); not yet on screen.
  static ToasterPtr create(GameContext& ctx, std::string content);

  explicit Toaster(GameContext& ctx);
  Toaster(const Toaster&) = delete;
  Toaster& operator=(const Toaster&) = delete;

  ToasterPtr setPosY(float value);
  ToasterPtr setSize(int value);
  ToasterPtr setContent(std::string value);
  ToasterPtr setColor(engine::ui::Color value);
  ToasterPtr setStrokeColor(engine::ui::Color value);
  // On screen at the top of the root; in the middle when no y was set.
  void show();
  // Ends a toast that is taken (stops its tweens unfinished and puts it back); nothing else.
  void hide();

  engine::ui::TextField* text() const { return text_.get(); }
  const std::string& content() const { return content_; }

 private:
  static ToasterPtr getCurrent(GameContext& ctx);
  void onHide();
  bool taken() const;

  GameContext& ctx_;
  std::string content_;
  engine::ui::Ptr<engine::ui::TextField> text_;
};

}  // namespace betting_b
