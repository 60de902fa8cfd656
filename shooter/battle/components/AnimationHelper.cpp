/*
 * Shows a gain by flying icons from a source object to an overlay and counting the overlay's
 * number up to the new amount. The overlay, either the menu's top bar or the battle's gold item,
 * is made on first need and shared through TopCom. Gains are split into batches of icons for
 * FlyIcons, while the text functions run the count beside them. Running tweens are kept in
 * TopAnimations under unique keys; HideTop waits until that map is empty and then removes the
 * overlay. ClearAll ends everything at once.
 */
#include "shooter/battle/components/AnimationHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/BattleDataModel.h"
#include "shooter/core/data/ChangeCommands.h"
#include "shooter/core/data/Holdings.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/services/SoundHelper.h"

namespace XGame {

namespace {
// The state behind TopCom and TopAnimations. Both hand out references into this one instance, so
// callers can assign to the overlay or move it out through the accessor.
struct HeldFlyIns {
  engine::ui::Ptr<engine::ui::Component> overlay;
  std::map<std::int32_t, engine::TweenPtr> animations;
};
}  // namespace

engine::ui::Ptr<engine::ui::Component>& AnimationHelper::TopCom() {
  return engine::StaticRegistry<HeldFlyIns>::Instance().overlay;
}
std::map<std::int32_t, engine::TweenPtr>& AnimationHelper::TopAnimations() {
  return engine::StaticRegistry<HeldFlyIns>::Instance().animations;
}
namespace {

namespace ui = engine::ui;

// Scales the flight times and the length of the count, but not kCountDelay, which has to be
// changed along with it.
constexpr float kRate = 0.8f;
// The time the first icon needs to land: 0.64 s out, 0.64 s of waiting and 0.4 s in. The number
// therefore starts to move as the first icon arrives.
constexpr float kCountDelay = 1.68f;

// One counter serves icons and counts alike, since both store their tweens in TopAnimations and an
// equal key would overwrite a running one.
std::int32_t g_nextKey = 0;
std::int32_t NextKey() { return ++g_nextKey; }

UserDataModel* User() { return MainContainer::Instance().Resolve<UserDataModel>(); }
BattleDataModel* Battle() { return MainContainer::Instance().Resolve<BattleDataModel>(); }

// Published as CommandBase, so commands of each type go out on the bus under that one type.
template <class C>
void Send(C& command) {
  MainContainer::Instance().Bus().Publish<CommandBase>(command);
}

void ChangeGold(std::int64_t value) {
  GoldChangeCommand c;
  c.newValue = value;
  Send(c);
}
void ChangeGem(std::int64_t value) {
  GemChangeCommand c;
  c.newValue = value;
  Send(c);
}
void ChangeEnergy(std::int64_t value) {
  EnergyChangeCommand c;
  c.newValue = static_cast<int>(value);
  Send(c);
}
void ChangeUserExp(std::int64_t exp, int lv) {
  ExpChangeCommand c;
  c.exp = static_cast<int>(exp);
  c.lv = lv;
  Send(c);
}

// Uses the formatter when one has been set, else the plain number.
std::string Form(std::int64_t value) {
  return AnimationHelper::formValue ? AnimationHelper::formValue(value) : std::to_string(value);
}

// Does nothing when the owner or its text field is missing, so callers can pass on the result of
// GetTopItem unchecked.
void SetText(const ui::Ptr<ui::Component>& owner, std::string_view child, std::string text) {
  if (!owner) return;
  if (auto field = owner->GetChild<ui::TextField>(child)) field->SetText(std::move(text));
}

void PublishShown(bool battle, bool shown) {
  auto& bus = MainContainer::Instance().Bus();
  if (battle) {
    bus.Publish(BattleTopAnimEvent{.animing = shown});
  } else {
    bus.Publish(MainTopAnimEvent{.animing = shown});
  }
}

// TopCom doesn't record which of the two overlays it held, so both kinds of listener are told.
void PublishBothHidden() {
  PublishShown(true, false);
  PublishShown(false, false);
}

// The object's position in root coordinates, moved to its centre.
glm::vec2 SourcePoint(ui::Node* fromO) {
  // The position is relative to the parent, so without one it can't be converted; the exception
  // reaches the caller of the animation.
  if (!fromO || !fromO->parent()) throw std::runtime_error("AnimationHelper: the source object has no parent");
  const glm::vec2 at = fromO->parent()->LocalToRoot(fromO->xy());
  const glm::vec2 size = fromO->size();
  // Here xy is the pivot, not the top left corner. For a size of 100 at scale 1, a pivot of 0
  // moves the point by 50 and a pivot of 0.5 by nothing.
  if (fromO->pivotAsAnchor()) {
    const glm::vec2 scale(fromO->scaleX(), fromO->scaleY());
    return at + scale * size * (glm::vec2(0.5f) - glm::vec2(fromO->pivotX(), fromO->pivotY()));
  }
  return at + size * 0.5f;
}

// Gives the node's own xy in root coordinates, not its centre; callers that want the centre of an
// icon add half its size.
glm::vec2 RootPoint(const ui::NodePtr& node) {
  return node->parent() ? node->parent()->LocalToRoot(node->xy()) : node->xy();
}

// Records a tween under a key and forgets it when it completes.
void Keep(std::int32_t key, const engine::TweenPtr& tween) {
  // While the entry is there HideTop keeps waiting, so the erase on completion is what lets the
  // overlay go.
  AnimationHelper::TopAnimations()[key] = tween;
  tween->OnComplete([key] { AnimationHelper::TopAnimations().erase(key); });
}

std::shared_ptr<engine::ValueTween<double>> CountTween(double from, double to, float duration,
                                                       std::function<void(std::int64_t)> step) {
  // The running value is kept as a double, shared by getter and setter, and rounded just for
  // `step`. Slow counts thus lose no fractions between frames.
  auto value = std::make_shared<double>(from);
  auto tween = engine::Tweens::To<double>([value] { return *value; },
                                          [value, step = std::move(step)](double v) {
                                            *value = v;
                                            step(static_cast<std::int64_t>(std::llround(v)));
                                          },
                                          to, duration);
  tween->From(from);
  return tween;
}

}  // namespace

// Ten icons for each power of ten, at most three times, plus the last digit: 7 gives 7, 57 gives
// 17, 100 gives 20 and 12345 gives 35.
std::int32_t AnimationHelper::IconCount(std::int64_t d) {
  if (d <= 0) return 0;
  const auto k = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(std::log10(static_cast<double>(d)))), 3);
  return static_cast<std::int32_t>(10 * k + d % 10);
}

