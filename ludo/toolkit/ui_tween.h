#pragma once
// Tween components: one property of a scene object (alpha, colour, position, offset, shake,
// rotation, scale or a bare number) moved from a start value to an end value over a duration,
// shaped by an ease curve, once, back and forth, or in a loop.
//
//   auto* fade = ui_tween::begin_animation<ui_tween_alpha>(badge);
//   fade->from = 0; fade->to = 1; fade->duration = 0.3f;
//   fade->ftr_finish = [](ui_tween&) { ... };          // called once, at the end
//
// On activation (and on every activation with `restartOnEnable`, from the start) a tween shows
// the value at its progress. Every frame an active tween with `canUpdate` set waits out its
// `delay` (counted from its first update), then advances `factor` by the smoothed frame time times `dt_amount` (1 /
// `duration`, or 1000 for a duration of 0 or less, recomputed only when `duration` changes)
// and writes the property at the eased progress. The written value always lies between the
// start and end values: curves that overshoot stop at the end. A `once` tween calls
// `ftr_finish`, then `internal_ftr`, and clears both; `ping_pong` and `loop` tweens run until
// disabled, destroyed or re-armed; a `ping_pong` calls `ftr_pingpong`, then `internal_ftr`, at
// each turn. Destroying a tween calls nothing. Main thread only.
//
// Targets are taken when the component is created (on its first activation): the placement of
// the position tweens, and the graphics of the colour tweens (the object's canvas group, one
// added when the object is a canvas; without either, the images, raw images, texts and sprite
// renderers of the active subtree). Anchored position tweens move the object's canvas
// placement (an object without one reads zero and is not moved) and leave z alone.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasPlacement.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "ludo/toolkit/ease_function.h"

namespace Tessaro::TrevikGame {

enum class tween_style : std::int32_t { once = 0, ping_pong = 1, loop = 2 };

class ui_tween : public engine::Component {
 public:
  using TweenCallback = std::function<void(ui_tween&)>;
  // dur_now before dt_amount is first computed: no duration equals it.
  static constexpr float kNoDuration = -3.4e38f;

  // Settings.
  std::int32_t ease_func = ease_function::linear;
  tween_style style = tween_style::once;
  bool restartOnEnable = false;
  bool canUpdate = true;
  float delay = 0;
  float duration = 0;
  TweenCallback ftr_finish;
  TweenCallback internal_ftr;
  TweenCallback ftr_pingpong;

  // Run-time state.
  std::vector<TweenCallback> delay_dispose;  // callbacks set aside by begin_animation
  bool started = false;
  float factor = 0;    // 0 the start value, 1 the end value
  float tm_start = 0;  // engine time from which the progress counts
  float dur_now = kNoDuration;  // the duration dt_amount was computed for
  float dt_amount = 0; // progress per second; negative while a ping-pong runs back

  // The object's tween of class T (one added when it has none, or only one being destroyed),
  // armed to run once from the start: a pending finish and ping-pong callback are set aside
  // and never called. The caller then sets from, to, duration, delay, ease and callbacks.
  template <class T>
  static T* begin_animation(const engine::Ref<engine::GameObject>& obj) {
    T* t = take<T>(obj);
    if (t->ftr_finish) t->delay_dispose.push_back(std::move(t->ftr_finish));
    if (t->ftr_pingpong) t->delay_dispose.push_back(std::move(t->ftr_pingpong));
    t->ftr_finish = nullptr;
    t->ftr_pingpong = nullptr;
    t->arm(true);
    if (t->dt_amount < 0) t->dt_amount = -t->dt_amount;
    return t;
  }
  // The same without setting callbacks aside: a prepared tween that does not run.
  template <class T>
  static T* gen_animation(const engine::Ref<engine::GameObject>& obj) {
    T* t = take<T>(obj);
    t->arm(false);
    return t;
  }

  // Counts the progress from now minus the delay: a tween still waiting starts progressing
  // on the next frame. The progress is not changed.
  void stop();
  // Before the first update: takes the current value as start and as end value.
  void reset();
  void reset_factor(float f) { factor = f; }
  // The style number clamped to 0..2.
  void set_tween_style(std::int32_t s);
  // A duration of 0 or less: the end value now, and no further updates.
  void check_duration();
  // Writes the property at the eased progress of f.
  void sample(float f, bool over);
  // The progress per second, recomputed when the duration changed.
  float percent_dt_amount();

  // Writes the property at eased progress f (over: the finishing step).
  virtual void lerp(float f, bool over) = 0;
  virtual void make_snapshot_to_start() {}
  virtual void make_snapshot_to_end() {}
  // A new tween of this one's class on target, with this one's public settings and callbacks.
  virtual ui_tween* copy_to(engine::GameObject& target) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 protected:
  // The base settings and callbacks onto a copy.
  void copy_base_to(ui_tween& copy) const;

 private:
  template <class T>
  static T* take(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject& go = engine::RequireObject(obj, "begin_animation");
    for (T* t : go.GetComponents<T>()) {
      if (!t->IsDestroyPending()) return t;
    }
    return go.AddComponent<T>();
  }
  void arm(bool run);
  void apply(float f, bool over) { lerp(ease_function::sample(ease_func, f), over); }
  // finish: a `once` tween at its end (or of no duration) finishes; otherwise the value at
  // the current progress is only shown.
  void style_step(bool finish);
};

// The graphics that the alpha and colour tweens write.
class ui_tween_color_widget : public ui_tween {
 public:
  engine::Ref<engine::CanvasGroup> cvs_group;
  std::vector<engine::Ref<engine::CanvasImage>> img_ctrls;
  std::vector<engine::Ref<engine::CanvasRawImage>> tex_ctrls;
  std::vector<engine::Ref<engine::CanvasText>> txt_ctrls;
  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;

