#include "shooter/ui/battle/XBarrageUI.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Timers.h"
#include "engine/ui/UiTweens.h"
#include "engine/ui/Widgets.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
constexpr const char* kNews4 = "news4";
constexpr const char* kNews1 = "news1";
}  // namespace

struct XBarrageUI::Lanes : std::enable_shared_from_this<Lanes> {
  ui::Component* m_Gcom = nullptr;
  std::string m_dec;
  // Per lane: every item placed and not yet cleared, in arrival order. An item lets go of its
  // slot when its flight ends; ended slots ahead of the latest started item leave the queue
  // (m_animIndex moves with them), so a lane in a flood holds only what flies and waits.
  std::array<std::deque<ui::Ptr<ui::Component>>, kLanes> m_totals;
  std::array<std::int32_t, kLanes> m_animIndex{1, 1, 1, 1, 1};
  std::size_t m_dropped = 0;
  engine::Random m_draws{engine::Random::EntropySeed()};

  void RefreshUI1(const std::string& dec);
  void RefreshUI2(const std::string& dec);
  ui::Ptr<ui::Component> Make(const char* component, const char* name, std::size_t lane);
  // The lane for the next comment, or none (the comment is dropped) when it would not start
  // within one crossing of the screen in any lane.
  std::optional<std::size_t> TakingLane();
  bool Takes(std::size_t lane) const;
  void Drop();
  std::size_t GetRandomIndex();
  std::size_t GetLessList() const;
  void AddList(std::size_t lane, const ui::Ptr<ui::Component>& item);
  void ShowBarrageItem(std::size_t lane, const ui::Ptr<ui::Component>& item);
  void NextAnim(std::size_t lane, std::size_t position) { ShowBarrageItem(lane, m_totals[lane][position]); }
  void Release(std::size_t lane, const ui::Ptr<ui::Component>& item);
  static ui::Node* Mover(ui::Component* item);
};

XBarrageUI::XBarrageUI(ui::Component* com) : m_lanes(std::make_shared<Lanes>()) { m_lanes->m_Gcom = com; }

XBarrageUI::~XBarrageUI() {
  // Flying items keep the lanes; only the drop report ends with this object.
  ui::Timers::Instance().Remove({m_lanes.get(), "drops"});
}

const std::string& XBarrageUI::LastText() const { return m_lanes->m_dec; }
std::size_t XBarrageUI::QueueLength(std::size_t lane) const {
  return lane < kLanes ? m_lanes->m_totals[lane].size() : 0;
}
std::int32_t XBarrageUI::AnimIndex(std::size_t lane) const { return lane < kLanes ? m_lanes->m_animIndex[lane] : 0; }
engine::Random& XBarrageUI::Draws() { return m_lanes->m_draws; }

void XBarrageUI::ShowBarrage(EBarrageType type, const std::string& dec) {
  m_lanes->m_dec = dec;
  if (type == EBarrageType::type0) {
    m_lanes->RefreshUI1(dec);
  } else {
    m_lanes->RefreshUI2(dec);
  }
}

ui::Node* XBarrageUI::Lanes::Mover(ui::Component* item) {
  if (!item) return nullptr;
  if (item->name() == kNews1) return item->GetChild("n6").get();
  if (item->name() == kNews4) return item->GetChild("n0").get();
  return nullptr;
}

bool XBarrageUI::Lanes::Takes(std::size_t lane) const {
  const auto& queue = m_totals[lane];
  if (queue.empty()) return true;
  const float W = ui::Root::Instance()->width();
  const auto started = static_cast<std::size_t>(m_animIndex[lane]);
  float backlog = 0.0f;
  // The way the latest started item has left to its hand-over point, then each waiting one.
  if (started >= 1 && started <= queue.size() && queue[started - 1]) {
    if (const ui::Node* mover = Mover(queue[started - 1].get())) {
      backlog += std::max(0.0f, mover->x() - (W - mover->width()));
    }
  }
  for (std::size_t i = started; i < queue.size() && backlog <= W; ++i) {
    const ui::Node* mover = queue[i] ? Mover(queue[i].get()) : nullptr;
    backlog += std::max(mover ? mover->width() : 0.0f, 1.0f);
  }
  return backlog <= W;
}

std::optional<std::size_t> XBarrageUI::Lanes::TakingLane() {
  const std::size_t lane = GetRandomIndex();
  if (Takes(lane)) return lane;
  // The least-filled of the lanes that take it, the lowest on a tie.
  std::optional<std::size_t> other;
  for (std::size_t i = 0; i < kLanes; ++i) {
    if (i != lane && (!other || m_totals[i].size() < m_totals[*other].size()) && Takes(i)) other = i;
  }
  if (!other) Drop();
  return other;
}

void XBarrageUI::Lanes::Drop() {
  if (m_dropped++ != 0) return;
  std::weak_ptr<Lanes> weak = weak_from_this();
  ui::Timers::Instance().Add({this, "drops"}, 1.0f, 1, [weak] {
    if (auto self = weak.lock()) {
      engine::Log::Warning(
          engine::text::Format("bullet comments: {0} dropped in a second, every lane full", self->m_dropped));
      self->m_dropped = 0;
    }
  });
}

