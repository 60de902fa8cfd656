/*
 * Runs time-based animations as coroutines. The ready-made tweens wrap their target in a handle
 * that notices its loss, read any starting values they need from it at the call, before the delay,
 * and hand interp a callback for the progress and often one for the start. interp waits, adds up
 * frame times and turns them into progress through getPct, which applies the easing curve. Losing
 * the target does not stop a tween: its steps do nothing, and onDone still comes at the end.
 */
#include "betting_a/common/Anims.h"

#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "betting_a/common/Game.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/Node.h"

namespace qel::betting_a {
namespace {

// The smallest positive float. Taken from 1 it leaves exactly 1, so the Clamp mode tests t < 1,
// and computeElastic skips the power only for an exponent of exactly 1.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// p is not limited to 0..1: the spring modes pass 1 on the way, and from 0 to 100 a p of 1.2 gives
// 120.
template <class T>
T Lerp(T a, T b, float p) {
  return a + (b - a) * p;
}

glm::vec4 ColorOf(const engine::ui::Node* n) {
  auto c = n->color();
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, n->alpha()};
}

void SetColorOf(engine::ui::Node* n, glm::vec4 c) {
  // The clamp is needed because an overshooting mode can push a channel past 1: 1.1 * 255 rounds
  // to 281, which would wrap to 25 in a byte. With it the channel stays at 255.
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  n->SetColor(engine::ui::Color(byte(c.r), byte(c.g), byte(c.b)));
  n->SetAlpha(c.a);
}

// Safe handles of the targets: a step does nothing once its target is gone.
struct UiTarget {
  std::weak_ptr<engine::ui::Node> node;
  explicit UiTarget(engine::ui::Node* n) : node(n ? n->weak_from_this() : std::weak_ptr<engine::ui::Node>()) {}
  engine::ui::Node* get() const {
    auto p = node.lock();
    return p && !p->isDisposed() ? p.get() : nullptr;
  }
};

struct XformTarget {
  engine::Ref<engine::GameObject> go;
  explicit XformTarget(engine::Transform* t) : go(t ? t->gameObject() : nullptr) {}
  engine::Transform* get() const { return go ? &go->transform() : nullptr; }
};

}  // namespace

// Linear between neighbouring keys, which must be in ascending time, and flat outside them. With
// keys (0, 0) and (2, 10), time 0.5 gives 2.5. Two keys at one time make a jump: that time itself
// gives the first one's value, later times start from the second's. A curve without keys gives 0.
float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  if (time <= keys.front().first) return keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time <= keys[i].first) {
      const auto& [t0, v0] = keys[i - 1];
      const auto& [t1, v1] = keys[i];
      return t1 > t0 ? v0 + (v1 - v0) * (time - t0) / (t1 - t0) : v1;
    }
  }
  return keys.back().second;
}

