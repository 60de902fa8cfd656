/*
 * Builds tweens that reach their node through a weak reference, so a running tween neither keeps
 * the node alive nor touches it once it is freed. Move, Fade and Scale differ only in the getter
 * and setter they hand to Bind, which also sets the node as the tween's target for Kill and
 * IsTweening.
 */
#include "engine/ui/UiTweens.h"

namespace engine::ui {
namespace {
template <class T, class Get, class Set>
TweenPtr Bind(Node* node, T end, float duration, Get get, Set set) {
  // A null node leaves the weak pointer empty: the getter then yields T{} and the setter does
  // nothing.
  std::weak_ptr<Node> weak = node ? node->weak_from_this() : std::weak_ptr<Node>();
  auto t = Tweens::To<T>(
      [weak, get]() -> T {
        auto n = weak.lock();
        return n ? get(*n) : T{};
      },
      [weak, set](T v) {
        if (auto n = weak.lock()) set(*n, v);
      },
      end, duration);
  t->SetTarget(node);
  return t;
}
}  // namespace

TweenPtr UiTweens::Move(Node* node, glm::vec2 end, float duration) {
  return Bind<glm::vec2>(node, end, duration, [](Node& n) { return n.xy(); }, [](Node& n, glm::vec2 v) { n.SetXY(v.x, v.y); });
}

TweenPtr UiTweens::Fade(Node* node, float end, float duration) {
  return Bind<float>(node, end, duration, [](Node& n) { return n.alpha(); }, [](Node& n, float v) { n.SetAlpha(v); });
}

TweenPtr UiTweens::Scale(Node* node, glm::vec2 end, float duration) {
  return Bind<glm::vec2>(node, end, duration, [](Node& n) { return glm::vec2{n.scaleX(), n.scaleY()}; },
                         [](Node& n, glm::vec2 v) { n.SetScale(v.x, v.y); });
}

// Unlike Bind, this sets no target and guards no lifetime: whatever onUpdate captures has to stay
// valid while the tween runs.
std::shared_ptr<ValueTween<float>> UiTweens::To(float start, float end, float duration,
                                                std::function<void(float)> onUpdate, Ease ease) {
  auto t = Tweens::To<float>([start] { return start; }, std::move(onUpdate), end, duration);
  t->From(start);
  t->SetEase(ease);
  return t;
}

int UiTweens::Kill(Node* node, bool complete) { return Tweens::Kill(node, complete); }
bool UiTweens::IsTweening(Node* node) { return Tweens::IsTweening(node); }

}  // namespace engine::ui
