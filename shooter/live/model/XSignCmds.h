#pragma once
// The commands that sign this user in and learn about the others: the HTTP sign-ins (as a
// guest in the development environment, by the host's login code otherwise), the test room's
// creation, the players' information request, and the launcher's token step that picks one.

#include <memory>

#include "shooter/live/cmd/XCmd.h"
#include "shooter/live/cmd/XHttpCmd.h"
#include "shooter/live/cmd/XSocketCmd.h"
#include "shooter/live/records/HttpPayloads.h"
#include "shooter/live/records/SocketPayloads.h"

namespace XGame {

// "/user/sign/guest.json", no form fields; the answer signs the user in.
class XSignGuestCmd : public XHttpCmd<XServerData::Req, RespSignGuest> {
 public:
  XSignGuestCmd() : XHttpCmd("XGame.XSignGuestCmd") {}
  std::string Path() const override;

 protected:
  void OnResponse(RespSignGuest& resp) override;
};

// "/user/sign/verifyopenid.json" {code, app}; the answer signs the user in.
class XSignVerifyOpenIdCmd : public XDefaultReqHttpCmd<ReqSignVerifyOpenId, RespSignVerifyOpenId> {
 public:
  XSignVerifyOpenIdCmd() : XDefaultReqHttpCmd("XGame.XSignVerifyOpenIdCmd") {}
  std::string Path() const override;

 protected:
  void OnResponse(RespSignVerifyOpenId& resp) override;
};

// "/api/game/audiopk/create_debug" {userid, roomid}, which must be given; the answer connects
// the world to the live-room server.
class XAudiopkCreateCmd : public XMustReqHttpCmd<ReqAudiopkCreate, RespAudiopkCreate> {
 public:
  XAudiopkCreateCmd() : XMustReqHttpCmd("XGame.XAudiopkCreateCmd") {}
  std::string Path() const override;

 protected:
  void OnResponse(RespAudiopkCreate& resp) override;
};

// "pkgame.playersInfo": the answer's players go to the user model.
class XPlayersInfoCmd : public XPoolSocketCmd<ReqPlayersInfo, RespPlayersInfo, XPlayersInfoCmd> {
 public:
  std::string Path() const override;
  std::unique_ptr<XPlayersInfoCmd> Clone() const override { return std::make_unique<XPlayersInfoCmd>(); }

 protected:
  void OnResponse(RespPlayersInfo& resp) override;
};

// The launcher's sign-in step: a signed-in user is ready at once; otherwise the development
// environment (Env 0) signs in as a guest and any other asks the host for a login code.
class XTokenCmd : public XCmd {
 protected:
  void OnExecute() override;
};

}  // namespace XGame
