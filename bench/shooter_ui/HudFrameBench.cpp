// The viewer's battle HUD, frame by frame: 10,000 frames of the HUD of a wave battle (mode 3)
// with 5 bullet-comment lanes holding 10 waiting comments each, 3 gift heads, 20 enemy edge
// markers, the large wave countdown restarting its sequence every second, 3 card names
// scrolling in the viewer's card strip, 50 toasts, 100 name plates of senders and the top
// bar's per-frame update, against 10,000 frames of the same HUD idle (no comments, gifts,
// enemies, plates or toasts, no countdown), in one run. Each frame is timed on its own; the
// program prints the mean and the 99th percentile of both and their ratios.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/shooter_ui/ScreenBench.h"
#include "engine/canvas/CanvasGraphic.h"
#include "engine/canvas/CanvasText.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerLoop.h"
#include "engine/core/TestSupport.h"
#include "engine/ui/Widgets.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture2D.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/enemies/Enemy.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XBuffModel.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/battle/XBarrageUI.h"
#include "shooter/ui/battle/XPlayerUI.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace {

using namespace XGame;

constexpr int kFrames = 10000;
constexpr double kDelta = 1.0 / 30.0;
constexpr int kEnemies = 20;
constexpr int kPlates = 100;
constexpr int kToasts = 50;
constexpr int kToastEvery = 45;
constexpr std::size_t kScrolls = 3;
constexpr std::size_t kWaitingComments = 10 * XBarrageUI::kLanes;
constexpr int kGifts = 3;
int scrolls = 0;  // the toast animation's length in frames

class StandingEnemy : public Enemy {
 public:
  void Start() override {}
  void Update() override {}
};

// The shipped tables, with chapter 1 a wave battle with its countdowns and room for 20
// markers.
std::optional<std::string> LoadTable(const CfgMgr::AssetLoader& shipped, const std::string& asset) {
  auto bytes = shipped(asset);
  const std::string name = asset.substr(asset.find('/') + 1);
  if (!bytes) return bytes;
  if (name == "level_config") {
    Config::level_config table;
    if (!table.ParseFromString(*bytes)) return bytes;
    Config::level_config::Record* row = nullptr;
    for (auto& r : *table.mutable_records()) {
      if (r.chapter() == 1) row = &r;
    }
    if (!row) {
      row = table.add_records();
      row->set_chapter(1);
    }
    row->set_play_type(3);
    row->set_max_level(5);
    row->set_round_mode_begin_remaining(10);
    row->set_round_mode_end_remaining(5);
    return table.SerializeAsString();
  }
  if (name == "settings") {
    Config::settings table;
    if (!table.ParseFromString(*bytes)) return bytes;
    for (auto& r : *table.mutable_records()) {
      if (r.id() == 1) r.set_show_monster_site(kEnemies);
    }
    return table.SerializeAsString();
  }
  return bytes;
}

// Comments in the lanes, started or waiting.
std::size_t QueuedComments(const XBarrageUI& lanes) {
  std::size_t queued = 0;
  for (std::size_t l = 0; l < XBarrageUI::kLanes; ++l) queued += lanes.QueueLength(l);
  return queued;
}

// Comments that wait on the lanes, not yet started.
std::size_t WaitingComments(const XBarrageUI& lanes) {
  std::size_t waiting = 0;
  for (std::size_t l = 0; l < XBarrageUI::kLanes; ++l) {
    const auto started = static_cast<std::size_t>(std::max(0, lanes.AnimIndex(l)));
    waiting += lanes.QueueLength(l) > started ? lanes.QueueLength(l) - started : 0;
  }
  return waiting;
}

void SetUp(std::unique_ptr<XUserModel>& users, XBuffModel& gifts) {
  bench::StartTableStore(
      "bench-shooter-hud", [shipped = bench::ShippedTables()](const std::string& asset) { return LoadTable(shipped, asset); },
      bench::Prefs::kLoaded);
  bench::StartScreens({"Battle", "Menu", "Common"});
  UiNeighbours::startNewGame.Bind([](bool isContinue, int type) { GameMgr::StartNewGame(isContinue, static_cast<GameType>(type)); });
  UiNeighbours::callHost.Bind([](const std::string&, const std::string&, std::function<void(const std::string&)>) {});
  UiNeighbours::setPlayNewSceneAnim.Bind([](bool) {});

  auto* camera = engine::GameObject::Create("Main Camera");
  camera->tag = "MainCamera";
  camera->AddComponent<engine::Camera>();
  camera->transform().SetPosition(glm::vec3(0, 0, -10));

  users = std::make_unique<XUserModel>();
  users->Init();  // a viewer's client
  gifts.Init();
  GameData::Chapter() = 1;
  GameData::ChapterLv() = 1;
  GamePlayUIMgr::Instance()->InitNewBattle(false);
  GameMgr* gm = GameMgr::Ins();
  gm->SetEnabled(false);  // the bench moves the wave clock
  gm->MaxWave = 5;
  gm->CurrentWave(1);
  gm->NextWaveTime = 60.0f;
  engine::GameObject::Create("PVPMgr")->AddComponent<PVPMgr>();
  engine::test::RunFrames(2, kDelta);
}

struct Figures {
  double mean = 0, p99 = 0;
};