// The curve is kept as a pointer and read in every frame, so it must outlive the routine. The
// callbacks are parameters by value and live in the coroutine. Without begin, the target keeps its
// old state through the delay and the first frame wait.
engine::Routine Anims::interp(Game& game, float animTime, float animDelay, Modes mode, Update update, Update begin,
                              Done onDone, const AnimationCurve* curve) {
  // Read before the delay; the game is not touched after the first wait.
  const bool runsBegin = game.profile().teenPatti();
  float elapsed = 0;
  if (animDelay > 0) co_await engine::WaitForSeconds(animDelay);
  if (runsBegin && begin) begin(1);
  // The frame that ran begin is not counted; time starts with the next frame's delta. With
  // animTime 0.5 and frames of 0.25 s, update sees linear progress 0.5, then 1, and onDone follows
  // in that same frame.
  co_await engine::NextFrame{};
  for (;;) {
    elapsed += static_cast<float>(engine::Time::deltaTime());
    // Comes before the end test, so the last update has full time and the target lands on its end
    // value even when a long frame jumps past animTime. A duration of 0 gives a single update.
    if (update) update(getPct(elapsed, animTime, mode, curve));
    if (elapsed >= animTime) {
      if (onDone) onDone();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

float Anims::computeCubicBezier(float pct, float cp0, float cp1, float cp2, float cp3) {
  const float t = pct, u = 1 - t;
  return u * u * u * cp0 + 3 * u * u * t * cp1 + 3 * u * t * t * cp2 + t * t * t * cp3;
}

// Two parabolas that meet at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
float Anims::computeExpSCurve(float pct) { return pct <= 0.5f ? 2 * pct * pct : 1 - 2 * (1 - pct) * (1 - pct); }

float Anims::computeElastic(float pct, float falloff, int oscillations, float preExponent) {
  const float p = std::fabs(preExponent - 1) > kEpsilon ? std::pow(pct, preExponent) : pct;
  const float c = 1.0f / (static_cast<float>(oscillations) + 0.75f);
  const float twoPi = 6.2831855f;
  return std::pow(2.0f, -falloff * p) * std::sin((p - 0.25f * c) * twoPi / c) + 1;
}

// Time is limited to 0..1 before the easing, the result is not: Spring modes go above 1, and Sine
// runs a full wave through -1 and ends near 0, so a tween in that mode finishes at its start
// value.
float Anims::getPct(float time, float maxTime, Modes mode, const AnimationCurve* animationCurve) {
  const float t = maxTime > 0 ? std::clamp(time / maxTime, 0.0f, 1.0f) : 1.0f;
  switch (mode) {
    case Modes::EaseIn: return computeCubicBezier(t, 0, 0, 0.2f, 1);
    case Modes::EaseOut: return computeCubicBezier(t, 0, 0.8f, 1, 1);
    case Modes::EaseInOut: return computeCubicBezier(t, 0, 0, 1, 1);
    case Modes::Exp: return t * t;
    case Modes::Sqrt: return std::sqrt(t);
    case Modes::Spring: return computeElastic(t, 12, 2, 1);
    case Modes::SpringLoose: return computeElastic(t, 8, 2, 1.25f);
    case Modes::SpringTight: return computeElastic(t, 15, 2, 1.25f);
    case Modes::Clamp: return t < 1 - kEpsilon ? 0.0f : 1.0f;
    case Modes::Sine: return std::sin(6.2831855f * t);
    case Modes::ExpSCurve: return computeExpSCurve(t);
    case Modes::CustomCurve:
      // Stretches 0..1 over the curve's own time axis; without a curve the progress is linear.
      return animationCurve ? animationCurve->Evaluate(t * animationCurve->lastTime()) : t;
    default: return t;
  }
}

// Goes forth and back: odd periods run backwards. With maxTime 1, time 1.25 leaves 0.25 in period
// 1 and becomes 0.75, while time 1 gives the full 1, so the turn has no jump.
float Anims::getPctReflected(float time, float maxTime, Modes mode) {
  if (!(maxTime > 0)) return getPct(time, maxTime, mode);  // no duration: the end, as getPct
  float r = std::fmod(time, maxTime);
  if (static_cast<long long>(std::floor(time / maxTime)) % 2 != 0) r = maxTime - r;
  return getPct(r, maxTime, mode);
}

Anims::SlideDir Anims::flip(SlideDir dir) {
  switch (dir) {
    case SlideDir::Left: return SlideDir::Right;
    case SlideDir::Right: return SlideDir::Left;
    case SlideDir::Up: return SlideDir::Down;
    case SlideDir::Down: return SlideDir::Up;
    case SlideDir::Top: return SlideDir::Bottom;
    case SlideDir::Bottom: return SlideDir::Top;
    default: return dir;
  }
}

glm::vec3 Anims::toVector(SlideDir dir) {
  switch (dir) {
    case SlideDir::Left: return {-1, 0, 0};
    case SlideDir::Right: return {1, 0, 0};
    case SlideDir::Up:
    case SlideDir::Top: return {0, 1, 0};
    case SlideDir::Down:
    case SlideDir::Bottom: return {0, -1, 0};
    default: return {0, 0, 0};
  }
}

// Fixed distance of 50 units for the slides. Top, Bottom and other values leave the position as it
// is, unlike in toVector.
glm::vec3 Anims::SlideOffset(glm::vec3 at, SlideDir dir) {
  switch (dir) {
    case SlideDir::Left: return at + glm::vec3(-50, 0, 0);
    case SlideDir::Right: return at + glm::vec3(50, 0, 0);
    case SlideDir::Up: return at + glm::vec3(0, 50, 0);
    case SlideDir::Down: return at + glm::vec3(0, -50, 0);
    default: return at;
  }
}

// ----- ready-made tweens

engine::Routine Anims::move(Game& game, engine::ui::Node* item, glm::vec3 start, glm::vec3 end, float animTime,
                            float animDelay, Modes mode, Done onDone) {
  UiTarget t(item);
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* n = t.get()) {
          glm::vec3 at = Lerp(start, end, p);
          n->SetPosition(at.x, at.y, at.z);
        }
      },
      [t, start](float) {
        if (auto* n = t.get()) n->SetPosition(start.x, start.y, start.z);
      },
      std::move(onDone));
}

