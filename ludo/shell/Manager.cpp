/*
 * Runs the shell's commands and switches its scenes. Commands wait in a queue, and process, called
 * once per frame, runs at most one of them while nothing is paused or being waited for; in other
 * unpaused frames the scene script gets the time instead. A switch goes from changeUI through
 * replaceScene to an optional preload with progress, then to onSceneLoadOver, which finds the new
 * script and calls its onCreate. A failed switch ends in GiveUpSwitch. Pause flag, wait count and
 * switch number are shared by all these steps and have to be released on both ways out.
 */
#include "ludo/shell/Manager.h"

#include <cmath>
#include <exception>

#include "engine/anim/ClipPlayer.h"
#include "engine/canvas/CanvasText.h"
#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/Log.h"
#include "ludo/shell/BundleManager.h"
#include "ludo/shell/G.h"
#include "ludo/shell/GameCenterWrapper.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/SceneNodeExtension.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/console.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<Manager>& TheManager() {
  static std::unique_ptr<Manager> instance;
  return instance;
}

[[maybe_unused]] const bool kRegistered = [] {
  cc::Methods<Manager>::declare();  // the manager offers no method by name (no "onCreate")
  return true;
}();

// The code is the first element of a command. An empty command or one without an integer there
// gives nullopt, and runCmd then ignores it.
std::optional<std::int32_t> CodeOf(const Command& cmd) {
  if (cmd.empty()) return std::nullopt;
  if (auto* code = cmd[0].getIf<std::int32_t>()) return *code;
  return std::nullopt;
}

// A null node gives null, so callers can pass a view that may be missing and test only the result.
template <class C>
C* VarComponent(engine::GameObject* node, const std::string& key) {
  if (!node) return nullptr;
  return SceneNodeExtension::Var(node)[key].object<C>();
}

// The error a call by name raised, out of the invocation error that carries it.
std::exception_ptr Innermost(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    try {
      // This does nothing if no further error is nested inside, and the error at hand is then
      // returned. With A carrying B and B carrying C, the recursion returns C.
      std::rethrow_if_nested(e);
    } catch (...) {
      return Innermost(std::current_exception());
    }
  } catch (...) {
  }
  return error;
}

void SetActive(engine::GameObject* node, bool active) {
  if (node) node->SetActive(active);
}

}  // namespace

// Creates the manager on first use. Delayed callbacks use current() instead, so that they can't
// bring it back after delInstance.
Manager* Manager::getInstance() {
  if (!TheManager()) TheManager() = std::make_unique<Manager>();
  return TheManager().get();
}

void Manager::delInstance() { TheManager().reset(); }

Manager* Manager::current() { return TheManager().get(); }

// Starts from an empty queue and a wait count of 0, then looks up the persistent views. The views
// are optional: one that isn't found leaves its pointer unset, and the methods using it test for
// that.
void Manager::lanuch(engine::GameObject* node, engine::GameObject* launchNode) {
  m_cmds.clear();
  m_count = 0;
  mRootNode = node;
  m_launchNode = launchNode;
  mNativeWaitAni = node ? SceneNodeExtension::getChildByName(node, "Jvhua") : nullptr;
  if (engine::GameObject* loading = node ? SceneNodeExtension::getChildByName(node, "loadingHalf") : nullptr) {
    loading->SetActive(true);
    auto& var = SceneNodeExtension::Var(loading);
    engine::GameObject* bar = SceneNodeExtension::getChildByName(loading, "progressBar");
    engine::GameObject* txt = SceneNodeExtension::getChildByName(loading, "txt");
    // The slider and the text are kept in the view's own variables, so the later progress steps
    // need only the loading node to reach them.
    var["progressBar"] = Boxed(bar ? bar->GetComponent<engine::CanvasSlider>() : nullptr);
    var["loadTxt"] = Boxed(txt ? txt->GetComponent<engine::CanvasText>() : nullptr);
    mLoadingAni = loading;
    if (auto* slider = VarComponent<engine::CanvasSlider>(loading, "progressBar")) slider->SetValue(0);
  }
  if (engine::GameObject* global = node ? SceneNodeExtension::getChildByName(node, "GlobalUI") : nullptr) {
    mNodGlobalUI = SceneNodeExtension::getComponent(global, "GlobalUI");
  }
  addCmd(CMD_INIT);
}