Figures Run(bool loaded) {
  std::vector<double> ms;
  ms.reserve(kFrames);
  GameMgr* gm = GameMgr::Ins();
  double t = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (loaded) {
      // Five seconds to the next wave and counting, again and again: a new number every second.
      gm->NextWaveTime = static_cast<float>(5.0 - std::fmod(t, 5.0));
      // The lanes are kept topped up: comments of both kinds, 10 to 30 characters, until the
      // lanes take no more (a lane holds what starts within one crossing of the screen).
      if (XBarrageUI* lanes = GamePlayUIMgr::Instance()->m_barrageUI.get()) {
        for (int k = 0; WaitingComments(*lanes) < kWaitingComments; ++k) {
          const std::size_t before = QueuedComments(*lanes);
          lanes->ShowBarrage(k % 2, std::string(static_cast<std::size_t>(10 + (i + k) % 21), 'c'));
          if (QueuedComments(*lanes) == before) break;  // dropped: every lane is full
        }
      }
      if (i % kToastEvery == 0) {
        for (int k = 0; k < kToasts; ++k) TipsMgr::ShowTips("toast " + std::to_string(k), true, true);
      }
    }
    const auto start = std::chrono::steady_clock::now();
    GamePlayUIMgr::Instance()->UpdateBuffTime();
    engine::PlayerLoop::RunFrame(kDelta);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    t += kDelta;
  }
  Figures f;
  f.mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p99 = ms[static_cast<std::size_t>(static_cast<double>(ms.size()) * 0.99)];
  return f;
}

void Load(XUserModel& users, XBuffModel& gifts) {
  // Three gifts in force, one of each kind, with their senders' names.
  for (int t = 1; t <= kGifts; ++t) {
    auto entry = std::make_shared<BuffHeadData>();
    entry->type = static_cast<EBuffType>(t);
    entry->time = 30.0f;
    entry->name = "sender " + std::to_string(t);
    gifts.curBuffData.push_back(entry);
  }
  for (int i = 0; i < kEnemies; ++i) {
    auto* go = engine::GameObject::Create("enemy");
    // Off screen around the view, so every marker is placed and turned each frame.
    const double a = 2.0 * M_PI * i / kEnemies;
    go->transform().SetPosition(glm::vec3(200.0 * std::cos(a), 200.0 * std::sin(a), 0.0f));
    go->AddComponent<StandingEnemy>();
  }
  GamePlayUIMgr::Instance()->CheckShowEnemyIcon();
  // Three card names too wide for their slots scroll under the viewer's card strip.
  GamePlayUIMgr& hud = *GamePlayUIMgr::Instance();
  for (std::size_t k = 0; k < kScrolls && hud.m_backPackage; ++k) {
    XBackPackageItem* slot = hud.m_backPackage->Slot(k);
    if (!slot) break;
    auto holder = std::make_shared<engine::ui::Component>();
    auto field = std::make_shared<engine::ui::TextField>();
    holder->AddChild(field);
    hud.mCom->AddChild(holder);
    field->SetText(std::string(60, 'W'));
    slot->CardNameAnim(field.get());
    ++scrolls;
  }
  for (int i = 1; i <= kPlates; ++i) {
    XServerData::PlayerInfo info;
    info.id = i;
    info.nick = "viewer " + std::to_string(i);
    users.AddPlayerInfo(info);
    users.m_playerIcons[i] = std::make_shared<engine::Texture2D>(64, 64);
    auto* go = engine::GameObject::Create("PlayerUI");
    auto* plate = go->AddComponent<XPlayerUI>();
    auto* name = engine::GameObject::Create("name");
    name->SetParent(go);
    plate->m_name = name->AddComponent<engine::CanvasText>();
    auto* holder = engine::GameObject::Create("holder");
    holder->SetParent(go);
    auto* icon = engine::GameObject::Create("icon");
    icon->SetParent(holder);
    plate->m_icon = icon->AddComponent<engine::CanvasImage>();
    auto* frame = engine::GameObject::Create("frame");
    frame->SetParent(holder);
    plate->m_frame = frame;
    plate->SetPlayer(i);
  }
}

}  // namespace

int main() {
  std::unique_ptr<XUserModel> users;
  XBuffModel gifts;
  SetUp(users, gifts);
  const Figures idle = Run(false);
  Load(*users, gifts);
  const Figures busy = Run(true);
  std::printf("battle HUD, %d frames each\n", kFrames);
  std::printf("  idle:   mean %.4f ms, p99 %.4f ms\n", idle.mean, idle.p99);
  std::printf("  loaded: mean %.4f ms, p99 %.4f ms (%zu markers, %d plates, %d toasts, %d card name scrolls)\n",
              busy.mean, busy.p99, GamePlayUIMgr::Instance()->mEtcs.size(), kPlates, kToasts, scrolls);
  const GamePlayUIMgr& shown = *GamePlayUIMgr::Instance();
  std::printf("  bullet comments waiting: %zu over %zu lanes; gift heads: %d\n",
              shown.m_barrageUI ? WaitingComments(*shown.m_barrageUI) : 0, XBarrageUI::kLanes,
              shown.m_BuffHeadUI ? shown.m_BuffHeadUI->BuffCount() : 0);
  const GamePlayUIMgr& hud = *GamePlayUIMgr::Instance();
  std::printf("  game mode %d, countdown sequence %s, viewer's backpack %s\n", static_cast<int>(hud.PlayType),
              hud.mTimeOutAnim ? "running" : "absent", hud.m_backPackage ? "built" : "absent");
  std::printf("  loaded / idle: mean %.2f, p99 %.2f\n", busy.mean / idle.mean, busy.p99 / idle.p99);
  GamePlayUIMgr::Instance()->Clear();
  return 0;
}
