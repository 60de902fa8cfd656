/*
 * Advances tweens frame by frame and writes their values. Update turns time into factor,
 * style_step wraps, reverses or finishes it, and apply eases it and calls the virtual lerp, where
 * each concrete tween mixes its two ends and writes its property. The sign of dt_amount holds the
 * direction, and dur_now tells when that rate is stale. Awake collects the targets, so it has to
 * run before values are written. The copy_to functions carry over settings but no progress, and
 * the registrations at the end publish the settings by name.
 */
#include "ludo/toolkit/ui_tween.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/CanvasRoot.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Tessaro::TrevikGame {
namespace {

float Clamp01(float f) { return std::clamp(f, 0.0f, 1.0f); }
template <class V>
V Mix(const V& from, const V& to, float f) {
  // The clamp is what stops overshooting curves at the ends: from 10 to 20, an eased 0.25 gives
  // 12.5 and an eased 1.2 gives 20.
  return from + (to - from) * Clamp01(f);
}

}  // namespace

// ---- ui_tween ----------------------------------------------------------------------------

void ui_tween::arm(bool run) {
  // Duration, delay and dt_amount keep their values from an earlier run; begin_animation makes a
  // negative dt_amount positive itself. Clearing started makes the next Update count the delay
  // afresh.
  factor = 0;
  style = tween_style::once;
  canUpdate = run;
  started = false;
}

// Only tm_start moves; canUpdate stays as it is. At time 10 with a delay of 2 it becomes 8, so the
// waiting test in Update no longer holds. Before the first update this has no lasting effect,
// since that update sets tm_start again.
void ui_tween::stop() { tm_start = static_cast<float>(engine::Time::time()) - delay; }

void ui_tween::reset() {
  // After the first update the property may be part way along, and a snapshot would take that as
  // both ends.
  if (started) return;
  make_snapshot_to_start();
  make_snapshot_to_end();
}

// Clamped before the cast so that the value is one of the enumerators: -1 becomes once and 7
// becomes loop.
void ui_tween::set_tween_style(std::int32_t s) { style = static_cast<tween_style>(std::clamp(s, 0, 2)); }

void ui_tween::check_duration() {
  if (duration > 0) return;
  // Writes the end value directly: factor stays as it is and no finish callback is called.
  apply(1, true);
  canUpdate = false;
}

// Takes progress before easing and leaves factor alone, so a running tween continues from its own
// progress on its next update.
void ui_tween::sample(float f, bool over) { apply(f, over); }

float ui_tween::percent_dt_amount() {
  if (duration != dur_now) {
    dur_now = duration;
    // A duration of 0.5 gives 2 per second. With 1000, a frame of 0.016 s adds 16, which passes
    // the end in one step.
    dt_amount = duration > 0 ? std::abs(1.0f / duration) : 1000.0f;
  }
  return dt_amount;
}

void ui_tween::style_step(bool finish) {
  switch (style) {
    case tween_style::loop:
      // Keeps the fraction, so time past the end is not lost: 2.3 becomes 0.3. Exactly 1 is left
      // alone and shows the end value.
      if (factor > 1) factor -= std::floor(factor);
      apply(factor, false);
      return;
    case tween_style::ping_pong: {
      bool turned = false;
      if (factor > 1) {
        // Reflects the excess back from the end: 1.2 becomes 0.8.
        factor = 1 - (factor - std::floor(factor));
        turned = true;
      } else if (factor < 0) {
        // The same at the start: -0.3 becomes 0.3.
        factor = -factor - std::floor(-factor);
        turned = true;
      }
      if (turned) {
        dt_amount = -dt_amount;
        if (ftr_pingpong) {
          // Copied and not moved out, because it is called again at the next turn.
          auto cb = ftr_pingpong;  // the callback may replace itself
          cb(*this);
        }
        if (internal_ftr) {
          auto cb = internal_ftr;
          cb(*this);
        }
      }
      apply(factor, false);
      return;
    }
    case tween_style::once:
    default:
      break;
  }
  // The comparison is strict: a factor of exactly 1 shows the end value and finishes on the
  // following step. When finish is false the value is only shown.
  if (finish && (duration == 0 || factor < 0 || factor > 1)) {
    factor = Clamp01(factor);
    // Written before the callbacks, so they already see the final value.
    apply(factor, true);
    if (ftr_finish) {
      // Moved out and cleared before the call, so a callback may set a new ftr_finish without it
      // being wiped afterwards. The explicit null is needed because a moved-from std::function has
      // an unspecified state.
      auto cb = std::move(ftr_finish);
      ftr_finish = nullptr;
      cb(*this);
    }
    // Tested after ftr_finish has run, so an internal_ftr set by that callback is called in this
    // same step.
    if (internal_ftr) {
      auto cb = std::move(internal_ftr);
      internal_ftr = nullptr;
      cb(*this);
    }
    // Looks at the state after the callbacks. If one re-armed this tween with begin_animation,
    // factor is 0 and dt_amount positive, so with a duration other than 0 canUpdate stays set and
    // the new run continues.
    if (duration == 0 || (factor == 1 && dt_amount > 0) || (factor == 0 && dt_amount < 0)) canUpdate = false;
    return;
  }
  apply(Clamp01(factor), false);
}