// One icon for each full 5 and one more: 4 gives 1, 5 gives 2 and 12 gives 3.
std::int32_t AnimationHelper::EnergyIconCount(std::int64_t d) {
  return d <= 0 ? 0 : static_cast<std::int32_t>(d / 5 + 1);
}

// Splits a gain the way IconCount counts it: 57 sends one batch of 10 and one of 7. A gain of 0 or
// less shows nothing and publishes no change, even with needChange set.
void AnimationHelper::Batches(ui::Node* fromO, std::int64_t current, std::int64_t targetNum, std::int32_t type,
                              bool needChange) {
  const std::int64_t d = targetNum - current;
  if (d <= 0) return;
  const auto k = std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(std::log10(static_cast<double>(d)))), 3);
  for (std::int64_t i = 0; i < k; ++i) GetTopItemAnim(fromO, 10, type);
  const auto units = static_cast<std::int32_t>(d % 10);
  if (units > 0) GetTopItemAnim(fromO, units, type);
  // Comes after the icons because they create the overlay whose text it counts. The batches fly at
  // the same time, so the count lasts as long as one batch: 10 steps once there is a full batch,
  // else the units.
  TopTextAnim(type, targetNum, k != 0 ? 10 : units, needChange);
}

void AnimationHelper::GetGoldAnim(ui::Node* fromO, std::int64_t targetNum, bool needChange) {
  if (const UserDataModel* user = User()) Batches(fromO, user->gold, targetNum, kGold, needChange);
}

void AnimationHelper::GetGemAnim(ui::Node* fromO, std::int64_t targetNum, bool needChange) {
  if (const UserDataModel* user = User()) Batches(fromO, user->gem, targetNum, kGem, needChange);
}

void AnimationHelper::GetExpAnim(ui::Node* fromO, std::int32_t targetNum, bool needChange) {
  if (const UserDataModel* user = User()) Batches(fromO, user->playerExp, targetNum, kTeamExp, needChange);
}

