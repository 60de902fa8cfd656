#include "shooter/ui/framework/UiStartup.h"

#include "shooter/core/CoreHooks.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {
namespace {

class UiHook : public IUiHook {
 public:
  void ShowTips(const std::string& text, TipsType type, std::function<void()> first, std::function<void()> second,
                bool hideCloseBtn) override {
    UiNeighbours::showPrompt(text, static_cast<int>(type), std::move(first), std::move(second), hideCloseBtn);
  }
  std::string GetString(std::string_view key) override { return UIHelper::GetText(std::string(key)); }
  void BackGameLauncher() override { UIHelper::BackGameLauncher(); }
};

UiHook& Hook() {
  static UiHook hook;
  return hook;
}

}  // namespace

void InstallUiHooks() {
  CoreHooks::initUIConfig = [] { UIHelper::InitUIConfig(); };
  UiNeighbours::loadSceneByFullPath.Bind([](const std::string& address, engine::LoadSceneMode mode) {
    return XResources::LoadSceneByFullPath(address, mode);
  });
  LiveHooks::SetUi(&Hook());
}

void UninstallUiHooks() {
  CoreHooks::initUIConfig = nullptr;
  LiveHooks::SetUi(nullptr);
}

}  // namespace XGame
