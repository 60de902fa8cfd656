// The battle HUD manager's end of a level: the result with the level's drops to the main
// server, the failure count and pass score, the end of the battle and the result windows;
// the live room's loss when the captain dies. (The debug quick win is in QuickWin.cpp.)

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/UserDataModel.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/StatisticalHelper.h"
#include "shooter/ui/battle/BattleOverWindows.h"
#include "shooter/ui/battle/BattleRows.h"
#include "shooter/ui/battle/GamePlayUIMgr.h"
#include "shooter/ui/framework/Gains.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace {

struct Drops {
  std::vector<Msg::Equipment> equipments;
  std::vector<Msg::MemberSkin> skins;
  std::map<std::int32_t, std::int32_t> tokens;
};

// The level's drops as the result carries them; none without a drop manager (chapter 0).
Drops LevelDrops() {
  Drops drops;
  const GameMgr* game = GameMgr::Ins();
  const BattleDropMgr* mgr = game ? game->DropMgr.get() : nullptr;
  if (!mgr) return drops;
  for (const auto& e : mgr->DropedEquips) {
    Msg::Equipment& m = drops.equipments.emplace_back();
    m.set_cfgid(e.Id);
    m.set_quality(e.Quality);
  }
  for (const auto& s : mgr->DropedSkinFragments) {
    const auto same = std::find_if(drops.skins.begin(), drops.skins.end(),
                                   [&](const Msg::MemberSkin& m) { return m.cfgid() == s.Id; });
    if (same == drops.skins.end()) {
      Msg::MemberSkin& m = drops.skins.emplace_back();
      m.set_cfgid(s.Id);
      m.set_token(s.Count);
    } else {
      same->set_token(same->token() + s.Count);
    }
  }
  for (const auto& a : mgr->DropedEquipAdds) drops.tokens[a.PartType] += a.Count;
  return drops;
}

// The usage statistics of a win: the highest chapter, or the activity's level.
void CountWin(std::int32_t chapter, std::int32_t activeId) {
  if (activeId == 0 && !GameData::HardMode()) {
    StatisticalHelper::StaMaxChapter(chapter + 1);
    StatisticalHelper::StaMaxChapterLv(1);
    return;
  }
  if (activeId != 1) return;
  const auto row = RowById<Config::active>(1);
  if (!row) return;
  const auto& ids = row->chapter_id();
  const auto at = std::find(ids.begin(), ids.end(), chapter);
  const int position = at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
  if (position < ids.size() - 1) {
    const auto active = GameData::AllActiveInfo().find(1);
    const int level = active == GameData::AllActiveInfo().end() ? 0 : static_cast<int>(active->second.Lv);
    StatisticalHelper::StaActiveLv(level + 1);
    StatisticalHelper::StaMaxActiveLv(1);
  }
}

}  // namespace

std::string GamePlayUIMgr::GetCurChicksStr() {
  std::vector<int> ids;
  for (const int id : GameData::Roles()) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  std::string text;
  for (const int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return text;
}

void GamePlayUIMgr::ShowOverUIAsync(GameMgr::EGameOverState state) { engine::StartRoutine(OverRoutine(state)); }

void GamePlayUIMgr::ShowOverUI(GameOverEvnet& /*e*/) { ShowOverUIAsync(GameMgr::EGameOverState::Lose); }

void GamePlayUIMgr::OnReconnnect() {
  mNeedCheckPass = false;
  mIsOver = false;
  ShowOverUIAsync(tmpState);
}

engine::Routine GamePlayUIMgr::OverRoutine(GameMgr::EGameOverState state) {
  if (mIsOver) co_return;
  const bool win = state == GameMgr::EGameOverState::Win;
  if (GameMgr* game = GameMgr::Ins()) game->SaveDynamicDifficalData(win ? 0 : 1);
  ModelHelper::NeedCheckShowRate = 0;
  mIsOver = true;
  tmpState = state;
  MainClient* client = MainClient::Ins();
  mReconnectListener = {};
  if (client) mReconnectListener = client->OnReconnected.Connect([this] { OnReconnnect(); });
  UIHelper::Lock(true);

  if (!win && mNeedCheckPass) {
    PassIndex = PassIndex - static_cast<std::int32_t>(GameData::ChapterLv());
    GameData::FailedCount(GameData::FailedCount() + 1);
  } else if (win) {
    GameData::FailedCount(0);
  }
  // A repeated run of a loss (after a reconnect) leaves the count as the first run set it.

  const std::int32_t chapter = GameData::Chapter();
  std::int32_t activeId = 0;
  if (chapter > 0) {
    if (const auto row = LevelRow(chapter)) {
      activeId = std::max(row->play_type() - 3, 0);
    } else {
      engine::Log::Error("battle end: level_config has no row for chapter " + std::to_string(chapter) +
                         "; the result goes as a chapter battle");
    }
  }
  Drops drops = LevelDrops();
  if (!client) {
    engine::Log::Error("battle end: no main-server client; the result waits for one");
    co_return;
  }
  auto request = client->IFinishFight(win, chapter, PassIndex, GetCurChicksStr(), activeId,
                                      std::move(drops.equipments), std::move(drops.skins), std::move(drops.tokens));
  const auto answer = co_await request;
  client = MainClient::Ins();
  // An answer that arrived is applied whatever the link did after it: the server has booked
  // the battle (its gold, its drops), and a rerun would report it again. Without one: locked
  // until OnReconnnect runs this again.
  if (!answer.answered && (!client || !client->Connected())) co_return;
  mReconnectListener = {};

  if (win) CountWin(chapter, activeId);
  // The battle's gold, as the main server booked it, is the player's from now on (an amount
  // below 0 credits nothing, the sum ends at the top).
  Gains gains(answer, "battle end: the battle's gold");
  if (MainContainer::Instance().Resolve<UserDataModel>() && answer.value.rewardgold() != 0) {
    gains.Add(Msg::GR_Gold, answer.value.rewardgold());
  }
  UIHelper::UnLock();
  UiNeighbours::finishCurrentGame();
  PreUI();
  engine::Log::Info("游戏结束>>>>>>>>>>>>");
  BattleOverWindowData data;
  data.win = win;
  data.rewardInfo = answer.value;
  UIHelper::ShowWindow<BattleOverAnimWindow>(std::move(data));

  const UserDataModel* user = MainContainer::Instance().Resolve<UserDataModel>();
  if (win && user && user->guideIndex <= 1 && client) {
    auto guide = client->IFininshGuide(user->guideIndex + 1);
    co_await guide;
  }
}

void GamePlayUIMgr::ShowRebirthUI() {
  UiNeighbours::finishCurrentGame();
  engine::Log::Info("返回主场景");
  UIHelper::StopMusic();
  BattleOverWindowData data;
  data.win = false;
  if (const XGameModel* model = XGameModel::Ins()) {
    data.killName = model->LuckPlayer.nick;
    data.wave = model->TotalWave;
  }
  UIHelper::ShowWindow<BattleOverWindow>(std::move(data));
}

}  // namespace XGame
