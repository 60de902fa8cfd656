#include "shooter/ui/framework/UiStartup.h"

#include "engine/core/Log.h"
#include "shooter/config/economy/TextTables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/ui/framework/PackageOutline.h"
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
  void SetSdkLanguage(const std::string& language) override {
    TextTables::ResetLanguage(GameData::Language(), language);
  }
};

UiHook& Hook() {
  static UiHook hook;
  return hook;
}

}  // namespace

void InstallUiHooks() {
  CoreHooks::initUIConfig = [] { UIHelper::InitUIConfig(); };
  // "UI/<Package>" of a shipped outline.
  CoreHooks::addUiPackage = [](const std::string& path, const std::string& prefix) {
    const std::string name = path.rfind("UI/", 0) == 0 ? path.substr(3) : path;
    if (!PackageOutline::Ships(name)) return false;
    if (name != prefix) engine::Log::Warning("UI package " + path + " is named " + name + ", not " + prefix);
    return PackageOutline::Add(name) != nullptr;
  };
  UiNeighbours::loadSceneByFullPath.Bind([](const std::string& address, engine::LoadSceneMode mode) {
    return XResources::LoadSceneByFullPath(address, mode);
  });
  LiveHooks::SetUi(&Hook());
}

void UninstallUiHooks() {
  CoreHooks::initUIConfig = nullptr;
  CoreHooks::addUiPackage = nullptr;
  LiveHooks::SetUi(nullptr);
}

}  // namespace XGame
