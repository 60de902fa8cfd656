// What the shooter's main server answers a signed-in player, and the lobby that shows it: the
// sign-in's answers (sign-in, the player record, captains, chicks, skins, equipment, jobs, and
// the lobby's first sets: quests, activities, battle pass, ad promotion), then the lobby
// itself (the scene "main" with the shipped UI outlines and tables) and the requests it sends
// while a player taps through it. Every request goes over a real connection to a loopback main
// server (MainServer.h) and is answered with the body the input queues for its answer type.
//
// The input is a sequence of records, each a 16-bit little-endian tag, a 16-bit little-endian
// length and that many bytes (a record cut short takes what is left):
//   tag != 0  an answer: the next request answered by message type `tag` (its MsgType
//             number) gets these bytes as its body; a type with no body left answers empty
//   tag == 0  taps: each byte taps, at its centre on the screen, one of the controls that a
//             touch there reaches now (that byte modulo their number, in the UI tree's order);
//             frames run after each until no request waits and the input lock is gone
// The records up to the first taps are queued before the sign-in starts (what it leaves serves
// the lobby's requests later); the lobby opens once the sign-in has ended. Each input starts
// from a fresh engine, player store and UI, on a new connection.
//
// After the sign-in and after each tap has settled, what the player holds (gold, gems, power,
// energy) is not below 0 and the lists the client keeps are within the row limit (Invariants.h).
// Whether a change was carried is not asked here: a lobby answer's reward comes from a table.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/MainThread.h"
#include "engine/routine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Invariants.h"
#include "fuzz/MainServer.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/GameConfig.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/requests/Requests.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/framework/UiStartup.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/lobby/GuideMgr.h"
#include "shooter/ui/lobby/MainUIMgr.h"
#include "shooter/ui/lobby/NewLeaderGuideMgr.h"
#include "shooter/ui/lobby/TopUIControl.h"

namespace {

namespace ui = engine::ui;
using namespace XGame;

constexpr const char* kPackages[] = {"Common", "Main", "Menu", "Shop", "Talent", "Card", "Battle",
                                     "ChooseRole", "Working", "Active", "BattlePass"};

// The engine's clock of every input: the same moment, so that a found input plays alike.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::sys_days(std::chrono::year(2024) / 3 / 5));

fuzz::MainServer& Server() {
  static fuzz::MainServer server;
  return server;
}

// One record of the input; none once it is used up.
struct Record {
  std::uint16_t tag = 0;
  std::string_view bytes;
};
std::optional<Record> Next(std::string_view& rest) {
  if (rest.size() < 4) return std::nullopt;
  Record r;
  r.tag = static_cast<std::uint16_t>(static_cast<std::uint8_t>(rest[0]) | (static_cast<std::uint8_t>(rest[1]) << 8));
  const std::size_t length = static_cast<std::uint8_t>(rest[2]) | (static_cast<std::uint8_t>(rest[3]) << 8);
  rest.remove_prefix(4);
  r.bytes = rest.substr(0, length);
  rest.remove_prefix(r.bytes.size());
  return r;
}

// A fresh engine, player store and toolkit, as the game has them after its start.
void Start(const std::string& folder) {
  engine::test::ResetEngine();
  engine::Settings::application().persistentDataPath = folder;
  engine::Settings::application().temporaryCachePath = folder;
  engine::Settings::screen().width = 750;
  engine::Settings::screen().height = 1104;
  engine::Prefs::Load(folder);
  engine::Prefs::DeleteAll();
  engine::Time::SetUtcClock([] { return kNow; });
  CfgMgr::ResetForTesting();
  GameData::ResetForTesting();
  SoundHelper::ResetForTesting();
  StatisticalHelper::ResetForTesting();
  MainContainer::ResetForTesting();
  ModelHelper::ResetForTesting();
  GuideMgr::ResetForTesting();
  NewLeaderGuideMgr::ResetForTesting();
  ui::Toolkit::Reset();
  engine::Tweens::Reset();
  WindowMgr::ResetForTesting();
  UIFormMgr::ResetForTesting();
  TipsMgr::ResetForTesting();
  UiNeighbours::UnbindAll();
  engine::Application::Reset();
  CfgMgr::Dependencies deps;
  deps.persistentDataPath = folder;
  deps.appVersion = "1.0";
  CfgMgr::SetDependencies(std::move(deps));
  CfgMgr::Build();
  InstallUiHooks();
  UIHelper::InitUIConfig();
  // The outlines are read once; the toolkit gets its packages anew.
  static const std::vector<ui::PackageDesign> designs = [] {
    std::vector<ui::PackageDesign> read;
    for (const char* package : kPackages) read.push_back(PackageOutline::Load(PackageOutline::ShippedFolder(), package));
    return read;
  }();
  for (const ui::PackageDesign& design : designs) ui::Package::Add(design);
}

// Frames until `done` holds, without engine time, bounded in real time.
template <class Done>
bool Pump(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine::test::RunFrames(1, 0.0);
    engine::MainThread::WaitForWork(std::chrono::milliseconds(1));
  }
  return true;
}

