/*
 * Connects the sign-in commands to the user model: a sign-in answer goes to the model that is
 * current when it arrives, and the model stores it. The room-creation answer is not read, as its
 * arrival alone starts the world's connection. The token step looks at the model and takes one of
 * three ways, two of which send a further command.
 */
#include "shooter/live/model/XSignCmds.h"

#include "engine/core/Log.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XUserModel.h"
#include "shooter/live/sdk/HostCmds.h"

namespace XGame {
namespace {

// Looked up afresh for each answer, since the model can go while a request is under way. Callers
// still have to test for null; the error line is already written here.
XUserModel* Model(const char* what) {
  XUserModel* model = XUserModel::Ins();
  if (!model) engine::Log::Error(std::string("<live> no user model for ") + what);
  return model;
}

}  // namespace

std::string XSignGuestCmd::Path() const { return XConfig::Http::SignGuest; }
void XSignGuestCmd::OnResponse(RespSignGuest& resp) {
  if (auto* model = Model("the guest sign-in")) model->OnResp(resp);
}

std::string XSignVerifyOpenIdCmd::Path() const { return XConfig::Http::SignVerifyOpenId; }
void XSignVerifyOpenIdCmd::OnResponse(RespSignVerifyOpenId& resp) {
  if (auto* model = Model("the open-id sign-in")) model->OnResp(resp);
}

std::string XAudiopkCreateCmd::Path() const { return XConfig::Http::AudiopkCreate; }
void XAudiopkCreateCmd::OnResponse(RespAudiopkCreate&) { LiveHooks::World().ConnectGame(); }

std::string XPlayersInfoCmd::Path() const { return XConfig::Socket::PlayersInfo; }
void XPlayersInfoCmd::OnResponse(RespPlayersInfo& resp) {
  if (auto* model = XUserModel::Ins()) model->AddPlayersInfo(resp.infos);
}

void XTokenCmd::OnExecute() {
  XUserModel* model = Model("the token step");
  if (!model) return;
  // Tested before the environment, so a stored sign-in that still holds spares any request.
  if (model->IsLogin()) {
    LiveHooks::Room().SetReady(true);
  } else if (LiveHooks::Room().Env() == 0) {
    std::make_shared<XSignGuestCmd>()->Send();
  } else {
    std::make_shared<XGetCodeCmd>()->Send();
  }
}

}  // namespace XGame