// A frame that runs a command doesn't call the script's Process, and a paused manager does
// neither. A wait count above 0 holds the queue back but keeps the script running.
void Manager::process(float dt) {
  if (m_pause) return;
  if (m_cmds.empty() || m_count != 0) {
    if (engine::Component* script = m_sceneScript.get()) cc::CallMethod(script, "Process", {dt});
    return;
  }
  // The command leaves the queue before it runs. Commands added meanwhile line up behind the rest,
  // and changeUI doesn't mistake the running switch for a queued one.
  Command cmd = std::move(m_cmds.front());
  m_cmds.pop_front();
  runCmd(cmd);
}

// The code is put in front of the arguments, so a switch is queued as code, scene name, data.
void Manager::addCmd(std::int32_t cmd, Command data) {
  data.insert(data.begin(), Boxed(cmd));
  m_cmds.push_back(std::move(data));
}

void Manager::runCmd(const Command& cmd) {
  std::optional<std::int32_t> code = CodeOf(cmd);
  if (!code) return;
  Command rest(cmd.begin() + 1, cmd.end());
  switch (*code) {
    case CMD_INIT:
      G::init();
      onInit(this);
      addCmd(CMD_CREATE, {1.0f});
      break;
    // The two loading commands only pass their arguments on. Each takes a turn of process, so the
    // scene switch comes two turns after CMD_LOADING_1 at the earliest.
    case CMD_LOADING_1:
      addCmd(CMD_LOADING_2, rest);
      break;
    case CMD_LOADING_2:
      addCmd(CMD_REPLACE_SCENE, rest);
      break;
    case CMD_REPLACE_SCENE: {
      std::string name = rest.size() > 0 ? rest[0].toText() : std::string();
      JsonValue data;
      if (rest.size() > 1) {
        if (auto* j = rest[1].getIf<JsonValue>()) data = *j;
      }
      replaceScene(name, data);
      break;
    }
    case CMD_CREATE: {
      float delay = 0;
      if (!rest.empty()) {
        // The delay is in seconds and may be a float, a double or an integer; other kinds leave it
        // at 0. The 1.0f queued by CMD_INIT becomes 1000 ms.
        if (auto* f = rest[0].getIf<float>()) delay = *f;
        if (auto* d = rest[0].getIf<double>()) delay = static_cast<float>(*d);
        if (auto* i = rest[0].getIf<std::int32_t>()) delay = static_cast<float>(*i);
      }
      timer::setTimeout([](float) {
        if (Manager* m = current()) cc::CallMethod(m, "onCreate");
      }, static_cast<std::int32_t>(std::lround(delay * 1000.0f)));
      addCmd(CMD_NOOP);
      break;
    }
    default:
      break;
  }
}

// Only queues the switch, which starts in a later process turn. Empty data is replaced by an empty
// object, so the scene's onCreate gets an object either way.
void Manager::changeUI(const std::string& name, const JsonValue& data) {
  if (name.empty()) return;
  for (const Command& c : m_cmds) {
    if (CodeOf(c) == CMD_REPLACE_SCENE) return;  // the switch queued first wins
  }
  addCmd(CMD_REPLACE_SCENE, {Boxed(name), Boxed(data.isEmpty() ? JsonValue::object() : data)});
}

void Manager::HideLoading() { SetActive(mLoadingAni.get(), false); }

// Stops at 0, so an extra release can't make the count negative and block the queue for good.
void Manager::DropCount() {
  if (m_count > 0) --m_count;
}