void ui_tween::OnEnable() {
  if (!restartOnEnable) return;
  started = false;
  canUpdate = true;
  factor = 0;
  dt_amount = 0;
  tm_start = 0;
  // Not 0: a tween of no duration must compute its progress per second again, or it would
  // end on its start value.
  dur_now = kNoDuration;
  // Shows the start value at once, before any delay has passed.
  style_step(false);
}

// Factor is kept: without restartOnEnable, a tween enabled again waits out its delay once more and
// then goes on from where it was.
void ui_tween::OnDisable() { started = false; }

// Shows the current progress before the first update. With finish false, a once tween neither ends
// nor calls its callbacks here.
void ui_tween::Start() { style_step(false); }

void ui_tween::Update() {
  if (!canUpdate) return;
  const auto dt = static_cast<float>(engine::Time::smoothDeltaTime());
  const auto now = static_cast<float>(engine::Time::time());
  // The delay counts from this update, not from activation. With a delay of 0 the tween already
  // advances in the same call.
  if (!started) {
    started = true;
    tm_start = now + delay;
  }
  if (now < tm_start) return;
  // A frame of 0.02 s and a duration of 0.5 add 0.04. On the way back of a ping-pong the rate is
  // negative and factor falls.
  factor += dt * percent_dt_amount();
  style_step(true);
  // Callbacks set aside by begin_animation are released only here, after the step and outside its
  // callback calls. The early returns above keep them while the tween waits or is switched off.
  if (!delay_dispose.empty()) delay_dispose.clear();
}

// Factor, started, tm_start and the rate are left out, so the copy begins at its own start.
// canUpdate is copied as it stands, so a copy of a finished tween does not run until it is set.
void ui_tween::copy_base_to(ui_tween& copy) const {
  copy.ease_func = ease_func;
  copy.style = style;
  copy.restartOnEnable = restartOnEnable;
  copy.canUpdate = canUpdate;
  copy.delay = delay;
  copy.duration = duration;
  copy.ftr_finish = ftr_finish;
  copy.internal_ftr = internal_ftr;
  copy.ftr_pingpong = ftr_pingpong;
}

// ---- colour tweens -----------------------------------------------------------------------

void ui_tween_color_widget::Awake() {
  engine::GameObject& go = *gameObject();
  cvs_group = go.GetComponent<engine::CanvasGroup>();
  if (!cvs_group && go.GetComponent<engine::CanvasRoot>()) cvs_group = go.AddComponent<engine::CanvasGroup>();
  // With a group the lists stay empty, so an alpha tween then writes the group alone.
  if (cvs_group) return;
  // Collected once: graphics added below the object later are not tweened.
  for (auto* g : go.GetComponentsInChildren<engine::CanvasImage>()) img_ctrls.emplace_back(g);
  for (auto* g : go.GetComponentsInChildren<engine::CanvasRawImage>()) tex_ctrls.emplace_back(g);
  for (auto* g : go.GetComponentsInChildren<engine::CanvasText>()) txt_ctrls.emplace_back(g);
  for (auto* g : go.GetComponentsInChildren<engine::SpriteRenderer>()) sprites.emplace_back(g);
}

void ui_tween_alpha::alpha(float value) {
  // Remembered because the snapshots read alpha_val, not the graphics; an alpha changed elsewhere
  // is not noticed.
  alpha_val = value;
  if (cvs_group) cvs_group->alpha = value;
  each_colour([value](glm::vec4& c) { c.a = value; });
}

