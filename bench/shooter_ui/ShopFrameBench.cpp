// The shop page's per-frame step with all seven countdowns running (ordinary chick and
// equipment packs waiting, senior equipment and skin packs counting down, the free gold
// offer, the free gem gift and the ad-free time): 5,000 steps whose clock stays inside one
// second (no text changes) against 5,000 steps that each cross a second (every countdown
// rewritten), in one run. Each step is timed on its own; the program prints the mean and the
// 99th percentile of both, their ratio, and the heap allocations made by the steps inside a
// second (the goal: none).

#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/HeapAllocations.h"
#include "bench/StepTimes.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Root.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/progression/shop/UIFormShop.h"

namespace {

using namespace XGame;
using Clock = std::chrono::system_clock;

constexpr int kSteps = 5000;

Clock::time_point now;

struct Figures {
  double mean = 0, p99 = 0;
  long allocations = 0;
};

// `kSteps` steps, the clock moved by `step` before each.
Figures Run(UIFormShop& page, Clock::duration step) {
  bench::StepTimer timer(kSteps);
  const long before = bench::HeapAllocations();
  for (int i = 0; i < kSteps; ++i) {
    now += step;
    timer.Time([&page] { page.OnUpdate(); });
  }
  Figures f;
  f.allocations = bench::HeapAllocations() - before;
  const bench::StepTimes t = timer.Summary();
  f.mean = t.mean;
  f.p99 = t.p99;
  return f;
}

}  // namespace

int main() {
  bench::StartTableStore("bench-shooter-shop", {}, bench::Prefs::kLoaded);
  // A whole second and a quarter: the steps inside a second stay before the next one.
  now = Clock::time_point(std::chrono::seconds(1'800'000'000)) + std::chrono::milliseconds(250);
  engine::Time::SetUtcClock([] { return now; });
  bench::StartScreens({"Common", "Shop"});

  auto& user = MainContainer::Instance().Register(std::make_unique<UserDataModel>());
  const std::int64_t far = 10 * 86400;  // ten days: every countdown runs through both runs
  user.chickenPackKey = user.equipmentPackKey = user.superEquipmentPackKey = 0;
  user.skinPackKey = 1;
  user.nextFreeChickPackTime = ServerTime::FromNow(far);
  user.nextFreeEquipmentPackTime = ServerTime::FromNow(far + 1);
  user.nextFreeSuperEquipmentPackTime = ServerTime::FromNow(far + 2);
  user.nextFreeSkinPackTime = ServerTime::FromNow(far + 3);
  user.nextFreeGoldPackTime = ServerTime::FromNow(far + 4);
  user.nextGiftTime = ServerTime::FromNow(far + 5);
  user.adVipEndTime = ServerTime::FromNow(far + 6);

  auto* page = UIFormMgr::Instance().AddUIForm<UIFormShop>("Shop", "ShopUI", engine::ui::Root::Instance(), false);
  page->DoShow();
  page->OnUpdate();  // the texts of the first second

  const Figures inside = Run(*page, std::chrono::microseconds(100));
  const Figures crossing = Run(*page, std::chrono::seconds(1));
  std::printf("shop page per-frame step, 7 countdowns, %d steps each\n", kSteps);
  std::printf("  inside a second:  mean %.5f ms, p99 %.5f ms, heap allocations %ld\n", inside.mean, inside.p99,
              inside.allocations);
  std::printf("  crossing seconds: mean %.5f ms, p99 %.5f ms\n", crossing.mean, crossing.p99);
  std::printf("  crossing / inside: mean %.2f, p99 %.2f\n", crossing.mean / inside.mean, crossing.p99 / inside.p99);
  UIFormMgr::ResetForTesting();
  return inside.allocations == 0 ? 0 : 1;
}
