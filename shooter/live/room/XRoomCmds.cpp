/*
 * Carries a client from lobby sign-in into a room scene or the battle, each answer choosing the
 * next command. The lobby answer travels inside the game sign-in command, whose own answer then
 * picks watch-join, back or the change-room prompt. Answers update the user model and the session
 * before a scene is loaded. Room states for the host go out beside this chain, when a game starts
 * and when a result arrives. The process-wide flags g_roomTypeAllowed and isLock hold back
 * repeated sends.
 */
#include "shooter/live/room/XRoomCmds.h"

#include "engine/canvas/CanvasRoot.h"
#include "engine/core/Log.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/XNetSocketMgr.h"
#include "shooter/live/XVersion.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/records/Record.h"
#include "shooter/live/sdk/HostCmds.h"

namespace XGame {
namespace {

// Wraps a host request and its command in fresh shared pointers, so the caller may build the
// request on the stack.
template <class TCmd, class TReq>
void SendHost(TReq req) {
  std::make_shared<TCmd>()->Send(std::make_shared<TReq>(std::move(req)));
}

void SendRoomState(std::int32_t state) {
  ReqGameRoomState req;
  req.state = state;
  SendHost<XGameRoomStateCmd>(req);
}

void SendMyRoomState(std::int32_t state) {
  ReqMyGameRoomState req;
  req.state = state;
  SendHost<XMyGameRoomStateCmd>(req);
}

// A room state the answer left out reads as the default one.
bool Absent(const XServerData::State& states) {
  // Compares the written text of both records, so a state sent with default values in all its
  // written fields also counts as absent.
  return records::WriteRecord(states) == records::WriteRecord(XServerData::State{});
}

bool g_roomTypeAllowed = false;

// Without a user model this client counts as a viewer.
bool IsAnchor() {
  const XUserModel* user = XUserModel::Ins();
  return user && user->IsAnchor();
}

}  // namespace

namespace RoomSession {

void ApplyResult(const XServerData::Result& result) {
  auto& session = LiveHooks::Session();
  // The session gets the result before WaitPVPMgr starts the hand-over that follows it.
  session.OnResult(result);
  session.WaitPVPMgr();
  SendRoomState(4);
  SendMyRoomState(IsAnchor() ? 4 : 0);
}

void AllowRoomTypeChange() {
  // A viewer's call returns before the flag is set, so a later call can still send the request
  // once this client is the streamer's.
  if (g_roomTypeAllowed || !IsAnchor()) return;
  g_roomTypeAllowed = true;
  ReqCouldMyGameRoomState req;
  req.cloud = true;
  SendHost<XCouldChangeRoomTypeCmd>(req);
}

void LoadScene(const std::string& path) { XResources::LoadSceneAsync(path, engine::LoadSceneMode::Single); }

}  // namespace RoomSession

void XEnterGameCmd::OnExecute() { RoomSession::LoadScene("Scenes/boot_up"); }

// Lobby sign-in.
std::string XLobbySigninCmd::Path() const { return XConfig::Socket::LobbySignin; }

ReqPtr XLobbySigninCmd::OnCreateReq() {
  auto req = std::make_shared<ReqLobbySignin>();
  // Without a user model the token stays empty and the request is still sent. gameMode is not set
  // here and keeps the record's default of 1.
  if (const XUserModel* user = XUserModel::Ins()) req->token = user->Token;
  req->verinfo.os = LiveHooks::Room().os();
  req->verinfo.resv = std::string(XVersion::version) + ":" + XVersion::resVersion;
  return req;
}

void XLobbySigninCmd::OnResponse(RespLobbySignin& resp) {
  // The user model takes the answer first. The game sign-in then gets its own copy, because its
  // response handler decides from the lobby's infos and runs after this call has returned.
  if (XUserModel* user = XUserModel::Ins()) user->OnResp(resp);
  auto signin = XGameSigninCmd::New();
  signin->SetResp(resp).Send();
}

// Game sign-in.
std::string XGameSigninCmd::Path() const { return XConfig::Socket::GameSignin; }

XGameSigninCmd& XGameSigninCmd::SetResp(const RespLobbySignin& resp) {
  m_lobbySiginResp = resp;
  return *this;
}

ReqPtr XGameSigninCmd::OnCreateReq() {
  auto req = std::make_shared<ReqGameSignin>();
  req->roomid = LiveHooks::Room().RoomId();
  return req;
}

// The answer's content is not read; its arrival is the signal to act on the saved lobby state.
// With no room state there, the client joins as a watcher. If the state names the current room, it
// goes back into that game. For example, a state with room "7" while the host reports room "9"
// leads to the prompt.
void XGameSigninCmd::OnResponse(XServerData::Resp&) {
  const XServerData::Info& infos = m_lobbySiginResp.infos;
  const XServerData::State& states = infos.states;
  const std::string roomId = LiveHooks::Room().RoomId();
  if (Absent(states)) {
    XGameWatchJoinCmd::New()->Send();
    return;
  }
  if (states.roomid == roomId) {
    XGameBackCmd::New()->Send();
    return;
  }
  engine::Log::Warning(engine::text::Format("info.stats.roomId {0}, user.roomId {1}", states.roomid, roomId));
  // In this environment the canvas is hidden and the camera moved before the prompt opens. A
  // missing canvas or camera is skipped.
  if (LiveHooks::Room().Env() == 0) {
    if (auto* canvas = engine::World::FindObjectOfType<engine::CanvasRoot>()) {
      m_canvas = canvas->gameObject();
      m_canvas->SetActive(false);
    }
    if (auto* camera = engine::Camera::main()) camera->transform().SetLocalPosition({0.0f, 0.0f, 20.0f});
  }
  // Both callbacks capture copies, so they stay valid if this command is gone when the user
  // presses a button. The first asks the host to switch to the room of the saved state; the second
  // quits the saved game, and the quit answer then sends watch-join for the current room.
  ReqChangeGameRoom change;
  change.gameType = 4;
  change.type = 3;
  change.roomId = states.roomid;
  change.openId = states.openid;
  const std::string gameid = infos.gameid;
  auto& ui = LiveHooks::Ui();
  ui.ShowTips(
      ui.GetString("dating_pub_tip_61"), TipsType::TwoBtn, [change] { SendHost<XChangeGameRoomCmd>(change); },
      [gameid] {
        auto quit = std::make_shared<ReqQuit>();
        quit->gamename = gameid;
        XQuitCmd::New()->Send(quit);
      },
      true);
}

// Watch-join.
std::string XGameWatchJoinCmd::Path() const { return XConfig::Socket::WatchJoin; }

ReqPtr XGameWatchJoinCmd::OnCreateReq() {
  auto req = std::make_shared<ReqGameSignin>();
  req->roomid = LiveHooks::Room().RoomId();
  return req;
}

void XGameWatchJoinCmd::OnResponse(RespWatchJoin& resp) {
  if (XUserModel* user = XUserModel::Ins()) {
    // Players are registered before any scene load is requested below.
    for (const auto& player : resp.players) user->AddPlayerInfo(player);
  }
  auto& session = LiveHooks::Session();
  // The session learns of the join before AllowRoomTypeChange, which tests the streamer role at
  // the moment it is called.
  session.OnJoin(resp.states);
  RoomSession::AllowRoomTypeChange();
  if (resp.state == 2) {
    // A leader of 0 means none was given, so the session's captain is left as it is.
    if (resp.states.leader != 0) session.SetLeader(resp.states.leader);
    RoomSession::LoadScene("Scenes/room");
  } else if (resp.state == 1) {
    // The state must reach the session before the battle scene is requested. State 2 loads the
    // room scene instead, and other values leave the current scene in place.
    session.OnState(resp.states);
    XEnterGameCmd::New()->Send({});
  } else {
    engine::Log::Warning(engine::text::Format("<socket> {0} room state {1}: the scene stays", Path(), resp.state));
  }
  // Checked whatever the state value was, so a result is applied even when the scene stays.
  if (!resp.result.IsDefault()) RoomSession::ApplyResult(resp.result);
}

// Back into the running game.
std::string XGameBackCmd::Path() const { return XConfig::Socket::Back; }

void XGameBackCmd::OnResponse(RespGameBack& resp) {
  // Same order as joining a running game: session state first, then the step into the battle.
  LiveHooks::Session().OnState(resp.deskinfo.states);
  RoomSession::AllowRoomTypeChange();
  XEnterGameCmd::New()->Send({});
}

// Ready.
std::string XGameReadyCmd::Path() const { return XConfig::Socket::Ready; }

void XGameReadyCmd::OnResponse(RespGameReady& resp) { LiveHooks::Session().OnReady(resp); }

// The login scene's game-ready step: the command sent and run to its outcome while the
// live-room socket is up; without a live-room session it completes at once.
TREVIK_BEFORE_SCENE_LOAD(BindGameReadyHook, 0) {
  // The lambda captures nothing, so the coroutine does not depend on a closure that might be gone
  // when it resumes. The local cmd lives in the coroutine frame and keeps the command alive across
  // the wait.
  CoreHooks::gameReady = []() -> engine::Routine {
    XNetSocketMgr* socket = XNetSocketMgr::Ins();
    if (!socket || !socket->Connected()) co_return;
    auto cmd = XGameReadyCmd::New();
    cmd->Send();
    // Not a condition variable: GCC 12 mishandles one that lives across a co_await.
    auto wait = cmd->WaitForCompletion();
    if (wait) co_await *wait;
  };
}

// Start.
std::string XGameStartCmd::Path() const { return XConfig::Socket::GameStart; }

void XGameStartCmd::SendFromMenu() {
  // The lock is set before Send, so an error reported from within Send can still clear it through
  // OnError.
  if (isLock) return;
  isLock = true;
  New()->Send();
}

ReqPtr XGameStartCmd::OnCreateReq() {
  auto& session = LiveHooks::Session();
  auto req = std::make_shared<ReqGameStart>();
  // The argument is the chapter whose scenes are listed; keep it equal to the chapter set below.
  req->states.paths = session.InitScenePaths(1);
  req->states.leader = session.Leader();
  req->states.chapter = 1;
  req->states.chapterLv = 1;
  return req;
}

void XGameStartCmd::OnResponse(XServerData::Resp&) {
  engine::Log::Info("请求服务器开始游戏回调");
  SendRoomState(1);
  SendMyRoomState(1);
  // Sent with the request's default fields, whereas AllowRoomTypeChange sets cloud to true.
  if (IsAnchor()) SendHost<XCouldChangeRoomTypeCmd>(ReqCouldMyGameRoomState{});
}

void XGameStartCmd::OnError(std::int32_t code, const std::string& message) {
  // Unlocks before the shared error handling, so the menu's start button works again after a
  // failed start.
  isLock = false;
  XSocketCmdBase::OnError(code, message);
}

// Quit.
std::string XQuitCmd::Path() const { return XConfig::Socket::Quit; }

// Quitting the other game frees the way into the current room, which is then joined as a watcher.
void XQuitCmd::OnResponse(XServerData::Resp&) { XGameWatchJoinCmd::New()->Send(); }

// Change of captain.
std::string XChangeRuleCmd::Path() const { return XConfig::Socket::ChangeRule; }

void XChangeRuleCmd::OnResponse(XServerData::Resp& resp) {
  MainContainer::Instance().Bus().Publish<ChangeLeaderEvent>();
  engine::Log::Info("更换队长回调" + resp.ToJson());
}

// Check and watch-quit.
std::string XCommonCmd::Path() const { return m_req ? m_req->Path : std::string(); }

void XCommonCmd::SendCheck() {
  if (!IsAnchor()) return;
  auto req = std::make_shared<ReqPath>();
  req->Path = XConfig::Socket::Check;
  New()->Send(req);
}

// Sends on this command object, whereas SendCheck makes a new one. Path() reads the path from the
// request, so it has to be filled in before Send.
void XCommonCmd::SendWatchQuit() {
  auto req = std::make_shared<ReqPath>();
  req->Path = XConfig::Socket::WatchQuit;
  Send(req);
}

// Notice.
std::string XNoticeCmd::Path() const { return XConfig::Socket::Notice; }

void XNoticeCmd::SendNotice(const std::string& lang) {
  auto req = std::make_shared<ReqNotice>();
  req->lang = lang;
  New()->Send(req);
}

void XNoticeCmd::OnResponse(RespNotice& resp) {
  engine::Log::Info("服务器返回公告内容：" + resp.content);
  LiveHooks::Session().ShowNotice(resp.content);
}

// Ping.
std::string XPingCmd::Path() const { return XConfig::Socket::Ping; }

void XPingCmd::SendPing() {
  auto cmd = New();
  // Draws a new t even if the command's request object has been used before.
  cmd->Request().Reset();
  cmd->Send();
}

}  // namespace XGame
