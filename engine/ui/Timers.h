#pragma once
// The toolkit's frame-timer scheduler: callbacks after an interval, repeated a number of
// times (0: for ever), on real (unscaled) time, driven by the stage's frame step.
//
//   ui::Timers::Instance().Add({this, "hide"}, 2.0f, 1, [this] { Hide(); });
//   ui::Timers::Instance().Remove({this, "hide"});
//
// A timer is known by its handler key: adding under a key that has a timer replaces it and
// starts it again. A timer added during a frame begins counting in the next frame step. A
// timer fires at most once per frame step. Games may keep their own scheduler objects; every
// live one is driven.

#include <any>
#include <functional>
#include <vector>

#include "engine/ui/Handlers.h"

namespace engine::ui {

class Timers {
 public:
  using Callback = std::function<void(const std::any& param)>;

  Timers();
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  static Timers& Instance();

  void Add(const HandlerKey& key, float interval, int repeat, Callback callback, std::any param = {});
  void Add(const HandlerKey& key, float interval, int repeat, std::function<void()> callback);
  // Once, in the next frame step.
  void CallLater(const HandlerKey& key, std::function<void()> callback);
  // Every frame step.
  void AddUpdate(const HandlerKey& key, std::function<void()> callback);
  bool Exists(const HandlerKey& key) const;
  void Remove(const HandlerKey& key);
  void RemoveAll();
  size_t count() const { return timers_.size(); }

  void Update(float dt);
  static void UpdateAll(float dt);

 private:
  struct Timer {
    HandlerKey key;
    float interval;
    int repeat;
    Callback callback;
    std::any param;
    float elapsed = 0;
    bool fresh = true;  // added since the last frame step
    bool removed = false;
  };
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace engine::ui
