#include "host/GameCenterBridgeDelegate.h"

#include "engine/core/Log.h"
#include "engine/host/HostExport.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace Lumo {
namespace {
using D = GameCenterBridgeDelegate;
engine::HostFunction<void(LoadGameListener)> g_register{D::gamecenter_plugin_name, "RegisterLoadGameListener"};
engine::HostFunction<void()> g_completed{D::gamecenter_plugin_name, "GameLoadCompleted"};
engine::HostFunction<void(float)> g_progress{D::gamecenter_plugin_name, "GameLoadProgress"};
}  // namespace

void D::Initialize() { engine::Log::Info("GameCenterBridge initialized"); }
void D::RegisterLoadGameListener(LoadGameListener listener) { g_register(listener); }
void D::GameLoadCompleted() { g_completed(); }
void D::GameLoadFailed() { Norbrix::GameCenterBridge::GameLoadFailed(); }
void D::GameLoadProgress(float progress) { g_progress(progress); }

}  // namespace Lumo
