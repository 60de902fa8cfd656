#pragma once
// What the lobby's two guides (the forced guide and the captain-change guide) share: the one
// routine each runs at a time, the input lock held by a routine, the settle wait on the
// lobby's page view, the overlay they show and hide, and the press handler they put on the
// control they point at. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Handlers.h"
#include "engine/ui/Node.h"

namespace XGame {

class MainGuideWindow;
struct MainGuideWindowData;

namespace guide {

// A guide's routine: Run stops the one before it, so that a guide started again, or moved on
// by a signal while it waited, never runs two steps at once.
class Chain {
 public:
  void Run(engine::Routine routine);
  void Stop();

 private:
  engine::RoutineHandle handle_;
};

// The input lock for as long as the routine frame that holds it lives, so that a stopped
// routine leaves no lock behind.
class LockScope {
 public:
  explicit LockScope(bool showWait);
  ~LockScope();
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
};

// How long a settle wait waits at most, in real seconds.
inline constexpr double kSettleSeconds = 2.0;

// The settle wait: the UI locked without the waiting indicator, `onScrollEnd` (keyed by `key`)
// on the scroll end of the lobby's page view, then once per frame until `waitResult` is not 0
// or kSettleSeconds have passed. The listener leaves the page view when the wait ends.
engine::Routine SettleAsync(const int& waitResult, engine::ui::HandlerKey key, std::function<void()> onScrollEnd);

// The overlay with the data, shown.
MainGuideWindow* ShowOverlay(MainGuideWindowData data);
// Hides the guide's overlay while it is still the registered one (a scene change disposes
// the windows) and forgets it.
void HideOverlay(MainGuideWindow*& window);

// The press handler on the control a guide points at; at most one per guide. Detach takes it
// off that control (nothing once the control is gone).
class Press {
 public:
  explicit Press(std::string tag) : tag_(std::move(tag)) {}
  void Attach(const engine::ui::NodePtr& control, std::function<void(engine::ui::EventContext&)> handler);
  void Detach();
  // Takes it off the sender of a click it handles.
  void DetachFrom(engine::ui::Node* sender);
  engine::ui::HandlerKey key() const { return {this, tag_}; }

 private:
  std::string tag_;
  std::weak_ptr<engine::ui::Node> control_;
};

// What a guide keeps besides its own fields: its routine, its press handler, its subscription
// to the page signals and the key of its scroll-end listener.
struct Runner {
  explicit Runner(const std::string& name) : press(name), scrollKey(this, name + " scroll") {}
  Chain chain;
  Press press;
  engine::Connection signals;
  engine::ui::HandlerKey scrollKey;
};

// The lobby's tab "Btn" + n; none without it.
engine::ui::NodePtr Tab(int tabNumber);

}  // namespace guide
}  // namespace XGame