void ui_tween_alpha::lerp(float f, bool) { alpha(Mix(from, to, f)); }

// The copy looks up its own group and graphics on target; only settings are taken from this tween.
ui_tween* ui_tween_alpha::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_alpha>();
  copy_base_to(*c);
  c->from = from;
  c->to = to;
  return c;
}

void ui_tween_color::color(glm::vec4 value) {
  color_val = value;
  each_colour([value](glm::vec4& c) { c = value; });
}

void ui_tween_color::lerp(float f, bool) { color(Mix(from, to, f)); }

ui_tween* ui_tween_color::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_color>();
  copy_base_to(*c);
  c->from = from;
  c->to = to;
  return c;
}

// ---- position tweens ---------------------------------------------------------------------

glm::vec3 tween_placement::read(const engine::Component& tween, bool anchored, bool world) const {
  // Anchored takes precedence, so the world flag has no effect while it is set.
  if (anchored) {
    if (!placement_) return glm::vec3(0);
    return glm::vec3(placement_->anchoredPosition(), 0);
  }
  return world ? tween.transform().position() : tween.transform().localPosition();
}

void tween_placement::write(engine::Component& tween, bool anchored, bool world, glm::vec3 value) const {
  if (anchored) {
    // The conversion to vec2 drops z.
    if (placement_) placement_->SetAnchoredPosition(glm::vec2(value));
  } else if (world) {
    tween.transform().SetPosition(value);
  } else {
    tween.transform().SetLocalPosition(value);
  }
}

void ui_tween_position::lerp(float f, bool) { position(Mix(from, to, f)); }

// The placement is left out, because it belongs to the object the copy sits on.
void ui_tween_position::copy_position_to(ui_tween_position& copy) const {
  copy_base_to(copy);
  copy.from = from;
  copy.to = to;
  copy.anchored = anchored;
  copy.in_world_space = in_world_space;
}

ui_tween* ui_tween_position::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_position>();
  copy_position_to(*c);
  return c;
}

void ui_tween_moveby::Awake() {
  // Must come before autoSetParams, which reads the position through this placement when anchored
  // is set.
  placement_.take(*gameObject());
  autoSetParams();
}

void ui_tween_moveby::autoSetParams() {
  // From base 10 with moveby 5 the tween runs 10 to 15, or 15 to 10 when inverted. The settings
  // are read as they stand now, so a later change of moveby needs another call; during a move,
  // base is the position reached so far.
  const glm::vec3 base = position();
  from = inverted ? base + moveby : base;
  to = inverted ? base : base + moveby;
}

void ui_tween_moveby::lerp(float f, bool) { position(Mix(from, to, f)); }

ui_tween* ui_tween_moveby::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_moveby>();
  copy_base_to(*c);
  c->moveby = moveby;
  c->inverted = inverted;
  c->anchored = anchored;
  c->in_world_space = in_world_space;
  return c;
}

void ui_tween_shake_position::lerp(float, bool) {
  auto& random = engine::Random::Shared();
  // Three separate statements fix the order of the draws as x, y, z; as constructor arguments in
  // parentheses their order would be unspecified.
  const float x = random.Range(-range.x, range.x);
  const float y = random.Range(-range.y, range.y);
  const float z = random.Range(-range.z, range.z);
  // Offsets start from the fixed centre each time, so they do not add up from step to step.
  position(from + glm::vec3(x, y, z));
}

ui_tween* ui_tween_shake_position::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_shake_position>();
  copy_position_to(*c);
  c->range = range;
  return c;
}

// ---- rotation, scale, value --------------------------------------------------------------

glm::vec3 ui_tween_rotation::rotation() const {
  return in_world_space ? transform().eulerAngles() : transform().localEulerAngles();
}

void ui_tween_rotation::rotation(glm::vec3 degrees) {
  if (in_world_space) {
    transform().SetEulerAngles(degrees);
  } else {
    transform().SetLocalEulerAngles(degrees);
  }
}

// From 350 to 10 degrees the halfway value is 180, the long way round; an end of 370 takes the
// short way.
void ui_tween_rotation::lerp(float f, bool) { rotation(Mix(from, to, f)); }

ui_tween* ui_tween_rotation::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_rotation>();
  copy_base_to(*c);
  c->from = from;
  c->to = to;
  c->in_world_space = in_world_space;
  return c;
}

