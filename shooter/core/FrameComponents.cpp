// The frame's components by name, for the scene documents of the boot and login scenes.

#include "engine/core/ComponentRegistry.h"
#include "shooter/core/App.h"
#include "shooter/core/BootUpMgr.h"
#include "shooter/core/LoginMgr.h"
#include "shooter/core/net/GateClient.h"
#include "shooter/core/net/MainClient.h"

namespace XGame {

TREVIK_REGISTER_COMPONENT(App, "XGame.App", .Field("IsDebug", &App::IsDebug));
TREVIK_REGISTER_COMPONENT(BootUpMgr, "XGame.BootUpMgr");
TREVIK_REGISTER_COMPONENT(LoginMgr, "XGame.LoginMgr", .Field("canUpgradeWait", &LoginMgr::canUpgradeWait));
TREVIK_REGISTER_COMPONENT(GateClient, "XGame.GateClient");
TREVIK_REGISTER_COMPONENT(MainClient, "XGame.MainClient");

}  // namespace XGame