void AnimationHelper::GetEnergyAnim(ui::Node* fromO, std::int32_t targetNum, bool needChange) {
  const UserDataModel* user = User();
  if (!user) return;
  // Widened before subtracting, so the difference can't overflow an int.
  const std::int64_t d = std::int64_t{targetNum} - user->energy;
  if (d <= 0) return;
  const std::int32_t m = EnergyIconCount(d);
  // A gain of 112 gives 23 icons: two batches of 10 and one of 3.
  for (std::int32_t i = 0; i < m / 10; ++i) GetTopItemAnim(fromO, 10, kPower);
  if (m % 10 > 0) GetTopItemAnim(fromO, m % 10, kPower);
  TopTextAnim(kPower, targetNum, m / 10 != 0 ? 10 : m % 10, needChange);
}

// The item names don't follow the constants: kPower is the energy item, here and in GetTopItem.
// Kinds without a case get the experience icon.
ui::NodePtr AnimationHelper::CreateObject(std::int32_t type) {
  const char* name = "ExpAnimItem";
  switch (type) {
    case kGold: name = "GoldAnimItem"; break;
    case kGem: name = "GemAnimItem"; break;
    case kPower: name = "EnergyAnimItem"; break;
    case kEnergy: name = "PowerAnimItem"; break;
    default: break;
  }
  return ui::Package::CreateObject("Common", name);
}

ui::Ptr<ui::Component> AnimationHelper::GetTopItem(std::int32_t type) {
  // No overlay, no item; callers check for null or leave it to SetText.
  if (!TopCom()) return nullptr;
  const char* name = "ExpItem";
  switch (type) {
    case kGold: name = "GoldItem"; break;
    case kGem: name = "GemItem"; break;
    case kPower: name = "EnergyItem"; break;
    default: break;
  }
  return TopCom()->GetChild<ui::Component>(name);
}

// Sends each icon through three stages: out to a random point within 100 of the start on each
// axis, a wait there, then on to the target. `unscaled` makes the tweens ignore the game's time
// scale.
void AnimationHelper::FlyIcons(ui::Node* fromO, std::int32_t num, std::int32_t type, glm::vec2 target,
                               bool unscaled) {
  const glm::vec2 start = SourcePoint(fromO);
  for (std::int32_t i = 0; i < num; ++i) {
    ui::NodePtr icon = CreateObject(type);
    if (!icon) {
      engine::Log::Error("AnimationHelper: no flying icon for kind " + std::to_string(type));
      return;
    }
    icon->SetSortingOrder(100);
    ui::Root::Instance()->AddChild(icon);
    icon->SetXY(start.x, start.y);
    const std::int32_t key = NextKey();
    // This entry keeps the icon alive while the tweens move it through a raw pointer. It is
    // removed when the icon lands or in ClearAll, which kills the tweens first.
    mTopAnimObjs[key] = icon;
    const glm::vec2 scatter = start + glm::vec2(Random::Range(-100.0f, 100.0f), Random::Range(-100.0f, 100.0f));
    ui::Node* raw = icon.get();
    const auto getter = [raw] { return raw->xy(); };
    const auto setter = [raw](glm::vec2 p) { raw->SetXY(p.x, p.y); };
    auto out = engine::Tweens::To<glm::vec2>(getter, setter, scatter, kRate * 0.8f);
    // Each icon leaves 0.08 s after the one before, so the tenth starts at 0.72 s.
    out->SetDelay(static_cast<float>(i) * 0.1f * kRate)->SetUnscaled(unscaled);
    out->OnComplete([key, type, target, unscaled, getter, setter] {
      auto in = engine::Tweens::To<glm::vec2>(getter, setter, target, kRate * 0.5f);
      in->SetDelay(kRate * 0.8f)->SetUnscaled(unscaled);
      in->OnComplete([key, type] {
        SoundHelper::PlaySound(type == kGold ? "GoldGet" : "DiamondsGet");
        TopAnimations().erase(key);
        const auto it = mTopAnimObjs.find(key);
        if (it == mTopAnimObjs.end()) return;
        // A copy of the pointer, so that the icon outlives its map entry until Dispose.
        const ui::NodePtr done = it->second;
        mTopAnimObjs.erase(it);
        done->Dispose();
      });
      // Takes over the key of the finished tween, so the map has no gap between the stages that
      // HideTop could take for the end.
      TopAnimations()[key] = in;
    });
    TopAnimations()[key] = out;
  }
}