// Has two routes. The same scene again, or a missing loading view, loads directly; otherwise the
// loading view is shown and the scene is preloaded first.
void Manager::replaceScene(const std::string& sceneName, const JsonValue& data) {
  // Holds back commands and the old script's Process until the new scene has launched or the
  // switch is given up.
  m_pause = true;
  m_sceneData = {Boxed(sceneName), Boxed(data)};
  Logger::info(Boxed("切换场景:" + sceneName));
  // Each switch has its own number, and the callbacks compare it before acting. If this one is 4
  // and fails, GiveUpSwitch raises m_switch to 5, and a late callback still holding 4 does
  // nothing.
  std::uint64_t token = ++m_switch;
  cc::director::once(cc::director::EVENT_AFTER_SCENE_LAUNCH, cc::director::Listener([token](const Boxed&) {
    Manager* m = current();
    if (!m || m->m_switch != token) return;
    m->HideLoading();
    m->m_pause = false;
    Logger::info("EVENT_AFTER_SCENE_LAUNCH over");
  }));
  G::preChangeUI();
  if (engine::Component* global = mNodGlobalUI.get()) cc::CallMethod(global, "clear");

  std::string previous = m_sceneName;
  m_loadingScene = sceneName;
  // Matched by one DropCount, in onSceneLoadOver or in GiveUpSwitch.
  ++m_count;
  Logger::info(Boxed("lastSceneName:" + previous + ",curSceneName:" + sceneName));
  console::time("场景加载" + sceneName);

  auto failed = OnLoadFailed(token);
  if (sceneName == previous || !mLoadingAni) {
    cc::director::loadScene(
        sceneName,
        [] {
          if (Manager* m = current()) m->onSceneLoadOver();
        },
        failed);
    return;
  }
  Logger::info("sceneName != lastSceneName");
  const auto* match = GameDef::GNAMES::get(GameDef::GIDS::audiopk);
  // In the audiopk game mode the old canvas is hidden during the load. GiveUpSwitch shows it again
  // if the old scene has to stay.
  if (match && LocalDB::getInt(GameDef::LOCAL_TRELK_GAMEMODE, 0) == match->trelkgmode) {
    SetActive(SceneNodeExtension::getChildByName(cc::director::getScene(), "Canvas"), false);
  }
  engine::GameObject* loading = mLoadingAni.get();
  loading->SetActive(true);
  if (auto* slider = VarComponent<engine::CanvasSlider>(loading, "progressBar")) slider->SetValue(0);
  if (auto* text = VarComponent<engine::CanvasText>(loading, "loadTxt")) text->text = "0%";

  BundleManager* bundles = BundleManager::getInstance();
  const auto* left = BundleManager::getBundleInfoByScene(previous);
  // The bundle of the scene being left is released only if its entry names one, marks it with
  // autorelease 1 and the bundle is registered.
  if (left && !left->bdname.empty() && left->autorelease == 1 && bundles->getBundle(left->bdname)) {
    bundles->releaseBundle(left->bdname, false);
  }

  auto progress = [](int done, int total, const cc::director::SceneHandle& op) {
    if (Manager* m = current()) m->onPreloadProcess(done, total, op);
  };
  auto preloaded = [] {
    if (Manager* m = current()) m->onScenePreloadOver();
  };
  const auto* entry = BundleManager::getBundleInfoByScene(sceneName);
  // A scene without a bundle name is preloaded by the director itself, the others through their
  // bundle.
  if (!entry || entry->bdname.empty()) {
    cc::director::preloadScene(sceneName, {}, progress, preloaded, failed);
    return;
  }
  m_curBundleName = entry->bdname;
  if (auto bundle = bundles->getBundle(entry->bdname)) {
    bundle->preloadScene(sceneName, {}, progress, preloaded, failed);
    return;
  }
  GiveUpSwitch("bundle " + entry->bdname + " not registered");
}

void Manager::GiveUpSwitch(const std::string& reason) {
  // The scene shown stays: its canvas shows again and the manager takes commands again.
  Logger::info(Boxed("replaceScene " + reason + ", scene:" + m_loadingScene.value_or("") + ", staying on:" +
                     m_sceneName));
  // Makes the callbacks of this switch stale, so neither its launch listener nor a second failure
  // report can act on it any more.
  ++m_switch;
  HideLoading();
  SetActive(SceneNodeExtension::getChildByName(cc::director::getScene(), "Canvas"), true);
  DropCount();
  m_loadingScene.reset();
  m_sceneData.clear();
  m_pause = false;
}

void Manager::onPreloadProcess(int completedCount, int totalCount, const cc::director::SceneHandle&) {
  // Totals of 0 and 1 are skipped, which also rules out a division by zero. One of four done sets
  // the slider to 0.25 and the text to "25%".
  if (totalCount < 2) return;
  double fraction = static_cast<double>(completedCount) / static_cast<double>(totalCount);
  engine::GameObject* loading = mLoadingAni.get();
  if (auto* slider = VarComponent<engine::CanvasSlider>(loading, "progressBar")) slider->SetValue(static_cast<float>(fraction));
  if (auto* text = VarComponent<engine::CanvasText>(loading, "loadTxt")) {
    text->text = std::to_string(std::lround(fraction * 100.0)) + "%";
  }
}

// The preload only fetched the scene; this call enters it. The failure handler gets the number of
// the switch now under way.
void Manager::onScenePreloadOver() {
  Logger::info("onScenePreloadOver");
  if (!GameCenterWrapper::isGameRuning) Logger::info("onScenePreloadOver GameCenterWrapper.isGameRuning == false");
  cc::director::loadScene(
      m_loadingScene.value_or(""),
      [] {
        if (Manager* m = current()) m->onSceneLoadOver();
      },
      OnLoadFailed(m_switch));
}

std::function<void()> Manager::OnLoadFailed(std::uint64_t token) {
  // The director has logged the status; only the switch still under way gives up.
  return [token] {
    // Failures of a switch that was already given up or replaced are ignored, so they can't undo a
    // newer one.
    Manager* m = current();
    if (m && m->m_switch == token) m->GiveUpSwitch("failed to load");
  };
}