// Frames of 1/30 s (transitions and tweens move) until no request has been waiting and the input
// lock has been gone for 0.4 s, longer than a window takes to open or close; at most three
// seconds of engine time.
void Settle(MainClient* client) {
  int quiet = 0;
  for (int frame = 0; frame < 90 && quiet < 12; ++frame) {
    const std::size_t asked = client->RequestCnt + client->LostRequestCnt;
    engine::test::RunFrames(1, 1.0 / 30.0);
    const bool idle = ui::Root::Instance()->touchable() && !ui::Root::Instance()->modalWaiting();
    if (idle && asked == static_cast<std::size_t>(client->RequestCnt + client->LostRequestCnt)) {
      ++quiet;
    } else {
      quiet = 0;
      engine::MainThread::WaitForWork(std::chrono::milliseconds(1));
    }
  }
}

// The sign-in as the full reconnect makes it once the link is up, then the lobby's first sets.
engine::Routine SignIn(MainClient* client, bool* done) {
  {
    auto r = client->ILogin();
    co_await r;
  }
  {
    auto r = client->IGetPlayerInfo();
    co_await r;
  }
  {
    auto r = client->IAllLeader();
    co_await r;
  }
  {
    auto r = client->IAllMembers();
    co_await r;
  }
  {
    auto r = client->IAllSkin();
    co_await r;
  }
  {
    auto r = client->IAllEquipment();
    co_await r;
  }
  {
    auto r = client->IAllWorkingInfos();
    co_await r;
  }
  co_await client->IFirstSets();
  *done = true;
}

// A control's centre on the screen.
glm::vec2 Centre(const ui::Node& node) { return node.LocalToGlobal({node.width() / 2, node.height() / 2}); }

// The controls that a touch at their centre reaches, in tree order.
void Reachable(const ui::NodePtr& node, std::vector<ui::NodePtr>& out) {
  const bool item = node->parent() && node->parent()->HasListeners(ui::EventType::ClickItem);
  if (node->kind() == ui::Kind::Button || node->HasListeners(ui::EventType::Click) || item) {
    for (const ui::Node* at = ui::Stage::Instance().HitTest(Centre(*node)); at; at = at->parent()) {
      if (at == node.get()) {
        out.push_back(node);
        break;
      }
    }
  }
  if (const auto* component = dynamic_cast<const ui::Component*>(node.get())) {
    for (const ui::NodePtr& child : component->children()) Reachable(child, out);
  }
}

