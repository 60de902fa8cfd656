/*
 * Turns the live room's answers into state that the battle reads. Init makes the model both the
 * room and the session hook, and the destructor withdraws it from both. Room states and results
 * are copied into fields, with the random seed and chapter passed on to their global holders.
 * Ready answers go on to the frame model in use, and window and toast calls to the registered
 * screens.
 */
#include "shooter/battle/live/XGameModel.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/text/Format.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/live/XWorldMgr.h"
#include "shooter/battle/scene/SceneMgr.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/room/XRoomCmds.h"

namespace XGame {

// A model that is no longer Ins must leave the hooks alone, since they may already point to its
// successor.
XGameModel::~XGameModel() {
  if (ins != this) return;
  ins = nullptr;
  LiveHooks::SetRoom(nullptr);
  LiveHooks::SetSession(nullptr);
}

void XGameModel::Init() {
  ins = this;
  Leader_ = 1;
  LiveHooks::SetRoom(this);
  LiveHooks::SetSession(this);
}

namespace {
// A list of the stream keeps at most the row limit.
template <class T>
std::vector<T> Kept(const std::vector<T>& list, const char* what) {
  engine::RowLimit rows(std::string("<live> ") + what);
  return {list.begin(), list.begin() + static_cast<std::ptrdiff_t>(rows.of(list.size()))};
}
}  // namespace

void XGameModel::OnResp(const XServerData::State& states) {
  InRoom = true;
  CreatorId_ = states.creator;
}

// Seeding restarts the shared random sequence with each room state, whereas the join answer in
// OnResp leaves the sequence, captain and chapter untouched.
void XGameModel::OnState(const XServerData::State& states) {
  InRoom = true;
  state = states;
  CreatorId_ = states.creator;
  Leader_ = states.leader;
  Random::Seed(states.randomseed);
  GameData::Chapter() = states.chapter;
  GameData::ChapterLv() = states.chapterLv;
  ScenePaths = Kept(states.paths, "the room's scene paths");
}

// Only the request is recorded here. Leader_ keeps its value until a room state or SetLeader
// changes it.
void XGameModel::OnChangeLeader(std::int32_t id) {
  changeLeaderId = id;
  XChangeRuleCmd::New()->Send(std::make_shared<ReqChangeRule>(id));
}

std::string XGameModel::GetScenePath(std::int32_t chapterLv) const {
  // Levels count from 1 and the list from 0: with three paths, level 3 reads index 2, while level
  // 4 gives index 3 and fails. Testing for values below 1 first keeps a negative index from being
  // cast to a huge unsigned one.
  if (chapterLv < 1 || static_cast<std::size_t>(chapterLv - 1) >= ScenePaths.size()) {
    engine::Log::Error(engine::text::Format("the chapter lv [{0}] path = null", chapterLv));
    return "";
  }
  return ScenePaths[static_cast<std::size_t>(chapterLv - 1)];
}

std::vector<std::string> XGameModel::InitScenePaths(std::int32_t chapter) {
  ScenePaths = SceneMgr::GetScenePath(chapter);
  return ScenePaths;
}

void XGameModel::OnResult(const XServerData::Result& result) {
  Damage = Kept(result.ranks.damage, "the damage ranking");
  Gift = Kept(result.ranks.gift, "the gift ranking");
  Barrage = Kept(result.ranks.barrage, "the bullet comment ranking");
  LuckPlayer = result.luckyWinner;
  TotalWave = result.wave;
}

void XGameModel::WaitPVPMgr() {
  // The routine runs on the world object, so nothing is started without a world.
  if (XWorldMgr* world = XWorldMgr::Ins()) world->StartCoroutine(world->WaitPVPMgr());
}

void XGameModel::OnReady(const RespGameReady& resp) {
  if (XFrameModel* frame = XFrameModel::Ins()) {
    frame->OnResp(resp);
  } else {
    engine::Log::Error("the ready answer came without a frame model");
  }
}

namespace {
void NoScreens(const std::string& what) { engine::Log::Warning("<live> no room screens registered: " + what); }
}  // namespace

void XGameModel::ShowNotice(const std::string& content) {
  screens ? screens->ShowNotice(content) : NoScreens("ShowNotice");
}
void XGameModel::BackMain() { screens ? screens->BackMain() : NoScreens("BackMain"); }
void XGameModel::ShowToast(const std::string& text, bool animated) {
  screens ? screens->ShowToast(text, animated) : NoScreens("ShowToast " + text);
}
void XGameModel::HideToast() {
  // Unlike the notice and toast calls, this one and ShowBarrage are dropped without a log line
  // when no screens are registered.
  if (screens) screens->HideToast();
}
void XGameModel::ShowBarrage(std::int32_t type, const std::string& text) {
  if (screens) screens->ShowBarrage(type, text);
}

}  // namespace XGame