engine::Routine Anims::localMove(Game& game, engine::Transform* xform, glm::vec3 start, glm::vec3 end, float animTime,
                                 float animDelay, Modes mode, Done onDone) {
  XformTarget t(xform);
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* x = t.get()) x->SetLocalPosition(Lerp(start, end, p));
      },
      [t, start](float) {
        if (auto* x = t.get()) x->SetLocalPosition(start);
      },
      std::move(onDone));
}

// Angles are mixed component by component, not along the shortest turn: from 350 to 10 the halfway
// angle is 180. To cross zero the short way, pass 370 as the end. No begin is given, so the old
// rotation stays until the first update.
engine::Routine Anims::rotate(Game& game, engine::Transform* xform, glm::vec3 start, glm::vec3 end, float animTime,
                              float animDelay, Modes mode, Done onDone) {
  XformTarget t(xform);
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* x = t.get()) x->SetLocalEulerAngles(Lerp(start, end, p));
      },
      {}, std::move(onDone));
}

engine::Routine Anims::spin(Game& game, engine::Transform* xform, float start, float end, float animTime,
                            float animDelay, Modes mode, Done onDone) {
  XformTarget t(xform);
  auto setZ = [t, start, end](float p) {
    if (auto* x = t.get()) {
      // Reads the angles anew in each step, so x and y stay as others set them and only z is
      // driven.
      glm::vec3 e = x->localEulerAngles();
      e.z = Lerp(start, end, p);
      x->SetLocalEulerAngles(e);
    }
  };
  return interp(game, animTime, animDelay, mode, setZ, setZ, std::move(onDone));
}

// Drives x and y together and sets z to 1. The curve matters only in CustomCurve mode and must
// live until the end.
engine::Routine Anims::scale(Game& game, engine::Transform* xform, float start, float end, float animTime,
                             float animDelay, Modes mode, Done onDone, const AnimationCurve* curve) {
  XformTarget t(xform);
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* x = t.get()) {
          float s = Lerp(start, end, p);
          x->SetLocalScale({s, s, 1});
        }
      },
      [t, start](float) {
        if (auto* x = t.get()) x->SetLocalScale({start, start, 1});
      },
      std::move(onDone), curve);
}

engine::Routine Anims::scale2(Game& game, engine::Transform* xform, glm::vec2 start, glm::vec2 end, float animTime,
                              float animDelay, Modes mode, Done onDone) {
  XformTarget t(xform);
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* x = t.get()) {
          glm::vec2 s = Lerp(start, end, p);
          x->SetLocalScale({s.x, s.y, 1});
        }
      },
      [t, start](float) {
        if (auto* x = t.get()) x->SetLocalScale({start.x, start.y, 1});
      },
      std::move(onDone));
}

engine::Routine Anims::color(Game& game, engine::ui::Node* item, glm::vec4 start, glm::vec4 end, float animTime,
                             float animDelay, Modes mode, Done onDone) {
  UiTarget t(item);
  // A time of 0 or less means the default time here, whereas the moves and scales finish on their
  // first update. The fades built on color inherit this.
  if (animTime <= 0) animTime = defaultAnimTime;
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (auto* n = t.get()) SetColorOf(n, Lerp(start, end, p));
      },
      [t, start](float) {
        if (auto* n = t.get()) SetColorOf(n, start);
      },
      std::move(onDone));
}