// What must hold once `what` (the sign-in, a tap) has settled.
void CheckHeld(const std::string& what) {
  const fuzz::Message message(what, std::set<std::string>{});
  const bool signedIn = GameData::MyInfo().has_value();
  const UserDataModel& user = Requests::User();
  const auto held = [signedIn](std::int64_t value) { return signedIn ? std::optional(value) : std::nullopt; };
  fuzz::NotBelowZero("gold", held(user.gold), message);
  fuzz::NotBelowZero("gems", held(user.gem), message);
  fuzz::NotBelowZero("power", held(user.power), message);
  fuzz::NotBelowZero("energy", held(user.energy), message);
  fuzz::ListWithin("captains", GameData::AllLeader().size(), message);
  fuzz::ListWithin("chicks", GameData::AllMember().size(), message);
  fuzz::ListWithin("skins", GameData::AllSkin().size(), message);
  fuzz::ListWithin("equipment", GameData::AllEquipment().size(), message);
  fuzz::ListWithin("jobs", GameData::AllWorkingInfo().size(), message);
  fuzz::ListWithin("activities", GameData::AllActiveInfo().size(), message);
  const auto& daily = GameData::DailyQuestInfo();
  fuzz::ListWithin("daily quests", daily ? static_cast<std::size_t>(daily->questinfos_size()) : 0, message);
  const auto& events = GameData::ActiveQuestInfo();
  fuzz::ListWithin("event quests", events ? static_cast<std::size_t>(events->questinfos_size()) : 0, message);
  const auto& pass = GameData::BPInfo();
  fuzz::ListWithin("pass levels", pass ? std::max(pass->ReceiveState.size(), pass->ReceiveVipState.size()) : 0, message);
  fuzz::ListWithin("squad", user.chickenIds.size(), message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngineAndHooks();
  fuzz::MainServer& server = Server();
  Start(fuzz::ScratchFolder("shooter_lobby").string());
  server.Clear();

  std::string_view rest = fuzz::Text(data, size);
  std::optional<Record> record = Next(rest);
  for (; record && record->tag != 0; record = Next(rest)) server.Queue(record->tag, std::string(record->bytes));

  GameConfig::MainHost = "127.0.0.1";
  GameConfig::MainPort = server.port();
  auto* client = engine::GameObject::Create("MainClient")->AddComponent<MainClient>();
  client->MsgTimeOut = 1e9f;  // the clock stands still; no silence ends the link
  engine::test::RunFrames(1, 0.0);
  client->StartCoroutine(client->IConnect());
  if (!Pump([client] { return client->Connected(); })) std::abort();
  bool signedIn = false;
  client->StartCoroutine(SignIn(client, &signedIn));
  Pump([&signedIn] { return signedIn; });
  CheckHeld("the sign-in's answers");

  engine::World::SetActiveScene(engine::World::CreateScene(MainClient::kLobbyScene));
  engine::GameObject::Create("MainUI")->AddComponent<MainUIMgr>();
  Settle(client);
  CheckHeld("the lobby's opening");

  for (; record; record = Next(rest)) {
    if (record->tag != 0) {
      server.Queue(record->tag, std::string(record->bytes));
      continue;
    }
    for (const char byte : record->bytes) {
      std::vector<ui::NodePtr> controls;
      for (const ui::NodePtr& child : ui::Root::Instance()->children()) Reachable(child, controls);
      if (controls.empty()) break;
      ui::Stage::Instance().TapAt(Centre(*controls[static_cast<std::uint8_t>(byte) % controls.size()]));
      Settle(client);
      CheckHeld("the answers to a tap");
    }
  }
  // The input's lobby goes as the module's quit takes it down: the scene's objects, then the
  // UI (its pages and windows disposed, which ends their routines, the store price polls among
  // them), then whatever routine still waits. Nothing of one input waits on past it; a routine
  // left waiting at the end of the process would be lost with its frame and what it refers to.
  engine::World::DestroyAll();
  engine::test::RunFrames(1, 0.0);
  ui::Toolkit::Reset();
  engine::Scheduler::DestroyAllFrames();
  return 0;
}