void AnimationHelper::GetTopItemAnim(ui::Node* fromO, std::int32_t num, std::int32_t type) {
  if (!TopCom()) {
    ui::NodePtr made = ui::Package::CreateObject("Main", "MainTopUI");
    auto overlay = made ? std::dynamic_pointer_cast<ui::Component>(made) : nullptr;
    if (!overlay) {
      engine::Log::Error("AnimationHelper: no top bar overlay");
      return;
    }
    ui::Root* root = ui::Root::Instance();
    overlay->SetSize(root->width(), overlay->height());
    overlay->SetXY(0, topDistance ? topDistance() : 0.0f);
    overlay->SetSortingOrder(50);
    root->AddChild(overlay);
    // Must come before InitTopValues, which finds its items through TopCom.
    TopCom() = overlay;
    PublishShown(false, true);
    InitTopValues();
    // Can start before any icon has been added: HideTop first lets the frame end, and by then
    // FlyIcons has filled the map.
    WaitHideTopAsync();
  }
  const auto item = GetTopItem(type);
  const auto icon = item ? item->GetChild("Icon") : nullptr;
  if (!icon) {
    engine::Log::Error("AnimationHelper: the top bar has no icon for kind " + std::to_string(type));
    return;
  }
  // The centre of the icon in the bar, with its scale counted in.
  const glm::vec2 target = RootPoint(icon) + icon->size() * 0.5f * glm::vec2(icon->scaleX(), icon->scaleY());
  FlyIcons(fromO, num, type, target, false);
}

void AnimationHelper::TopTextAnim(std::int32_t type, std::int64_t targetNum, std::int32_t num, bool needChange) {
  UserDataModel* user = User();
  if (!user) return;
  // Read before the change is published, as the command may update the user data and the count
  // would then start at its goal.
  const std::int64_t start = type == kGold ? user->gold : type == kGem ? user->gem : 0;
  const std::int64_t expBefore = user->playerExp;
  if (needChange) {
    if (type == kGold) {
      ChangeGold(targetNum);
    } else if (type == kPower) {
      ChangeEnergy(targetNum);
    } else if (type == kGem) {
      ChangeGem(targetNum);
    } else {
      ChangeUserExp(targetNum, user->playerLv);
    }
  }
  // One step of 0.08 s per icon, the same spacing at which the icons leave; 10 icons give 0.8 s.
  const float duration = static_cast<float>(num) * 0.1f * kRate;
  const auto item = GetTopItem(type);
  std::shared_ptr<engine::ValueTween<double>> tween;
  if (type == kTeamExp) {
    const double to = static_cast<double>(std::min<std::int64_t>(100, targetNum));
    tween = CountTween(static_cast<double>(expBefore), to, duration, [](std::int64_t v) { ChangeExp(v); });
  } else if (type == kPower) {
    std::string text;
    if (item) {
      if (auto field = item->GetChild<ui::TextField>("Text")) text = field->text();
    }
    // The item shows "count/max". From "12/60" the count starts at 12 and "60" is put back behind
    // each new value. Without a slash the whole text is read as the count and the maximum stays
    // empty.
    const auto slash = text.find('/');
    const std::string max = slash == std::string::npos ? "" : text.substr(slash + 1);
    std::int64_t from = 0;
    try {
      from = std::stoll(text.substr(0, slash));
    } catch (const std::exception&) {
      // An empty or unreadable text isn't fatal: the count then starts at 0.
      engine::Log::Error("AnimationHelper: the energy item shows no count: " + text);
    }
    tween = CountTween(static_cast<double>(from), static_cast<double>(targetNum), duration,
                       [item, max](std::int64_t v) { SetText(item, "Text", engine::text::Format("{0}/{1}", v, max)); });
  } else {
    tween = CountTween(static_cast<double>(start), static_cast<double>(targetNum), duration,
                       [item](std::int64_t v) { SetText(item, "Text", Form(v)); });
  }
  tween->SetDelay(kCountDelay);
  Keep(NextKey(), tween);
}

void AnimationHelper::InitTopValues() {
  const UserDataModel* user = User();
  if (!user) return;
  SetText(GetTopItem(kGold), "Text", Form(user->gold));
  SetText(GetTopItem(kGem), "Text", Form(user->gem));
  // Stays 0 when the table or its row can't be read, and the other items are filled in all the
  // same.
  std::int32_t max = 0;
  try {
    if (const auto lua = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1)) max = lua->tilimax();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  SetText(GetTopItem(kPower), "Text", engine::text::Format("{0}/{1}", user->energy, max));
  InitLv(user->playerExp, user->playerLv);
}

