#pragma once
// Frame-stepped animations as routines: a routine counts time from 0 to a duration, turns the
// elapsed share into an eased value and hands it to an update action once per frame, framed by
// a begin action (teen patti only; the dice and roulette copies never run it) and a done
// action. The caller starts the routine on a host of its choice; stopping it there is the only
// way to cancel it (no done action and no last update then).
//
//   StartRoutine(Anims::interp(game, 0.6f, 0, Anims::Modes::EaseOut, [chip](float p) { ... }));

#include <functional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/routine/Routine.h"

namespace engine {
class AudioSource;
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace engine
namespace engine::ui {
class Node;
}

namespace qel::betting_a {

class Game;

// A curve of (time, value) keys, linear between them.
struct AnimationCurve {
  std::vector<std::pair<float, float>> keys;
  float Evaluate(float time) const;
  float lastTime() const { return keys.empty() ? 0 : keys.back().first; }
};

class Anims {
 public:
  enum class Modes {
    None = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
    Exp = 4,
    Sqrt = 5,
    Linear = 6,
    Spring = 7,
    SpringLoose = 8,
    SpringTight = 9,
    Clamp = 10,
    Sine = 11,
    ExpSCurve = 12,
    CustomCurve = 13,
  };
  enum class SlideDir { None = -1, Left = 0, Right = 1, Up = 2, Down = 3, Top = 4, Bottom = 5, Center = 6 };

  static constexpr float defaultAnimTime = 0.3f;

  using Update = std::function<void(float)>;
  using Done = std::function<void()>;

  static engine::Routine interp(Game& game, float animTime, float animDelay, Modes mode, Update update,
                                Update begin = {}, Done onDone = {}, const AnimationCurve* curve = nullptr);
  static float getPct(float time, float maxTime, Modes mode, const AnimationCurve* animationCurve = nullptr);
  static float computeElastic(float pct, float falloff, int oscillations, float preExponent);
  static float computeCubicBezier(float pct, float cp0, float cp1, float cp2, float cp3);
  static float computeExpSCurve(float pct);
  static float getPctReflected(float time, float maxTime, Modes mode);
  static SlideDir flip(SlideDir dir);
  static glm::vec3 toVector(SlideDir dir);

  // ----- ready-made tweens (UI objects, sprites, scene objects, transforms and audio sources)
  // The UI object's position, depth included.
  static engine::Routine move(Game& game, engine::ui::Node* item, glm::vec3 start, glm::vec3 end, float animTime,
                              float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine localMove(Game& game, engine::Transform* xform, glm::vec3 start, glm::vec3 end,
                                   float animTime, float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine rotate(Game& game, engine::Transform* xform, glm::vec3 start, glm::vec3 end, float animTime,
                                float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine spin(Game& game, engine::Transform* xform, float start, float end, float animTime,
                              float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine scale(Game& game, engine::Transform* xform, float start, float end, float animTime,
                               float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {},
                               const AnimationCurve* curve = nullptr);
  static engine::Routine scale2(Game& game, engine::Transform* xform, glm::vec2 start, glm::vec2 end, float animTime,
                                float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  // The colour of a UI object (with its alpha); a duration of 0 or less is defaultAnimTime.
  static engine::Routine color(Game& game, engine::ui::Node* item, glm::vec4 start, glm::vec4 end, float animTime,
                               float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine color(Game& game, engine::ui::Node* item, glm::vec4 end, float animTime,
                               float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  // The colour of a sprite (with its alpha); a duration of 0 or less is defaultAnimTime.
  static engine::Routine color(Game& game, engine::SpriteRenderer* item, glm::vec4 start, glm::vec4 end,
                               float animTime, float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  // Fades of UI objects and sprites: from their colour now with alpha 0 to alpha 1, or from their
  // colour now to alpha 0.
  static engine::Routine fadeIn(Game& game, engine::ui::Node* item, float animTime, float animDelay = 0,
                                Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeOut(Game& game, engine::ui::Node* item, float animTime, float animDelay = 0,
                                 Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeOut(Game& game, engine::ui::Node* item, Done onDone);
  static engine::Routine fadeIn(Game& game, engine::SpriteRenderer* item, float animTime, float animDelay = 0,
                                Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeOut(Game& game, engine::SpriteRenderer* item, float animTime, float animDelay = 0,
                                 Modes mode = Modes::EaseInOut, Done onDone = {});
  // Fades of a scene object: the alpha of its canvas group, or without one the fade of its
  // sprite renderer. An object with neither (or no object) gets an empty routine: starting it
  // runs nothing and gives an empty handle. Scene objects carry no UI objects, so there is no
  // UI fade to fall back to.
  static engine::Routine fadeIn(Game& game, engine::GameObject* item, float animTime, float animDelay = 0,
                                Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeOut(Game& game, engine::GameObject* item, float animTime, float animDelay = 0,
                                 Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeOut(Game& game, engine::GameObject* item, Done onDone);
  static engine::Routine fadeOut(Game& game, engine::AudioSource* src, float animTime, float animDelay = 0,
                                 Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine fadeIn(Game& game, engine::AudioSource* src, float volumeControl, float animTime,
                                float animDelay = 0, Modes mode = Modes::EaseInOut, Done onDone = {});
  static engine::Routine slideIn(Game& game, engine::ui::Node* item, SlideDir dir, float animTime, float animDelay = 0,
                                 Modes mode = Modes::EaseOut, Done onDone = {});
  // Also fades the canvas group of the transform's object in, when it has one.
  static engine::Routine slideIn(Game& game, engine::Transform* xform, SlideDir dir, float animTime,
                                 float animDelay = 0, Modes mode = Modes::EaseOut, Done onDone = {});
  static engine::Routine slideOut(Game& game, engine::ui::Node* item, SlideDir dir, float animTime,
                                  float animDelay = 0, Modes mode = Modes::EaseIn, Done onDone = {});
  static engine::Routine slideOut(Game& game, engine::Transform* xform, SlideDir dir, float animTime,
                                  float animDelay = 0, Modes mode = Modes::EaseIn, Done onDone = {});
  static engine::Routine delay(float delayTime, Done onDone);

  // The point 50 units from `at` in the direction (no offset for the others).
  static glm::vec3 SlideOffset(glm::vec3 at, SlideDir dir);
};

}  // namespace qel::betting_a
