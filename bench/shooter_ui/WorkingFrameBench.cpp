// The working page's per-frame step with 20 running jobs (each rewrites its time left and
// its progress fill) against the same page with 20 free jobs (the step only looks at each
// job's page), 5,000 steps each, the clock moved by a second before every step. Each step is
// timed on its own; the program prints the mean and the 99th percentile of both and their
// ratio.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/StepTimes.h"
#include "bench/shooter_ui/ScreenBench.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Root.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/ui/progression/working/UIFormWorking.h"

namespace {

using namespace XGame;
using Clock = std::chrono::system_clock;

constexpr int kJobs = 20;
constexpr int kSteps = 5000;

Clock::time_point now;

// A page over `kJobs` jobs, all running (ending ten days from now) or all free.
UIFormWorking* Page(bool running) {
  GameData::AllWorkingInfo().clear();
  for (int id = 1; id <= kJobs; ++id) {
    MyWorkingInfo job;
    job.Id = id;
    job.LeftTimes = 3;
    job.IsUnLocked = true;
    job.State = running ? 1 : 0;
    if (running) job.EndTime = ServerTime::FromNow(10 * 86400 + id);
    GameData::AllWorkingInfo()[id] = ExWorkingInfo(job);
  }
  auto* page = UIFormMgr::Instance().AddUIForm<UIFormWorking>("Working", "WorkingUI", engine::ui::Root::Instance(), false);
  page->DoShow();
  return page;
}

bench::StepTimes Run(UIFormWorking& page) {
  bench::StepTimer timer(kSteps);
  for (int i = 0; i < kSteps; ++i) {
    now += std::chrono::seconds(1);
    timer.Time([&page] { page.OnUpdate(); });
  }
  return timer.Summary();
}

}  // namespace

int main() {
  // Twenty jobs, every one reached from chapter 1 on.
  Config::working jobs;
  for (int id = 1; id <= kJobs; ++id) {
    auto* row = jobs.add_records();
    row->set_id(id);
    row->set_time(3600 * id);
    row->set_reward1(1);
    row->set_parameter1(100 * id);
    row->add_working_tips_id(1);
    row->set_unlock_chapter(0);
  }
  const std::string encoded = jobs.SerializeAsString();
  bench::StartTableStore(
      "bench-shooter-working",
      [encoded, shipped = bench::ShippedTables()](const std::string& asset) -> std::optional<std::string> {
        if (asset.substr(asset.find('/') + 1) == "working") return encoded;
        return shipped(asset);
      },
      bench::Prefs::kLoaded);
  now = Clock::time_point(std::chrono::seconds(1'800'000'000));
  engine::Time::SetUtcClock([] { return now; });
  bench::StartScreens({"Common", "Working"});
  auto& user = MainContainer::Instance().Register(std::make_unique<UserDataModel>());
  user.curLevelIndex = 5;

  const bench::StepTimes running = Run(*Page(true));
  const bench::StepTimes idle = Run(*Page(false));
  std::printf("working page per-frame step, %d jobs, %d steps each\n", kJobs, kSteps);
  std::printf("  %d running: mean %.5f ms, p99 %.5f ms\n", kJobs, running.mean, running.p99);
  std::printf("  idle:       mean %.5f ms, p99 %.5f ms\n", idle.mean, idle.p99);
  std::printf("  running / idle: mean %.2f, p99 %.2f\n", running.mean / idle.mean, running.p99 / idle.p99);
  UIFormMgr::ResetForTesting();
  return 0;
}
