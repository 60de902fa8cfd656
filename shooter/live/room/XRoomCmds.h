#pragma once
// The requests by which a client enters a live room, follows it and leaves it. Entering runs
// lobby sign-in, then game sign-in, then exactly one of watch-join (a room not yet joined),
// back (the room this user is playing in) or, for another room, a prompt: change rooms through
// the host, or quit that game and watch-join here.
//
//   XLobbySigninCmd::New()->Send();            // the world, once connected
//   XGameStartCmd::SendFromMenu();             // the game menu's start button
//   XCommonCmd::SendCheck();                   // only the streamer's client sends it
//
// Answers drive the game model and the screens through LiveHooks::Session, the user model,
// scene loading and the host's room states. Main thread only.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "shooter/live/cmd/XCmd.h"
#include "shooter/live/cmd/XSocketCmd.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

// A request command made fresh for each send.
template <class TCmd, class Base>
class XNewSocketCmd : public Base {
 public:
  static std::shared_ptr<TCmd> New() { return std::make_shared<TCmd>(); }
};

// The answers of watch-join and back, and the result notice, share these steps.
namespace RoomSession {
// The rankings, lucky player and wave; the hand-over to the battle controller; the host's
// room states (4, and 4 on the streamer's client, 0 on a viewer's).
void ApplyResult(const XServerData::Result& result);
// Once per process, on the first room answer that makes this client the streamer's: the host
// may change the room's type again.
void AllowRoomTypeChange();
// Loads a scene of the room in single mode.
void LoadScene(const std::string& path);
}  // namespace RoomSession

// Loads "Scenes/boot_up": the step into the battle.
class XEnterGameCmd : public XCmd {
 public:
  static std::shared_ptr<XEnterGameCmd> New() { return std::make_shared<XEnterGameCmd>(); }

 protected:
  void OnExecute() override;
};

class XLobbySigninCmd
    : public XNewSocketCmd<XLobbySigninCmd, XDefaultReqSocketCmd<ReqLobbySignin, RespLobbySignin>> {
 public:
  std::string Path() const override;

 protected:
  // The user's token, the game mode, the host's os and "version:resVersion".
  ReqPtr OnCreateReq() override;
  void OnResponse(RespLobbySignin& resp) override;
};

class XGameSigninCmd : public XNewSocketCmd<XGameSigninCmd, XDefaultReqSocketCmd<ReqGameSignin, XServerData::Resp>> {
 public:
  std::string Path() const override;
  XGameSigninCmd& SetResp(const RespLobbySignin& resp);

  RespLobbySignin m_lobbySiginResp;
  engine::Ref<engine::GameObject> m_canvas;

 protected:
  ReqPtr OnCreateReq() override;
  void OnResponse(XServerData::Resp& resp) override;
};

class XGameWatchJoinCmd
    : public XNewSocketCmd<XGameWatchJoinCmd, XDefaultReqSocketCmd<ReqGameSignin, RespWatchJoin>> {
 public:
  std::string Path() const override;

 protected:
  ReqPtr OnCreateReq() override;
  void OnResponse(RespWatchJoin& resp) override;
};

class XGameBackCmd : public XNewSocketCmd<XGameBackCmd, XSocketCmd<XServerData::Req, RespGameBack>> {
 public:
  std::string Path() const override;

 protected:
  ReqPtr OnCreateReq() override { return std::make_shared<XServerData::Req>(); }
  void OnResponse(RespGameBack& resp) override;
};

class XGameReadyCmd : public XNewSocketCmd<XGameReadyCmd, XSocketCmd<XServerData::Req, RespGameReady>> {
 public:
  std::string Path() const override;

 protected:
  ReqPtr OnCreateReq() override { return std::make_shared<XServerData::Req>(); }
  void OnResponse(RespGameReady& resp) override;
};

class XGameStartCmd : public XNewSocketCmd<XGameStartCmd, XDefaultReqSocketCmd<ReqGameStart, XServerData::Resp>> {
 public:
  // Set while a start from the game menu waits for its answer.
  static inline bool isLock = false;
  // The game menu's start: nothing while one is outstanding.
  static void SendFromMenu();
  std::string Path() const override;

 protected:
  // The captain, chapter 1 at level 1 and chapter 1's scene paths.
  ReqPtr OnCreateReq() override;
  void OnResponse(XServerData::Resp& resp) override;
  void OnError(std::int32_t code, const std::string& message) override;
};

class XQuitCmd : public XNewSocketCmd<XQuitCmd, XDefaultReqSocketCmd<ReqQuit, XServerData::Resp>> {
 public:
  std::string Path() const override;

 protected:
  void OnResponse(XServerData::Resp& resp) override;
};

// The caller gives {states {leader}}; the answer publishes the captain change.
class XChangeRuleCmd : public XNewSocketCmd<XChangeRuleCmd, XSocketCmd<ReqChangeRule, XServerData::Resp>> {
 public:
  std::string Path() const override;

 protected:
  void OnResponse(XServerData::Resp& resp) override;
};

// A request that carries only its path; the answer is ignored.
class XCommonCmd : public XNewSocketCmd<XCommonCmd, XMustReqSocketCmd<ReqPath, XServerData::Resp>> {
 public:
  std::string Path() const override;
  // "pkgame.check", on the streamer's client only.
  static void SendCheck();
  // "pkgame.watchquit".
  void SendWatchQuit();

 protected:
  void OnResponse(XServerData::Resp&) override {}
};

class XNoticeCmd : public XPoolReqSocketCmd<ReqNotice, RespNotice, XNoticeCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XNoticeCmd> Clone() const override { return std::make_unique<XNoticeCmd>(); }
  // The game menu's notice button: a new command with the current language.
  static void SendNotice(const std::string& lang);

 protected:
  void OnResponse(RespNotice& resp) override;
};

// A fresh `t` before every send.
class XPingCmd : public XPoolReqSocketCmd<ReqPing, RespPing, XPingCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XPingCmd> Clone() const override { return std::make_unique<XPingCmd>(); }
  static void SendPing();

 protected:
  void OnResponse(RespPing&) override {}
};

}  // namespace XGame