void ui_tween_scale::lerp(float f, bool) { scale(Mix(from, to, f)); }

ui_tween* ui_tween_scale::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_scale>();
  copy_base_to(*c);
  c->from = from;
  c->to = to;
  return c;
}

void ui_tween_value::lerp(float f, bool) {
  // Stored before the call so that value() inside ftr_value already returns the new number.
  // ftr_value also runs when Start shows the first value, before the delay.
  val = Mix(from, to, f);
  if (ftr_value) ftr_value(val);
}

ui_tween* ui_tween_value::copy_to(engine::GameObject& target) const {
  auto* c = target.AddComponent<ui_tween_value>();
  copy_base_to(*c);
  c->from = from;
  c->to = to;
  c->ftr_value = ftr_value;
  return c;
}

// ---- registration ------------------------------------------------------------------------

namespace {
// The settings shared by every tween class here. Callbacks and run-time state are not registered.
template <class T>
void TweenFields(engine::ComponentRegistry::Builder<T>& b) {
  b.Field("ease_func", &T::ease_func)
      .Field("style", &T::style)
      .Field("restartOnEnable", &T::restartOnEnable)
      .Field("canUpdate", &T::canUpdate)
      .Field("delay", &T::delay)
      .Field("duration", &T::duration);
}
// Nests TweenFields, so the position and shake tweens register the same settings from one place.
template <class T>
void PositionFields(engine::ComponentRegistry::Builder<T>& b) {
  b.With(TweenFields<T>)
      .Field("from", &T::from)
      .Field("to", &T::to)
      .Field("anchored", &T::anchored)
      .Field("in_world_space", &T::in_world_space);
}
}  // namespace

// The string is the name that lookups by type name use, so changing it breaks callers that ask for
// the old one.
TREVIK_REGISTER_COMPONENT(ui_tween_alpha, "Tessaro.TrevikGame.ui_tween_alpha",
                          .With(TweenFields<ui_tween_alpha>)
                          .Field("from", &ui_tween_alpha::from)
                          .Field("to", &ui_tween_alpha::to));
TREVIK_REGISTER_COMPONENT(ui_tween_color, "Tessaro.TrevikGame.ui_tween_color",
                          .With(TweenFields<ui_tween_color>)
                          .Field("from", &ui_tween_color::from)
                          .Field("to", &ui_tween_color::to));
TREVIK_REGISTER_COMPONENT(ui_tween_position, "Tessaro.TrevikGame.ui_tween_position",
                          .With(PositionFields<ui_tween_position>));
// From and to are not listed: they are private and worked out by autoSetParams.
TREVIK_REGISTER_COMPONENT(ui_tween_moveby, "Tessaro.TrevikGame.ui_tween_moveby",
                          .With(TweenFields<ui_tween_moveby>)
                          .Field("moveby", &ui_tween_moveby::moveby)
                          .Field("inverted", &ui_tween_moveby::inverted)
                          .Field("anchored", &ui_tween_moveby::anchored)
                          .Field("in_world_space", &ui_tween_moveby::in_world_space));
TREVIK_REGISTER_COMPONENT(ui_tween_shake_position, "Tessaro.TrevikGame.ui_tween_shake_position",
                          .With(PositionFields<ui_tween_shake_position>)
                          .Field("range", &ui_tween_shake_position::range));
TREVIK_REGISTER_COMPONENT(ui_tween_rotation, "Tessaro.TrevikGame.ui_tween_rotation",
                          .With(TweenFields<ui_tween_rotation>)
                          .Field("from", &ui_tween_rotation::from)
                          .Field("to", &ui_tween_rotation::to)
                          .Field("in_world_space", &ui_tween_rotation::in_world_space));
TREVIK_REGISTER_COMPONENT(ui_tween_scale, "Tessaro.TrevikGame.ui_tween_scale",
                          .With(TweenFields<ui_tween_scale>)
                          .Field("from", &ui_tween_scale::from)
                          .Field("to", &ui_tween_scale::to));
// Neither ftr_value nor val is registered, so the receiver has to be set in code.
TREVIK_REGISTER_COMPONENT(ui_tween_value, "Tessaro.TrevikGame.ui_tween_value",
                          .With(TweenFields<ui_tween_value>)
                          .Field("from", &ui_tween_value::from)
                          .Field("to", &ui_tween_value::to));

}  // namespace Tessaro::TrevikGame