engine::Routine Anims::color(Game& game, engine::ui::Node* item, glm::vec4 end, float animTime, float animDelay,
                             Modes mode, Done onDone) {
  // The start colour is taken now, not after the delay; a change made during the delay is
  // overwritten by the first step. With a null item the steps do nothing, but onDone still runs
  // after the time.
  glm::vec4 start = item ? ColorOf(item) : end;
  return color(game, item, start, end, animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anims::fadeIn(Game& game, engine::ui::Node* item, float animTime, float animDelay, Modes mode,
                              Done onDone) {
  glm::vec4 c = item ? ColorOf(item) : glm::vec4(1);
  // Ends at alpha 1 whatever the alpha was before. Red, green and blue are written in each step
  // too, so another colour change during the fade does not last.
  return color(game, item, {c.r, c.g, c.b, 0}, {c.r, c.g, c.b, 1}, animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anims::fadeOut(Game& game, engine::ui::Node* item, float animTime, float animDelay, Modes mode,
                               Done onDone) {
  glm::vec4 c = item ? ColorOf(item) : glm::vec4(1);
  // Starts from the present alpha, so a half-faded item does not flash up first.
  return color(game, item, c, {c.r, c.g, c.b, 0}, animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anims::fadeOut(Game& game, engine::ui::Node* item, Done onDone) {
  return fadeOut(game, item, 0.3f, 0, Modes::EaseInOut, std::move(onDone));
}

engine::Routine Anims::color(Game& game, engine::SpriteRenderer* item, glm::vec4 start, glm::vec4 end, float animTime,
                             float animDelay, Modes mode, Done onDone) {
  engine::Ref<engine::SpriteRenderer> t(item);
  if (animTime <= 0) animTime = defaultAnimTime;
  return interp(
      game, animTime, animDelay, mode,
      [t, start, end](float p) {
        if (t) t->color = Lerp(start, end, p);
      },
      [t, start](float) {
        if (t) t->color = start;
      },
      std::move(onDone));
}

engine::Routine Anims::fadeIn(Game& game, engine::SpriteRenderer* item, float animTime, float animDelay, Modes mode,
                              Done onDone) {
  glm::vec4 c = item ? item->color : glm::vec4(1);
  return color(game, item, {c.r, c.g, c.b, 0}, {c.r, c.g, c.b, 1}, animTime, animDelay, mode, std::move(onDone));
}

engine::Routine Anims::fadeOut(Game& game, engine::SpriteRenderer* item, float animTime, float animDelay, Modes mode,
                               Done onDone) {
  glm::vec4 c = item ? item->color : glm::vec4(1);
  return color(game, item, c, {c.r, c.g, c.b, 0}, animTime, animDelay, mode, std::move(onDone));
}

// A CanvasGroup takes precedence over a SpriteRenderer. With no item, or neither component, the
// routine returned is empty and onDone is never called, so nothing essential should hang on it
// alone.
engine::Routine Anims::fadeIn(Game& game, engine::GameObject* item, float animTime, float animDelay, Modes mode,
                              Done onDone) {
  if (!item) return {};
  if (auto* group = item->GetComponent<engine::CanvasGroup>()) {
    engine::Ref<engine::CanvasGroup> g(group);
    return interp(
        game, animTime, animDelay, mode,
        [g](float p) {
          if (g) g->alpha = p;
        },
        [g](float) {
          if (g) g->alpha = 0;
        },
        std::move(onDone));
  }
  if (auto* sprite = item->GetComponent<engine::SpriteRenderer>())
    return fadeIn(game, sprite, animTime, animDelay, mode, std::move(onDone));
  return {};
}

engine::Routine Anims::fadeOut(Game& game, engine::GameObject* item, float animTime, float animDelay, Modes mode,
                               Done onDone) {
  if (!item) return {};
  if (auto* group = item->GetComponent<engine::CanvasGroup>()) {
    engine::Ref<engine::CanvasGroup> g(group);
    return interp(
        game, animTime, animDelay, mode,
        [g](float p) {
          // Counts down from 1, not from the group's present alpha: a group at 0.5 first jumps up.
          // The sprite path below starts from the present alpha.
          if (g) g->alpha = 1 - p;
        },
        [g](float) {
          if (g) g->alpha = 1;
        },
        std::move(onDone));
  }
  if (auto* sprite = item->GetComponent<engine::SpriteRenderer>())
    return fadeOut(game, sprite, animTime, animDelay, mode, std::move(onDone));
  return {};
}

engine::Routine Anims::fadeOut(Game& game, engine::GameObject* item, Done onDone) {
  return fadeOut(game, item, 0.3f, 0, Modes::EaseInOut, std::move(onDone));
}

engine::Routine Anims::fadeOut(Game& game, engine::AudioSource* src, float animTime, float animDelay, Modes mode,
                               Done onDone) {
  engine::Ref<engine::AudioSource> s(src);
  // The volume is read at the call and scaled down: 0.8 at progress 0.25 gives 0.6. It stays at 0
  // afterwards.
  const float from = src ? src->volume : 0;
  return interp(
      game, animTime, animDelay, mode,
      [s, from](float p) {
        if (s) s->volume = (1 - p) * from;
      },
      {}, std::move(onDone));
}

engine::Routine Anims::fadeIn(Game& game, engine::AudioSource* src, float /*volumeControl*/, float animTime,
                              float animDelay, Modes mode, Done onDone) {
  engine::Ref<engine::AudioSource> s(src);
  // The target is the volume the source has at the call. After a fadeOut it has to be set again
  // first, or the fade runs from 0 to 0.
  const float to = src ? src->volume : 0;
  return interp(
      game, animTime, animDelay, mode,
      [s, to](float p) {
        if (s) s->volume = p * to;
      },
      [s](float) {
        if (s) s->volume = 0;
      },
      std::move(onDone));
}

engine::Routine Anims::slideIn(Game& game, engine::ui::Node* item, SlideDir dir, float animTime, float animDelay,
                               Modes mode, Done onDone) {
  UiTarget t(item);
  // The resting place is wherever the item is at the call. Starting a second slide while one is
  // moving it would take a point on the way as home.
  const glm::vec2 home = item ? item->xy() : glm::vec2(0);
  const glm::vec3 from3 = SlideOffset({home, 0}, dir);
  const glm::vec2 from(from3.x, from3.y);
  const glm::vec4 c = item ? ColorOf(item) : glm::vec4(1);
  auto step = [t, from, home, c](float p) {
    if (auto* n = t.get()) {
      glm::vec2 at = Lerp(from, home, p);
      n->SetXY(at.x, at.y);
      SetColorOf(n, {c.r, c.g, c.b, Lerp(0.0f, 1.0f, p)});
    }
  };
  auto first = [t, from, c](float) {
    if (auto* n = t.get()) {
      n->SetXY(from.x, from.y);
      SetColorOf(n, {c.r, c.g, c.b, 0});
    }
  };
  return interp(game, animTime, animDelay, mode, step, first, std::move(onDone));
}

engine::Routine Anims::slideIn(Game& game, engine::Transform* xform, SlideDir dir, float animTime, float animDelay,
                               Modes mode, Done onDone) {
  XformTarget t(xform);
  const glm::vec3 home = xform ? xform->localPosition() : glm::vec3(0);
  const glm::vec3 from = SlideOffset(home, dir);
  // The group is optional; without one the object moves but does not fade.
  engine::Ref<engine::CanvasGroup> g(xform ? xform->gameObject()->GetComponent<engine::CanvasGroup>() : nullptr);
  return interp(
      game, animTime, animDelay, mode,
      [t, g, from, home](float p) {
        if (auto* x = t.get()) x->SetLocalPosition(Lerp(from, home, p));
        if (g) g->alpha = p;
      },
      [t, g, from](float) {
        if (auto* x = t.get()) x->SetLocalPosition(from);
        if (g) g->alpha = 0;
      },
      std::move(onDone));
}

engine::Routine Anims::slideOut(Game& game, engine::ui::Node* item, SlideDir dir, float animTime, float animDelay,
                                Modes mode, Done onDone) {
  UiTarget t(item);
  const glm::vec2 home = item ? item->xy() : glm::vec2(0);
  const glm::vec3 to3 = SlideOffset({home, 0}, dir);
  const glm::vec2 to(to3.x, to3.y);
  const glm::vec4 c = item ? ColorOf(item) : glm::vec4(1);
  auto step = [t, to, home, c](float p) {
    if (auto* n = t.get()) {
      glm::vec2 at = Lerp(home, to, p);
      n->SetXY(at.x, at.y);
      SetColorOf(n, {c.r, c.g, c.b, Lerp(1.0f, 0.0f, p)});
    }
  };
  auto first = [t, home, c](float) {
    if (auto* n = t.get()) {
      n->SetXY(home.x, home.y);
      SetColorOf(n, {c.r, c.g, c.b, 1});
    }
  };
  // Puts the item back home, still at alpha 0, before onDone runs, so a slideIn started from
  // onDone reads the right home position.
  auto done = [t, home, onDone = std::move(onDone)] {
    if (auto* n = t.get()) n->SetXY(home.x, home.y);
    if (onDone) onDone();
  };
  return interp(game, animTime, animDelay, mode, step, first, done);
}

// Moves only: alpha is untouched and the object stays at the offset position. A later slideIn
// would take that position as home unless it is set back.
engine::Routine Anims::slideOut(Game& game, engine::Transform* xform, SlideDir dir, float animTime, float animDelay,
                                Modes mode, Done onDone) {
  XformTarget t(xform);
  const glm::vec3 home = xform ? xform->localPosition() : glm::vec3(0);
  const glm::vec3 to = SlideOffset(home, dir);
  return interp(
      game, animTime, animDelay, mode,
      [t, home, to](float p) {
        if (auto* x = t.get()) x->SetLocalPosition(Lerp(home, to, p));
      },
      {}, std::move(onDone));
}

// onDone lives in the coroutine during the wait, but what it captures by reference or pointer must
// last as long too; no target is checked here.
engine::Routine Anims::delay(float delayTime, Done onDone) {
  co_await engine::WaitForSeconds(delayTime);
  if (onDone) onDone();
}

}  // namespace qel::betting_a