  void Awake() override;

 protected:
  // Calls f(colour) for each listed graphic that is still there.
  template <class F>
  void each_colour(F&& f) {
    for (auto& g : img_ctrls)
      if (g) f(g->color);
    for (auto& g : tex_ctrls)
      if (g) f(g->color);
    for (auto& g : txt_ctrls)
      if (g) f(g->color);
    for (auto& g : sprites)
      if (g) f(g->color);
  }
};

class ui_tween_alpha : public ui_tween_color_widget {
 public:
  float from = 0;
  float to = 1;
  float alpha_val = 1;

  float alpha() const { return alpha_val; }
  // The group's alpha when there is a group; and each listed graphic's, its colour kept.
  void alpha(float value);

  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = alpha_val; }
  void make_snapshot_to_end() override { to = alpha_val; }
  ui_tween* copy_to(engine::GameObject& target) const override;
};

class ui_tween_color : public ui_tween_color_widget {
 public:
  glm::vec4 from{0, 0, 0, 1};
  glm::vec4 to{1, 1, 1, 1};
  glm::vec4 color_val{1, 1, 1, 1};

  glm::vec4 color() const { return color_val; }
  // The whole colour of each listed graphic (a canvas group is not used).
  void color(glm::vec4 value);

  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = color_val; }
  void make_snapshot_to_end() override { to = color_val; }
  ui_tween* copy_to(engine::GameObject& target) const override;
};

// Where the position tweens read and write: the anchored position of the canvas placement
// (z reads 0 and is not written), the world position or the local position.
class tween_placement {
 public:
  void take(engine::GameObject& go) { placement_ = go.GetComponent<engine::CanvasPlacement>(); }
  glm::vec3 read(const engine::Component& tween, bool anchored, bool world) const;
  void write(engine::Component& tween, bool anchored, bool world, glm::vec3 value) const;

 private:
  engine::Ref<engine::CanvasPlacement> placement_;
};

class ui_tween_position : public ui_tween {
 public:
  glm::vec3 from{0};
  glm::vec3 to{0};
  bool anchored = false;
  bool in_world_space = false;

  glm::vec3 position() const { return placement_.read(*this, anchored, in_world_space); }
  void position(glm::vec3 value) { placement_.write(*this, anchored, in_world_space, value); }

  void Awake() override { placement_.take(*gameObject()); }
  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = position(); }
  void make_snapshot_to_end() override { to = position(); }
  ui_tween* copy_to(engine::GameObject& target) const override;

 protected:
  void copy_position_to(ui_tween_position& copy) const;

 private:
  tween_placement placement_;
};

class ui_tween_moveby : public ui_tween {
 public:
  glm::vec3 moveby{0};
  bool inverted = false;
  bool anchored = false;
  bool in_world_space = false;

  glm::vec3 position() const { return placement_.read(*this, anchored, in_world_space); }
  void position(glm::vec3 value) { placement_.write(*this, anchored, in_world_space, value); }
  // From the current position to it plus `moveby` (reversed when `inverted`).
  void autoSetParams();
  glm::vec3 from_value() const { return from; }
  glm::vec3 to_value() const { return to; }

  void Awake() override;
  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = position(); }
  void make_snapshot_to_end() override { to = position(); }
  ui_tween* copy_to(engine::GameObject& target) const override;

 private:
  glm::vec3 from{0};
  glm::vec3 to{0};
  tween_placement placement_;
};

// At every step: `from` plus a draw from -range to +range on each axis (the shared Random).
class ui_tween_shake_position : public ui_tween_position {
 public:
  glm::vec3 range{0};

  void lerp(float f, bool over) override;
  ui_tween* copy_to(engine::GameObject& target) const override;
};

// Euler angles in degrees, interpolated per axis without wrapping round.
class ui_tween_rotation : public ui_tween {
 public:
  glm::vec3 from{0};
  glm::vec3 to{0};
  bool in_world_space = false;

  glm::vec3 rotation() const;
  void rotation(glm::vec3 degrees);

  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = rotation(); }
  void make_snapshot_to_end() override { to = rotation(); }
  ui_tween* copy_to(engine::GameObject& target) const override;
};

class ui_tween_scale : public ui_tween {
 public:
  glm::vec3 from{0};
  glm::vec3 to{0};

  glm::vec3 scale() const { return transform().localScale(); }
  void scale(glm::vec3 value) { transform().SetLocalScale(value); }

  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = scale(); }
  void make_snapshot_to_end() override { to = scale(); }
  ui_tween* copy_to(engine::GameObject& target) const override;
};

// A bare number, handed to `ftr_value` at every step.
class ui_tween_value : public ui_tween {
 public:
  float from = 0;
  float to = 1;
  std::function<void(float)> ftr_value;
  float val = 1;

  float value() const { return val; }
  // Stores the number only (ftr_value is not called).
  void value(float v) { val = v; }

  void lerp(float f, bool over) override;
  void make_snapshot_to_start() override { from = val; }
  void make_snapshot_to_end() override { to = val; }
  ui_tween* copy_to(engine::GameObject& target) const override;
};

}  // namespace Tessaro::TrevikGame