// Sets the level text and bar, and stores the two figures ChangeExp works with. With need_exp 100,
// 200, 300, level 1 and 150 exp, the level needs 200, earlier levels took 100, and the bar stands
// at 0.25.
void AnimationHelper::InitLv(std::int64_t exp, std::int32_t lv) {
  std::shared_ptr<const Config::player> levels;
  try {
    levels = CfgMgr::GetTable<Config::player>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  const int rows = levels ? levels->records_size() : 0;
  std::int64_t need = 0, earlier = 0;
  if (rows > 0 && lv >= 0) {
    // A level past the table uses its last row, while the sum below stops at the table's end. No
    // table, or a level below 0, leaves both at 0.
    need = levels->records(std::min(lv, rows - 1)).need_exp();
    for (int i = 0; i < std::min(lv, rows); ++i) earlier += levels->records(i).need_exp();
  }
  mCurMaxExp = static_cast<std::int32_t>(need);
  mPreLvNeedExp = static_cast<std::int32_t>(earlier);
  const auto item = GetTopItem(kTeamExp);
  SetText(item, "LvText", std::to_string(lv));
  if (auto progress = item ? item->GetChild<ui::Image>("Progress") : nullptr) {
    const double fill = need > 0 ? std::min(static_cast<double>(exp - earlier) / static_cast<double>(need), 1.0) : 0.0;
    progress->SetFillAmount(static_cast<float>(fill));
  }
}

void AnimationHelper::ChangeExp(std::int64_t exp) {
  const auto item = GetTopItem(kTeamExp);
  // A level that needs nothing shows 0% instead of dividing by zero.
  const std::int64_t percent = mCurMaxExp != 0 ? (exp - mPreLvNeedExp) * 100 / mCurMaxExp : 0;
  SetText(item, "ExpText", engine::text::Format("{0}%", percent));
  if (auto progress = item ? item->GetChild<ui::Image>("Progress") : nullptr) {
    const float fill = static_cast<float>(exp) / 100.0f;
    progress->SetFillAmount(fill);
    // Slides the bar left by its unfilled part: x is 79 when full, and 29 at half fill with a
    // width of 100.
    progress->SetX(79.0f - (1.0f - fill) * progress->width());
  }
}

void AnimationHelper::BattleGetItemAnim(ui::Node* fromO, ui::Component* battleUI, std::int32_t addNum,
                                        std::int32_t type) {
  BattleDataModel* battle = Battle();
  if (!TopCom()) {
    ui::NodePtr made = ui::Package::CreateObject("Battle", "TopGoldItem");
    auto overlay = made ? std::dynamic_pointer_cast<ui::Component>(made) : nullptr;
    if (!overlay) {
      engine::Log::Error("AnimationHelper: no battle gold overlay");
      return;
    }
    // Laid over the battle screen's own gold item, so the icons fly to where the player sees the
    // gold.
    if (const auto gold = battleUI ? battleUI->GetChild("GoldItem") : nullptr) {
      const glm::vec2 at = RootPoint(gold);
      overlay->SetXY(at.x, at.y);
    }
    overlay->SetVisible(false);
    overlay->SetSortingOrder(50);
    TopCom() = overlay;
    // Written before the gain is credited, so the count later starts from the old amount.
    SetText(overlay, "GoldNum", std::to_string(battle ? battle->gold() : 0));
    ui::Root::Instance()->AddChild(overlay);
    PublishShown(true, true);
    WaitHideTopAsync();
  }
  const std::int32_t n = fromO ? addNum : 0;
  // With no source or no positive amount no icon flies, yet k is 1, so the gold text still counts
  // over a full batch's 0.8 s.
  const std::int64_t k =
      n >= 1 ? std::min<std::int64_t>(static_cast<std::int64_t>(std::floor(std::log10(static_cast<double>(n)))), 3) : 1;
  if (fromO && n >= 1) {
    // The same split as in Batches: 250 sends two batches of 10 and no units.
    for (std::int64_t i = 0; i < k; ++i) GetBattleItemAnim(fromO, battleUI, 10, type);
    if (n % 10 > 0) GetBattleItemAnim(fromO, battleUI, n % 10, type);
  }
  UserDataModel* user = User();
  // The amount adds to what is held (Holdings::Credit: below 0 nothing, the sum ends at the
  // kind's top).
  if (type == kGold) {
    BattleGoldChangeCommand change;
    change.newValue = static_cast<std::int32_t>(
        Holdings::CreditWithin(battle ? battle->gold() : 0, addNum, Holdings::kCountTop, "AnimationHelper: the battle's gold"));
    Send(change);
    // Looked up again after the command, so the text counts to the gold now held; without a battle
    // model it counts to the value just sent.
    battle = Battle();
    BattleGoldTextAnim(battle ? battle->gold() : change.newValue, k != 0 ? 10 : n % 10);
  } else if (!user) {
    return;
  } else if (type == kPower) {
    ChangeEnergy(Holdings::Credit(Msg::GR_Power, user->energy, addNum, "AnimationHelper: the battle's energy"));
  } else if (type == kGem) {
    ChangeGem(Holdings::Credit(Msg::GR_Gem, user->gem, addNum, "AnimationHelper: the battle's gems"));
  } else {
    ChangeUserExp(Holdings::CreditWithin(user->playerExp, addNum, Holdings::kCountTop, "AnimationHelper: the battle's experience"),
                  user->playerLv);
  }
}

void AnimationHelper::GetBattleItemAnim(ui::Node* fromO, ui::Component*, std::int32_t num, std::int32_t type) {
  const auto icon = TopCom() ? TopCom()->GetChild("Icon") : nullptr;
  if (!icon) {
    engine::Log::Error("AnimationHelper: the battle overlay has no icon");
    return;
  }
  // Unscaled, so the icons keep their speed when the battle's time is slowed or paused.
  FlyIcons(fromO, num, type, RootPoint(icon) + icon->size() * 0.5f, true);
}

void AnimationHelper::BattleGoldTextAnim(std::int64_t targetNum, std::int32_t num) {
  const ui::Ptr<ui::Component> overlay = TopCom();
  std::int64_t from = 0;
  if (auto field = overlay ? overlay->GetChild<ui::TextField>("GoldNum") : nullptr) {
    try {
      // Starts from the number on show, not from the model, which already holds the new amount by
      // now.
      from = std::stoll(field->text());
    } catch (const std::exception&) {
      engine::Log::Error("AnimationHelper: the battle gold shows no number: " + field->text());
    }
  }
  auto tween = CountTween(static_cast<double>(from), static_cast<double>(targetNum),
                          static_cast<float>(num) * 0.1f * kRate,
                          [overlay](std::int64_t v) { SetText(overlay, "GoldNum", std::to_string(v)); });
  // Unscaled like the icons, or the count would fall out of step with them.
  tween->SetDelay(kCountDelay)->SetUnscaled(true);
  Keep(NextKey(), tween);
}

// Waits for the map of tweens to run empty, leaves the final number up for half a second, then
// takes the overlay down.
engine::Routine AnimationHelper::HideTop() {
  // The overlay this wait is for; one made after ClearAll has its own.
  const ui::Component* mine = TopCom().get();
  co_await engine::EndOfFrame{};
  while (!TopAnimations().empty()) co_await engine::EndOfFrame{};
  co_await engine::WaitForSeconds{0.5};
  // The overlay may have been cleared or replaced during the waits. `mine` is just compared as an
  // address and never dereferenced.
  if (!TopCom() || TopCom().get() != mine) co_return;
  // Taken out of TopCom before the events and Dispose, so code they trigger finds no overlay
  // instead of one that is going away.
  const auto overlay = std::move(TopCom());
  TopCom() = nullptr;
  PublishBothHidden();
  overlay->Dispose();
}

void AnimationHelper::WaitHideTopAsync() {
  // Ends an earlier wait first, so that one routine at a time looks after the overlay.
  mHideRoutine.Stop();
  mHideRoutine = engine::StartRoutine(HideTop());
}

// Drops everything without letting it finish: the waiting routine first, then tweens, icons and
// overlay.
void AnimationHelper::ClearAll() {
  mHideRoutine.Stop();
  mHideRoutine = {};
  // Moved to a local before the kills, so a callback that erases from TopAnimations can't disturb
  // this loop. The tweens go before the icons because their setters hold raw pointers to them.
  auto tweens = std::move(TopAnimations());
  TopAnimations().clear();
  for (auto& [key, tween] : tweens) tween->Kill(false);
  auto icons = std::move(mTopAnimObjs);
  mTopAnimObjs.clear();
  for (auto& [key, icon] : icons) icon->Dispose();
  // The hidden events are sent just when there was an overlay to remove.
  if (TopCom()) {
    const auto overlay = std::move(TopCom());
    TopCom() = nullptr;
    overlay->Dispose();
    PublishBothHidden();
  }
}

}  // namespace XGame