ui::Ptr<ui::Component> XBarrageUI::Lanes::Make(const char* component, const char* name, std::size_t lane) {
  auto item = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, component));
  if (!item) {
    engine::Log::Error(std::string("bullet comments: no ") + kPackage + "/" + component);
    return nullptr;
  }
  ui::Root* root = ui::Root::Instance();
  root->AddChild(item);
  item->SetName(name);
  if (ui::Node* mover = Mover(item.get()); mover && !item->isDisposed()) {
    mover->SetXY(root->width(), static_cast<float>(kHeights[lane]));
  } else {
    item->SetVisible(false);
  }
  return item;
}

void XBarrageUI::Lanes::RefreshUI1(const std::string& dec) {
  const std::optional<std::size_t> lane = TakingLane();
  if (!lane) return;
  auto item = Make("News4", kNews4, *lane);
  if (!item) return;
  if (auto text = item->GetChild<ui::TextField>("n0")) text->SetText(dec);
  AddList(*lane, item);
}

void XBarrageUI::Lanes::RefreshUI2(const std::string& dec) {
  const std::optional<std::size_t> lane = TakingLane();
  if (!lane) return;
  auto item = Make("News1", kNews1, *lane);
  if (!item) return;
  AddList(*lane, item);
  // Set after queueing: an item that starts at once flies by the group's width before the text.
  if (auto text = item->GetChild<ui::TextField>("n4")) text->SetText(dec);
}

std::size_t XBarrageUI::Lanes::GetRandomIndex() {
  std::size_t empty = 0;
  for (const auto& queue : m_totals) empty += queue.empty() ? 1 : 0;
  if (empty >= 4) return static_cast<std::size_t>(m_draws.Range(0, static_cast<std::int32_t>(kLanes)));
  return GetLessList();
}

std::size_t XBarrageUI::Lanes::GetLessList() const {
  std::size_t best = 0;
  for (std::size_t i = 1; i < kLanes; ++i) {
    if (m_totals[i].size() < m_totals[best].size()) best = i;
  }
  return best;
}

void XBarrageUI::Lanes::AddList(std::size_t lane, const ui::Ptr<ui::Component>& item) {
  auto& queue = m_totals[lane];
  queue.push_back(item);
  if (queue.size() == 1) ShowBarrageItem(lane, item);
}

void XBarrageUI::Lanes::ShowBarrageItem(std::size_t lane, const ui::Ptr<ui::Component>& item) {
  if (lane >= kLanes) {
    engine::Log::Warning("----------listIndex >= m_animIndex.Count---------------");
    return;
  }
  const auto& queue = m_totals[lane];
  const std::int32_t k = m_animIndex[lane];
  if (k < 1 || static_cast<std::size_t>(k - 1) >= queue.size()) {
    engine::Log::Warning(engine::text::Format("数量异常：{0}   {1}", k - 1, queue.size()));
    return;
  }
  ui::Node* mover = Mover(item.get());
  if (!mover || item->isDisposed()) {
    // Nothing to fly: the item ends at once, so that the lane goes on.
    engine::Log::Error("bullet comments: an item without its moving part");
    Release(lane, item);
    return;
  }
  const float w = mover->width();
  const float y = static_cast<float>(kHeights[lane]);
  const float W = ui::Root::Instance()->width();
  const float x0 = W - w;
  const float duration = std::trunc((W + w) / kSpeed);

  std::weak_ptr<Lanes> weak = weak_from_this();
  std::weak_ptr<ui::Node> weakMover = mover->weak_from_this();
  auto tween = ui::UiTweens::Move(mover, {-w, y}, duration);
  std::weak_ptr<engine::Tween> weakTween = tween;
  tween->SetEase(engine::Ease::Linear);
  tween->SetUnscaled(false);
  tween->OnUpdate([weak, weakMover, weakTween, item, lane, x0] {
    auto self = weak.lock();
    auto moving = weakMover.lock();
    if (!moving || moving->isDisposed()) {
      if (auto t = weakTween.lock()) t->Kill();
      item->Dispose();
      return;
    }
    if (!self || moving->x() > x0) return;
    auto& queue = self->m_totals[lane];
    const std::int32_t k = self->m_animIndex[lane];
    if (k >= 1 && static_cast<std::size_t>(k) <= queue.size() && queue[static_cast<std::size_t>(k - 1)] &&
        moving->parent() == queue[static_cast<std::size_t>(k - 1)].get() &&
        static_cast<std::size_t>(k) < queue.size()) {
      self->m_animIndex[lane] = k + 1;
      self->NextAnim(lane, static_cast<std::size_t>(k));
    }
  });
  // The tween holds the lanes while its item flies.
  tween->OnComplete([self = shared_from_this(), item, lane] { self->Release(lane, item); });
}

void XBarrageUI::Lanes::Release(std::size_t lane, const ui::Ptr<ui::Component>& item) {
  item->Dispose();
  auto& queue = m_totals[lane];
  for (auto& slot : queue) {
    if (slot == item) {
      slot.reset();
      break;
    }
  }
  if (static_cast<std::size_t>(m_animIndex[lane]) < queue.size()) {
    // Items still wait: ended slots ahead of the latest started one leave the queue.
    while (m_animIndex[lane] > 1 && !queue.front()) {
      queue.pop_front();
      --m_animIndex[lane];
    }
    return;
  }
  queue.clear();
  m_animIndex[lane] = 1;
}

}  // namespace XGame
