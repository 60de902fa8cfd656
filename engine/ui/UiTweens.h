#pragma once
// The toolkit's own tweens of objects, on the tween engine: each is bound to its object as
// target, so Kill(object) stops them all; a tween whose object was disposed or released
// changes nothing.
//
//   ui::UiTweens::Move(tip.get(), {x, y - 200}, 0.8f)->SetDelay(0.8f)->OnComplete(...);
//   ui::UiTweens::To(0, 90, 1.0f, [bar](float v) { bar->SetValue(v); });

#include <functional>

#include <glm/vec2.hpp>

#include "engine/tween/Tween.h"
#include "engine/ui/Node.h"

namespace engine::ui {

class UiTweens {
 public:
  static TweenPtr Move(Node* node, glm::vec2 end, float duration);
  static TweenPtr Fade(Node* node, float end, float duration);
  static TweenPtr Scale(Node* node, glm::vec2 end, float duration);
  // A plain float from start to end; the update callback gets each value.
  static std::shared_ptr<ValueTween<float>> To(float start, float end, float duration,
                                               std::function<void(float)> onUpdate, Ease ease = kDefaultEase);
  static int Kill(Node* node, bool complete = false);
  static bool IsTweening(Node* node);
};

}  // namespace engine::ui
