#pragma once
// The single scene-script manager: a first-in, first-out queue of commands taken one per
// frame, scene switches through the app bundles and the director with the loading view, and
// the active scene's script reached by method name ("onCreate", "Process", "onMessage",
// "onError", "showNotify", "hideNotify").
//
//   Manager::getInstance()->lanuch(root, launchObject);   // queues CMD_INIT
//   Manager::getInstance()->changeUI("AudioMainUI", data);
//
// A command is a list whose element 0 is its code; a list whose element 0 is not a 32-bit
// integer, and a code without a handling, are dropped silently. The scene script is the
// component on the scene's root object "Canvas" registered as "Tessaro.TrevikGame." + the
// scene name. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "ludo/shell/Instance.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

using Command = std::vector<Boxed>;

class Manager : public Instance {
 public:
  static constexpr std::int32_t CMD_NOOP = -1;
  static constexpr std::int32_t CMD_INIT = 0;
  static constexpr std::int32_t CMD_LOADING_1 = 1;
  static constexpr std::int32_t CMD_LOADING_2 = 2;
  static constexpr std::int32_t CMD_ADDUI = 3;
  static constexpr std::int32_t CMD_DESTROY = 9;
  static constexpr std::int32_t CMD_REPLACE_SCENE = 10;
  static constexpr std::int32_t CMD_CREATE = 11;
  static constexpr std::int32_t CMD_DELAYCALLBACK = 12;

  ~Manager() override = default;

  static Manager* getInstance();
  static void delInstance();
  // The instance when there is one (none is made).
  static Manager* current();

  void lanuch(engine::GameObject* node, engine::GameObject* launchNode);
  void process(float dt);
  void addCmd(std::int32_t cmd, Command data = {});
  void changeUI(const std::string& name, const JsonValue& data = {});

  void onMessage(const std::string& event, const JsonValue& args, std::int32_t id);
  bool onError(std::int32_t code, const std::string& event, const std::string& message);

  void showGlobalUI(std::int32_t type, const Boxed& params);
  void hideGlobalUI(std::int32_t type, const Boxed& params);
  engine::Component* getGlobalUI(std::int32_t type);

  void showWaitAni(bool hidemask = false, bool touchable = false, bool hideWaitImg = false);
  void hideWaitAni();
  void changeWaitCount(bool wait);

  engine::GameObject* getRootNode() const { return mRootNode.get(); }
  engine::GameObject* getLaunchNode() const { return m_launchNode.get(); }
  engine::Component* getSceneScript() const { return m_sceneScript.get(); }
  // A screen built outside a scene load (a session replayed in the tests): the script the
  // server's events and errors go to, as a loaded scene's would.
  void setSceneScript(engine::Component* script, std::string name) {
    m_sceneScript = script;
    m_sceneName = std::move(name);
  }
  const std::string& getSceneName() const { return m_sceneName; }
  const std::optional<std::string>& getLoadingScene() const { return m_loadingScene; }
  void dump(const Boxed& obj, const std::string& key);
  void winSizeChange() {}
  void fullScreenChange() {}
  void refCanvasFit() {}
  void onDestroy() {}

  // Internal steps, public for the director's and the loader's callbacks.
  void replaceScene(const std::string& sceneName, const JsonValue& data);
  void onPreloadProcess(int completedCount, int totalCount, const cc::director::SceneHandle& item);
  void onScenePreloadOver();
  void onSceneLoadOver();
  void runCmd(const Command& cmd);

  // State for callers and tests.
  const std::deque<Command>& commands() const { return m_cmds; }
  std::int32_t count() const { return m_count; }
  bool paused() const { return m_pause; }
  bool waitShown() const { return mWaitAni; }
  const std::string& curBundleName() const { return m_curBundleName; }

 private:
  void HideLoading();
  void DropCount();
  // Ends a scene switch that cannot complete, logging why; the scene shown stays.
  void GiveUpSwitch(const std::string& reason);
  // Gives the switch numbered token up when its scene fails to load.
  static std::function<void()> OnLoadFailed(std::uint64_t token);

  std::deque<Command> m_cmds;
  std::int32_t m_count = 0;
  engine::Ref<engine::GameObject> m_launchNode;
  bool m_pause = false;
  std::vector<Boxed> m_sceneData;
  engine::Ref<engine::Component> m_sceneScript;
  std::string m_sceneName;
  engine::Ref<engine::GameObject> mRootNode;
  std::optional<std::string> m_loadingScene;
  std::string m_curBundleName;
  engine::Ref<engine::GameObject> mNativeWaitAni;
  bool mWaitAni = false;
  engine::Ref<engine::GameObject> mLoadingAni;
  engine::Ref<engine::Component> mNodGlobalUI;
  std::uint64_t m_switch = 0;  // counts switches; a launch notice acts only for the latest
};

}  // namespace Tessaro::TrevikGame