void Manager::onSceneLoadOver() {
  if (!GameCenterWrapper::isGameRuning) Logger::info("onSceneLoadOver GameCenterWrapper.isGameRuning == false");
  Logger::info("onSceneLoadOver start");
  std::string name = m_sceneData.empty() ? std::string() : m_sceneData[0].toText();
  console::timeEnd("场景加载" + name);
  HideLoading();
  // Cleared first, so a scene without a Canvas leaves the name empty and the script null. The
  // login check reads an empty name as no screen yet.
  m_sceneName.clear();
  engine::GameObject* canvas = SceneNodeExtension::getChildByName(cc::director::getScene(), "Canvas");
  if (!canvas) {
    m_sceneScript = nullptr;
    m_loadingScene.reset();
    DropCount();
    return;
  }
  try {
    m_sceneName = name;
    // The script is looked up under the scene's own name, so the component on the Canvas must be
    // called like the scene.
    engine::Component* script = SceneNodeExtension::getComponent(canvas, name);
    if (!script) Logger::info("onSceneLoadOver s == null");
    m_sceneScript = script;
    if (cc::BoundMethod create = cc::GetMethod(script, "onCreate")) {
      // The data given to changeUI reaches the scene here as the only argument of its onCreate.
      create({m_sceneData.size() > 1 ? m_sceneData[1] : Boxed()});
    } else if (script) {
      Logger::info("未找到UI脚本[{0}]", script->objectName());
    }
    m_sceneData.clear();
  } catch (...) {
    // An error in the scene's onCreate is logged and goes no further. The steps below still run,
    // so the wait count is released and the queue can go on.
    engine::Log::Exception(Innermost(std::current_exception()));
  }
  m_loadingScene.reset();
  DropCount();
  Logger::info("onSceneLoadOver end");
}

void Manager::onMessage(const std::string& event, const JsonValue& args, std::int32_t id) {
  if (engine::Component* script = m_sceneScript.get()) cc::CallMethod(script, "onMessage", {event, args, id});
}

// The script is told of the error, but its answer isn't used: the result is false in every case.
bool Manager::onError(std::int32_t code, const std::string& event, const std::string& message) {
  if (engine::Component* script = m_sceneScript.get()) cc::CallMethod(script, "onError", {code, event, message});
  return false;
}

void Manager::showGlobalUI(std::int32_t type, const Boxed& params) {
  if (engine::Component* global = mNodGlobalUI.get()) cc::CallMethod(global, "show", {type, params});
}

void Manager::hideGlobalUI(std::int32_t type, const Boxed& params) {
  if (engine::Component* global = mNodGlobalUI.get()) cc::CallMethod(global, "hide", {type, params});
}

// Null if there is no GlobalUI component; otherwise whatever object its getUIScript hands back for
// this type.
engine::Component* Manager::getGlobalUI(std::int32_t type) {
  engine::Component* global = mNodGlobalUI.get();
  if (!global) return nullptr;
  return cc::CallMethod(global, "getUIScript", {type}).object<engine::Component>();
}

void Manager::showWaitAni(bool /*hidemask*/, bool /*touchable*/, bool hideWaitImg) {
  // A flag and not a count: two calls to show are ended by one hideWaitAni. It is set even if the
  // view is missing, so both methods stay in step.
  if (mWaitAni) return;
  mWaitAni = true;
  engine::GameObject* view = mNativeWaitAni.get();
  if (!view) return;
  view->SetActive(true);
  if (auto* clip = view->GetComponent<engine::ClipPlayer>()) clip->Play();
  SetActive(SceneNodeExtension::getChildByName(view, "img_icon"), !hideWaitImg);
  SetActive(SceneNodeExtension::getChildByName(view, "wait"), !hideWaitImg);
}

void Manager::hideWaitAni() {
  if (!mWaitAni) return;
  mWaitAni = false;
  engine::GameObject* view = mNativeWaitAni.get();
  if (!view) return;
  // The clip is stopped while its object is still active, and the view is hidden after that.
  if (auto* clip = view->GetComponent<engine::ClipPlayer>()) clip->Stop();
  view->SetActive(false);
}

// Each true needs its own false. After two waits and one release the count is 1, and process still
// holds the queue back.
void Manager::changeWaitCount(bool wait) {
  if (wait) {
    ++m_count;
  } else {
    DropCount();
  }
}

void Manager::dump(const Boxed& obj, const std::string& key) { Logger::info(Boxed(key + " = " + obj.toText())); }

}  // namespace Tessaro::TrevikGame
