/*
 * Puts up a small battle HUD and starts battles on it. InitNewBattle tears down the previous
 * battle's HUD, installs this one, starts the game, then builds the screen and connects listeners
 * that answer the game's choice events without asking the player. StandInBattleStart fills
 * GameData from its fields, loads the UI package if needed, calls InitNewBattle and then loads the
 * stage's scene.
 */
#include "shooter/battle/ui/StandInHud.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "shooter/battle/BuffMgr.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/flow/GameMgr.h"
#include "shooter/battle/input/JoystickControl.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace ui = engine::ui;

namespace {

// Chapter 0 and a play_type outside 1 to 4 give Default, while a missing row or table leaves the
// type at 1. The range check comes before the cast, so a play_type of 5 never becomes an unknown
// enum value.
GameType PlayTypeOf(std::int32_t chapter) {
  if (chapter == 0) return GameType::Default;
  std::int32_t type = 1;
  try {
    if (const auto row = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter)) {
      type = row->play_type();
    }
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
  }
  if (type < 1 || type > 4) return GameType::Default;
  return static_cast<GameType>(type);
}

}  // namespace

StandInHud& StandInHud::Instance() {
  static StandInHud hud;
  return hud;
}

StandInHud::~StandInHud() {
  // Another HUD may have been installed since, so the hook is taken back only if it is still this
  // one.
  if (&HudHooks::Hud() == this) HudHooks::Set(nullptr);
}

// GameData's chapter must be set before this call, since it decides the play type. Clear runs
// first so that the single HUD does not carry a second set of listeners into the next battle.
void StandInHud::InitNewBattle(bool isContinue) {
  StandInHud& hud = Instance();
  hud.Clear();
  HudHooks::Set(&hud);
  const GameType type = PlayTypeOf(GameData::Chapter());
  engine::Log::Warning("playType " + std::to_string(static_cast<int>(type)));
  // Events raised inside this call do not reach this HUD's listeners, which are connected only
  // afterwards.
  GameMgr::StartNewGame(isContinue, type);
  hud.BuildHud();
  hud.AddListeners();
}

void StandInHud::BuildHud() {
  // A failure here only logs: InitNewBattle still adds the listeners, so the battle goes on
  // without this screen.
  if (!ui::Package::IsLoaded(kPackage)) {
    engine::Log::Error(std::string("battle HUD: the UI package \"") + kPackage + "\" is not loaded");
    return;
  }
  mainUI = std::dynamic_pointer_cast<ui::Component>(ui::Package::CreateObject(kPackage, kMainComponent));
  if (!mainUI) {
    engine::Log::Error(std::string("battle HUD: no component \"") + kMainComponent + "\"");
    return;
  }
  ui::Root::Instance()->AddChild(mainUI);
  mainUI->MakeFullScreen();
  mainUI->AddRelation(ui::Root::Instance(), ui::RelationType::Size);
  if (XUserModel::IsAnchorClient()) {
    joystick = std::make_unique<JoystickControl>(mainUI);
  } else if (auto control = mainUI->GetChild("Control")) {
    // Without a joystick the control is only made transparent; it stays in the tree.
    control->SetAlpha(0.0f);
  }
}

void StandInHud::AddListeners() {
  // The reply is raised even when there is no buff to take or no BuffMgr, so the level-up is
  // answered in every case.
  listeners.push_back(GameMgr::OnLevelUp.Connect([](const std::vector<std::int32_t>& buffs) {
    if (!buffs.empty()) {
      if (BuffMgr* manager = BuffMgr::Existing()) manager->AddBuff(buffs.front());
    }
    GameMgr::OnLevelUpOk.Raise();
  }));
  listeners.push_back(GameMgr::OnChooseXiaoJi.Connect([](const std::vector<std::int32_t>& chicks) {
    if (chicks.empty()) {
      GameMgr::XiaoJiOkEvent.Raise();
      return;
    }
    GameMgr::OnChooseXiaoJiOk.Raise(chicks.front(), 1);
  }));
  listeners.push_back(GameMgr::OnSpecialDraw.Connect([] { GameMgr::OnSpecialDrawOk.Raise(); }));
  // A single slot that is assigned, not connected: it is not in `listeners`, so Clear has to empty
  // it separately.
  PVPMgr::OnLeaderDie = [] { GameMgr::FinishCurrentGame(); };
}

void StandInHud::Clear() {
  listeners.clear();
  PVPMgr::OnLeaderDie = nullptr;
  // The joystick was built on mainUI, so it is disposed while the HUD still holds that. The null
  // checks let Clear run on a HUD that was never built or only partly built.
  if (joystick) {
    joystick->Dispose();
    joystick.reset();
  }
  if (mainUI) {
    mainUI->RemoveFromParent();
    mainUI.reset();
  }
}

void StandInBattleStart::Start() { (void)Enter(); }

engine::Task<> StandInBattleStart::Enter() {
  GameData::Chapter() = Chapter;
  GameData::ChapterLv() = ChapterLv;
  GameData::Leader() = Leader;
  GameData::Roles() = std::vector<int>(Roles.begin(), Roles.end());
  for (const std::int32_t id : Roles) {
    ExMember& member = GameData::AllMember()[id];
    member.CfgId = id;
    member.Owned = true;
    // Only lifts a quality below 1; a chick already at 3 keeps 3.
    if (member.Quality < 1) member.Quality = 1;
  }
  // Seed 0 leaves the random source as it is.
  if (Seed != 0) Random::Seed(Seed);
  // The entry may be gone once the package is in (the host unloaded the game meanwhile).
  const engine::Ref<StandInBattleStart> self(this);
  const std::string stage = LevelTables::StageAddress(Chapter, ChapterLv);
  if (!engine::ui::Package::GetByName(StandInHud::kPackage)) {
    co_await XResources::AddPackage("UI/Battle", StandInHud::kPackage);
  }
  // After the wait this object's fields may be used only if it still exists; leaving here also
  // keeps a battle from starting in an unloaded game.
  if (!self) co_return;
  StandInHud::InitNewBattle(false);
  // The stage's own scene (the `scenes` row's path), not one drawn from its group.
  std::shared_ptr<const Config::scenes::Record> row;
  // A missing table is reported by an exception and leaves `row` null, so the one check below
  // covers both that and a missing row. The HUD is already up by then.
  try {
    row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::scenes>(), stage);
  } catch (const NoConfigTableError& e) {
    engine::Log::Error(e.what());
  }
  if (!row) {
    engine::Log::Error("battle start: no stage " + stage);
    co_return;
  }
  const std::string path = row->path();
  engine::Log::Info("battle start: " + stage + " " + path);
  const std::string address = SceneMgr::SceneAddress(SceneMgr::PrevLoadBattleScene(path));
  (void)XResources::LoadSceneAsync(address, engine::LoadSceneMode::Single);
}

TREVIK_REGISTER_COMPONENT(StandInBattleStart, "XGame.StandInBattleStart",
                          .Field("Chapter", &StandInBattleStart::Chapter)
                              .Field("ChapterLv", &StandInBattleStart::ChapterLv)
                              .Field("Leader", &StandInBattleStart::Leader)
                              .Field("Roles", &StandInBattleStart::Roles)
                              .Field("Seed", &StandInBattleStart::Seed));

}  // namespace XGame
