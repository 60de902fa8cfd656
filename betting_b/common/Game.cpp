/*
 * Carries one launch of a game scene from start-up to tear-down through a chain of callbacks and
 * coroutines. Start reads the version text, whose arrival starts Init; the package files are then
 * loaded and added, the host is asked for configuration and room (skipped when the environment is
 * "dev"), and the init sequence ends in determinScene. Editions with a screen type build and
 * rebuild their view in InitUi, reached through UpdateUi; the others build it once in
 * determinScene. OnDestroy undoes the launch and ends the lifetime token that host replies are
 * checked against.
 */
#include "betting_b/common/Game.h"

#include <cmath>

#include "betting_b/common/GameEvent.h"
#include "betting_b/common/GameSoundManager.h"
#include "betting_b/common/Heartbeat.h"
#include "betting_b/common/HostBridge.h"
#include "betting_b/common/InitSequence.h"
#include "betting_b/common/LocaleModel.h"
#include "betting_b/common/LoginService.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ResourceManager.h"
#include "betting_b/common/Signal.h"
#include "betting_b/common/Socket.h"
#include "betting_b/common/Timer.h"
#include "betting_b/common/UILayer.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "host/gamecenter/GameCenterBridge.h"

namespace betting_b {
namespace {

namespace ui = engine::ui;

std::string Flag(bool value) { return value ? "True" : "False"; }

std::string Number(float value) { return DisplayText(DynValue(static_cast<double>(value))); }

const char* ScreenTypeName(std::optional<ScreenType> type) {
  if (!type) return "";
  switch (*type) {
    case ScreenType::NoUi: return "NoUi";
    case ScreenType::HalfScreen: return "HalfScreen";
    case ScreenType::FullScreen: return "FullScreen";
  }
  return "";
}

// A reply value read as text: none when absent, an integer's decimal text, text as it is.
std::optional<std::string> TextOf(const DynValue& value) {
  if (value.IsNull()) return std::nullopt;
  return value.AsText();
}

// The extension in lower case with its dot, so "ui/Greedy.JSON" gives ".json". A dot before the
// last slash belongs to a folder: "ui/v1.2/readme" gives an empty text. The cast to unsigned char
// is needed because std::tolower is undefined for negative values.
std::string LowerExtension(const std::string& address) {
  const std::size_t slash = address.rfind('/');
  const std::size_t dot = address.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = address.substr(dot);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Rethrows the exception to get at its text. The pointer must not be null; the callers pass
// std::current_exception() from inside a catch block, where it is set.
std::string WhatOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::string ListText(const std::vector<engine::ResourceLocation>& locations) {
  std::string text = "[";
  for (std::size_t i = 0; i < locations.size(); ++i) text += (i ? ", " : "") + locations[i].primaryKey;
  return text + "]";
}

// The sound manager arrives as a function, not an object, so it is first fetched when
// determinScene calls it.
GameComponent::GameComponent(GameContext& context, SoundInstance sound)
    : context_(context), sound_(sound), codeVersion_(context.profile().startup.codeVersion) {}

GameComponent::~GameComponent() = default;

// Sends a host request whose answer is dropped once the component's lifetime has ended. The
// replies capture this, so without the token a late answer would run on a destroyed component. A
// null reply means the answer is of no interest.
void GameComponent::request(const std::string& method, DynValue params, std::function<void(const DynValue&)> reply) {
  LifeToken alive = life_.token();
  context_.sdk().request(method, params, [alive, reply](const DynValue& answer) {
    if (alive.alive() && reply) reply(answer);
  });
}

void GameComponent::subscribeResize() {
  // Removing first keeps a single subscription however often this is called. Both methods must use
  // the same key, this object plus "UpdateUi", or the removal would miss the listener.
  unsubscribeResize();
  ui::Stage::Instance().onResized().Add(ui::HandlerKey(this, "UpdateUi"), [this] { UpdateUi(); });
  resizeSubscribed_ = true;
}

void GameComponent::unsubscribeResize() {
  ui::Stage::Instance().onResized().Remove(ui::HandlerKey(this, "UpdateUi"));
  resizeSubscribed_ = false;
}

void GameComponent::setContentScale() {
  // NoUi counts as tall too, so a carnival launch begins with the 1334 height until InitUi has
  // picked a layout.
  const bool tall = carnival() && context_.qeGame().screenType != ScreenType::HalfScreen;
  ui::Root::Instance()->SetContentScaleFactor(static_cast<float>(UILayer::DESIGN_WIDTH), tall ? 1334.0f : 800.0f,
                                              ui::ScreenMatchMode::MatchWidthOrHeight);
}

// Reads the scale factor in force now, so setContentScale has to run first when the layout or
// screen may have changed.
std::pair<int, int> GameComponent::viewSize() const {
  const float factor = ui::Root::contentScaleFactor();
  return {UILayer::ActualSize(engine::Settings::screen().width, factor),
          UILayer::ActualSize(engine::Settings::screen().height, factor)};
}

// ----- start-up

void GameComponent::Start() {
  QEGame& qe = context_.qeGame();
  // InitUi compares its result with this value. NoUi differs from both layouts it can choose,
  // which makes the first call of a launch build a view.
  if (carnival()) qe.screenType = ScreenType::NoUi;
  if (startup().heartbeat) context_.heartbeat().setReleased(false);
  isUiPackageLoaded_ = false;
  if (startup().listenerVolume) engine::Settings::audio().volume = 0.4f;
  log("enter game start");
  log("code version : " + codeVersion_);
  log(Flag(!hasHideLoading_));
  log("game_counter_start : " + std::to_string(++context_.counters().game_counter_start));
  if (startup().frameRate > 0) engine::Settings::application().targetFrameRate = startup().frameRate;
  // The carnival edition subscribes later, in determinScene, after its first view has been built.
  if (startup().followsResize && !carnival()) subscribeResize();
  qe.isLocalhost = true;
  // A provisional choice. "android_test" becomes "dev", which later makes DoAddPackages skip the
  // host questions; everything else, an unset value included, becomes "alpha" until
  // readGameConfigs puts the host's answer in its place.
  if (qe.env == "android_test") {
    qe.env = "dev";
    qe.language = LocaleModel::DEFAULT_LOCALE;
  } else {
    qe.env = "alpha";
    if (startup().openWalletFirst) {
      DynValue wallet = DynValue::Object();
      wallet.Set("type", DynValue(4));
      request("openWallet", wallet, nullptr);
    }
    request("clearScreen", DynValue::Object(), [this](const DynValue&) { log("clearScreen"); });
  }
  log("QEGame.env : " + *qe.env);
  qe.ENV = qe.ENV_DEFINE.Get(*qe.env);
  qe.isLocalhost = true;
  setContentScale();
  context_.events().signal(GameEventId::TEST_RELEASE_GAME).add(SignalListener(this, &GameComponent::releaseGame), 0,
                                                             life_.token());
  releaseConnection_ = context_.gameCenter().OnGameReleaseEvent.Connect([this] { releaseGame(); });

  LifeToken alive = life_.token();
  context_.resources().load<std::string>(
      std::string(startup().assetPrefix) + "version.txt", [this, alive](bool failed, const std::string& text) {
        // The load can finish after the component is gone, so the token is tested before a member
        // is touched.
        if (!alive.alive()) return;
        if (failed) {
          engine::Log::Info("err : " + Flag(failed));
          return;
        }
        if (startup().storesResVersion) context_.counters().resVersion = text;
        log("res version : " + text);
        StartCoroutine(Init());
      });
}

engine::Routine GameComponent::Init() {
  if (startup().addressablesFirst && context_.hooks().initAddressables) {
    engine::Task<> addressables = context_.hooks().initAddressables();
    co_await addressables;
  }
  engine::Routine packages = DoAddPackages();
  co_await std::move(packages);
}

// A linear search, because the list keeps the order in which packages first appeared. The pointer
// is valid only until KeyList_ grows; addKey uses it at once.
std::vector<std::string>* GameComponent::keysOf(const std::string& package) {
  for (auto& [name, addresses] : KeyList_)
    if (name == package) return &addresses;
  return nullptr;
}

void GameComponent::addKey(const std::string& package, const std::string& address) {
  if (std::vector<std::string>* keys = keysOf(package)) {
    keys->push_back(address);
    return;
  }
  KeyList_.push_back({package, {address}});
}

// Loads one file and stores it in AssetsList_ under its address. The extension picks the form:
// text for .json and .txt, a texture for .png, .jpg and .jpeg, raw bytes for the rest. The address
// is taken by value so that the coroutine owns it across its suspensions. The handle is stored
// with the resource because the tear-down has to release it.
engine::Routine GameComponent::loadPackageAsset(std::string address) {
  const std::string ext = LowerExtension(address);
  PackageAsset asset;
  if (ext == ".json" || ext == ".txt") {
    auto load = engine::ContentSystem::LoadAssetAsync<std::string>(address);
    co_await load;
    asset.handle = load;
    if (load.Status() == engine::AsyncOperationStatus::Succeeded) asset.resource = load.Result();
  } else if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
    auto load = engine::ContentSystem::LoadAssetAsync<engine::Texture>(address);
    co_await load;
    asset.handle = load;
    if (load.Status() == engine::AsyncOperationStatus::Succeeded) {
      const engine::Texture& t = load.Result();
      asset.resource = std::make_shared<ui::Texture>(ui::Texture{t.name, t.width, t.height});
    }
  } else {
    auto load = engine::ContentSystem::LoadAssetAsync<engine::Bytes>(address);
    co_await load;
    asset.handle = load;
    if (load.Status() == engine::AsyncOperationStatus::Succeeded) {
      std::vector<std::uint8_t> data(load.Result().begin(), load.Result().end());
      // The content decides here, not the extension: bytes that look like audio become a clip,
      // others are kept unchanged in a string that serves as a byte buffer.
      if (engine::AudioClip::LooksLikeAudio(data))
        asset.resource = std::make_shared<const engine::AudioClip>(engine::AudioClip{address, std::move(data)});
      else
        asset.resource = std::string(data.begin(), data.end());
    }
  }
  if (asset.handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    // A file that failed is left out; the package is added without it.
    if (asset.handle.IsValid()) engine::ContentSystem::Release(asset.handle);
    co_return;
  }
  // Callers look in the map before they start a load, but the load suspends, so the address may
  // have been stored meanwhile. The tear-down releases just the handles in the map; this extra one
  // has to be given back now.
  if (AssetsList_.count(address)) {
    engine::ContentSystem::Release(asset.handle);  // a second load of the same address
    co_return;
  }
  AssetsList_.emplace(address, std::move(asset));
}

// Treats its two labels differently. Files under "spine-ui" are loaded straight into AssetsList_,
// while addresses under "ui" are merely grouped by package in KeyList_ for DoAddPackages to load.
// A failed lookup counts as an empty list, and the lookup handles are released once their
// locations have been used.
engine::Routine GameComponent::Preload() {
  if (startup().preloadSpine) {
    auto spine = engine::ContentSystem::LoadResourceLocationsAsync("spine-ui");
    co_await spine;
    std::vector<engine::ResourceLocation> locations;
    if (spine.Status() == engine::AsyncOperationStatus::Succeeded) locations = spine.Result();
    log("spineLocations : " + ListText(locations));
    for (const engine::ResourceLocation& location : locations) {
      log("spineLocations.PrimaryKey : " + location.primaryKey);
      if (AssetsList_.count(location.primaryKey)) continue;
      engine::Routine load = loadPackageAsset(location.primaryKey);
      co_await std::move(load);
    }
    if (spine.IsValid()) engine::ContentSystem::Release(spine);
  }
  auto uiLocations = engine::ContentSystem::LoadResourceLocationsAsync("ui");
  co_await uiLocations;
  std::vector<engine::ResourceLocation> locations;
  if (uiLocations.Status() == engine::AsyncOperationStatus::Succeeded) locations = uiLocations.Result();
  log("locations : " + ListText(locations));
  for (const engine::ResourceLocation& location : locations) addKey(PackageNameOf(location.primaryKey), location.primaryKey);
  if (uiLocations.IsValid()) engine::ContentSystem::Release(uiLocations);
}

// Derives the package name from a file's address. With packageAfterLastSlash,
// "a/ui/Greedy_atlas0.png" is first cut to "Greedy_atlas0.png"; otherwise the first three
// characters go, which suits addresses that begin with "ui/". An address of three characters or
// fewer then gives an empty name.
std::string GameComponent::PackageNameOf(const std::string& address) const {
  std::string name;
  if (startup().packageAfterLastSlash) {
    const std::size_t slash = address.rfind('/');
    name = slash == std::string::npos ? address : address.substr(slash + 1);
  } else {
    name = address.size() > 3 ? address.substr(3) : std::string();
  }
  // The first underscore ends the name, so "Greedy_atlas0.png" gives "Greedy". A package name
  // cannot hold an underscore itself: "Common_Icons_atlas0.png" would be filed under "Common".
  const std::size_t cut = name.find('_');
  if (cut != std::string::npos) return name.substr(0, cut);
  // No "_": the package description itself ("ui/Greedy.json"), named without its extension.
  const std::size_t dot = name.rfind('.');
  const std::size_t slash = name.rfind('/');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name.substr(0, dot);
  return name;
}

// Loads the files package by package and adds each package once its own files have been tried.
// That order matters because LoadFunc answers from memory and cannot wait for a load. A KeyList_
// that is already filled skips Preload.
engine::Routine GameComponent::DoAddPackages() {
  if (KeyList_.empty()) {
    engine::Routine preload = Preload();
    co_await std::move(preload);
  }
  // Iterates over a copy, since the loop suspends during loads and a change to KeyList_ in that
  // time would invalidate its iterators.
  const auto packages = KeyList_;
  for (const auto& [name, addresses] : packages) {
    for (const std::string& address : addresses) {
      if (AssetsList_.count(address)) continue;
      if (startup().logsAddresses) log("address : " + address);
      engine::Routine load = loadPackageAsset(address);
      co_await std::move(load);
    }
    log("key:" + name);
    // An exception from one package is logged and the loop goes on with the next. The flag turns
    // true with the first package added, and OnDestroy relies on it before removing the UI
    // package.
    try {
      ui::Package::Add(name, [this](const std::string& file, const std::string& extension, ui::ResourceKind kind) {
        DestroyMethod destroy = DestroyMethod::Destroy;
        return LoadFunc(file, extension, kind, destroy);
      });
      isUiPackageLoaded_ = true;
    } catch (const std::exception& e) {
      context_.log("the UI package " + name + " was not added: " + e.what(), engine::LogType::Error);
    }
  }
  // The carnival classes depend on the layout, which is not known yet; InitUi binds them through
  // bindLayout.
  if (!carnival() && context_.hooks().bindAll) context_.hooks().bindAll();
  const std::string env = context_.qeGame().env.value_or("");
  log("env : " + env);
  if (env == "dev") {
    init();
  } else {
    log("not dev, goto get getGameConfigs");
    getGameConfigs();
  }
}

// Answers the toolkit from AssetsList_ without loading anything. The key is rebuilt as prefix,
// "ui/", name and extension, so it must match the content address exactly: with prefix "a/",
// "Greedy_atlas0" and ".png" look up "a/ui/Greedy_atlas0.png". An unknown key gives an empty
// resource. The method is None because the component holds the handles until its tear-down.
ui::Resource GameComponent::LoadFunc(const std::string& name, const std::string& extension, ui::ResourceKind,
                                     DestroyMethod& destroyMethod) const {
  destroyMethod = DestroyMethod::None;
  auto found = AssetsList_.find(std::string(startup().assetPrefix) + "ui/" + name + extension);
  if (found == AssetsList_.end()) return {};
  return found->second.resource;
}

// ----- host configuration

void GameComponent::getGameConfigs() {
  request("getGameConfigs", DynValue::Object(), [this](const DynValue& reply) { onGameConfigs(reply); });
}

void GameComponent::loadFailed(const std::string& why) {
  if (loadFailed_) return;
  loadFailed_ = true;
  context_.log("the game cannot start: " + why, engine::LogType::Error);
  Norbrix::GameCenterBridge::GameLoadFailed();
}

void GameComponent::onGameConfigs(const DynValue& reply) {
  try {
    readGameConfigs(reply);
  } catch (const DynValueError& e) {
    // Without its environment the game knows no server: it would wait on the loading view.
    loadFailed(std::string("the host's \"getGameConfigs\" answer does not read: ") + e.what());
    return;
  }
  // The two questions run one after the other: the room is asked for once the configuration has
  // been read, and its answer starts init.
  getGameAudioRoomInfo();
}

// Writes the fields as it reads them, so an error part-way leaves the earlier ones set; env and
// ENV are assigned last and then keep their former values.
void GameComponent::readGameConfigs(const DynValue& reply) {
  QEGame& qe = context_.qeGame();
  qe.countryCode = TextOf(reply["countryCode"]);
  qe.language = TextOf(reply["language"]);
  const bool hasLiveModelType = reply.Has("LiveModelType");
  // The profile fixes the type the game expects, text or integer. A reply without the field gives
  // "0" or 0 accordingly.
  if (context_.profile().textLiveModelType)
    qe.LiveModelType = DynValue(hasLiveModelType ? reply["LiveModelType"].AsText() : std::string("0"));
  else
    qe.LiveModelType = DynValue(hasLiveModelType ? reply["LiveModelType"].AsInt32() : 0);
  const std::int32_t env = reply["env"].AsInt32();
  if (qe.language == "zh-HK") qe.language = LocaleModel::zh_TW;
  log("countryCode : " + qe.countryCode.value_or(""));
  log("language : " + qe.language.value_or(""));
  log("bgMusicSwitch : " + Flag(qe.bgMusicSwitch));
  log("dynamicMusicSwitch : " + Flag(qe.dynamicMusicSwitch));
  log("env : " + std::to_string(env));
  if (!context_.profile().textLiveModelType) log("LiveModelType : " + DisplayText(reply["LiveModelType"]));
  // Only 1 selects "prod"; 0, 2 or another number gives "alpha". ENV is looked up by this name, so
  // it has to follow.
  qe.env = env == 1 ? "prod" : "alpha";
  qe.ENV = qe.ENV_DEFINE.Get(*qe.env);
}

void GameComponent::getGameAudioRoomInfo() {
  request("getGameAudioRoomInfo", DynValue::Object(), [this](const DynValue& reply) {
    QEGame& qe = context_.qeGame();
    // A reply without a room leaves roomId unset, and the launch continues.
    qe.roomId = TextOf(reply["roomId"]);
    log("roomId : " + qe.roomId.value_or(""));
    init();
  });
}

// ----- init chain and main view

void GameComponent::init() {
  // Held in a member so that the sequence outlives this call. The done callback is registered
  // before doing starts the steps, so even a chain that finishes at once reaches determinScene.
  _initSequence = BaseInit::sequence(context_);
  _initSequence->add(std::make_shared<DetermineLocale>(context_))
      .add(std::make_shared<AddedToStage>(context_))
      .add(std::make_shared<LoadGameResource>(context_))
      .done([this] { determinScene(); })
      .doing();
}

// Last step of the launch. The carnival view comes from UpdateUi, which also calls startMain; the
// other games create, size and attach their view here before startMain receives it. Afterwards the
// host is told state 0 and asked to dismiss its loading view.
void GameComponent::determinScene() {
  QEGame& qe = context_.qeGame();
  SoundManager* sound = sound_();
  // The switch means music on, so it is inverted for isSilent, and it is applied before playMusic
  // below. The manager may be null, hence the tests.
  if (sound) sound->isSilent(!qe.bgMusicSwitch);
  GameHooks& hooks = context_.hooks();
  if (carnival()) {
    UpdateUi();
    subscribeResize();
  } else {
    const auto [w, h] = viewSize();
    ui::NodePtr view = hooks.createMainView ? hooks.createMainView(ScreenType::HalfScreen) : nullptr;
    if (!view) {
      context_.log("the main view could not be created", engine::LogType::Error);
      return;
    }
    view->SetSize(static_cast<float>(w), static_cast<float>(h));
    if (startup().placesActualSize) context_.uiLayer().setActualSize(w, h);
    ui::Root* root = ui::Root::Instance();
    root->AddChild(view);
    mainView_ = view;
    log("main view width : " + std::to_string(w));
    log("main view height : " + std::to_string(h));
    log(Number(root->width()));
    log(Number(root->height()));
    log(std::to_string(engine::Settings::screen().width));
    log(std::to_string(engine::Settings::screen().height));
    log("UILayer.ACTUAL_WIDTH : " + std::to_string(context_.uiLayer().ACTUAL_WIDTH()));
    log("UILayer.ACTUAL_HEIGHT : " + std::to_string(context_.uiLayer().ACTUAL_HEIGHT()));
    if (hooks.startMain) hooks.startMain(mainView_, codeVersion_);
  }
  if (startup().playsMusic && sound) sound->playMusic("01", "", true);
  DynValue state = DynValue::Object();
  state.Set("state", DynValue(0));
  request("myGameRoomState", state, nullptr);
  request("gameRoomState", state, nullptr);
  hideLoading();
  // Asked last because the answer goes through onScreenChange to UpdateUi, which may already
  // replace the view built above.
  if (carnival())
    request("screenChange", DynValue::Object(), [this](const DynValue& reply) { onScreenChange(reply); });
}

void GameComponent::hideLoading() {
  hasHideLoading_ = true;
  request("dismissLoading", DynValue::Object(), nullptr);
}

// Refits the main view to the screen. InitUi goes first because it may change the screen type, on
// which the content scale depends, and the scale goes before viewSize, which reads it. A resize
// that arrives before a main view exists ends at the test below.
void GameComponent::UpdateUi() {
  if (carnival()) InitUi();
  if (!mainView_) return;
  setContentScale();
  const auto [w, h] = viewSize();
  mainView_->SetSize(static_cast<float>(w), static_cast<float>(h));
  context_.uiLayer().resizeWin();
  // The carnival edition hands its view over on each pass, also when InitUi kept the old one, so
  // its startMain hook must cope with repeated calls.
  if (carnival() && context_.hooks().startMain) context_.hooks().startMain(mainView_, codeVersion_);
  if (context_.events().has(GameEventId::SCREENSIZE_CHANGE))
    context_.events().signal(GameEventId::SCREENSIZE_CHANGE).dispatch();
}

void GameComponent::InitUi() {
  QEGame& qe = context_.qeGame();
  const engine::ScreenSettings& screen = engine::Settings::screen();
  // Converted to double because an integer division would drop the fraction. A 750 x 1334 screen
  // gives about 1.78 and FullScreen; 750 x 1200 gives 1.6 and HalfScreen, as does exactly 1.7.
  const double ratio = static_cast<double>(screen.height) / static_cast<double>(screen.width);
  const ScreenType current = ratio > 1.7 ? ScreenType::FullScreen : ScreenType::HalfScreen;
  ui::Root* root = ui::Root::Instance();
  log(Number(root->width()));
  log(Number(root->height()));
  log(std::to_string(screen.width));
  log(std::to_string(screen.height));
  log(std::string("Current Screen : ") + ScreenTypeName(current));
  log(std::string("QEGame.screenType : ") + ScreenTypeName(qe.screenType));
  // An unchanged layout keeps its view and the running game; the rest of the method is for a
  // switch.
  if (qe.screenType == current) return;
  qe.screenType = current;
  // The game is stopped while its old view still exists and is attached, since cleanMain tears
  // down the module that was bound to it.
  if (mainView_ && mainView_->parent()) stopRunningGame();
  GameHooks& hooks = context_.hooks();
  // Binding comes before creation, so the new view is made with the classes registered for its
  // layout.
  if (hooks.bindLayout) hooks.bindLayout(current);
  ui::NodePtr view = hooks.createMainView ? hooks.createMainView(current) : nullptr;
  if (mainView_) {
    // The view of the other layout goes before the new one comes.
    mainView_->RemoveFromParent();
    mainView_->Dispose();
  }
  // Assigned even when creation failed: a null here stops UpdateUi from working on the disposed
  // view.
  mainView_ = view;
  if (view) {
    root->AddChild(view);
  } else {
    context_.log("the main view could not be created", engine::LogType::Error);
  }
}

void GameComponent::onScreenChange(const DynValue& reply) {
  const std::int32_t width = reply["width"].AsInt32();
  const std::int32_t height = reply["height"].AsInt32();
  engine::ScreenSettings& screen = engine::Settings::screen();
  log("screenChange.width : " + std::to_string(width));
  log("screenChange.height : " + std::to_string(height));
  log(std::to_string(screen.width));
  log(std::to_string(screen.height));
  // The old size stays when either side is not positive. A width of zero would otherwise turn the
  // ratio in InitUi into infinity and choose FullScreen.
  if (width <= 0 || height <= 0) {
    context_.log("screenChange: no screen of " + std::to_string(width) + " x " + std::to_string(height),
                 engine::LogType::Warning);
    return;
  }
  screen.width = width;  // the full-screen mode stays
  screen.height = height;
  log(std::to_string(screen.width));
  log(std::to_string(screen.height));
  UpdateUi();
}

// Stops the game for a layout switch, not for the end of the launch: UI packages, loaded files and
// signals stay, because the next view uses the same launch. The main module goes first, before its
// socket, services and popups.
void GameComponent::stopRunningGame() {
  if (context_.hooks().cleanMain) context_.hooks().cleanMain();
  context_.socket().reset();
  context_.loginService().offline();
  ModServiceBase::clearAll(context_);
  context_.uiLayer().clearAllPopUp();
  guardedTweens();
  guardedTimer();
}

// ----- release and tear-down

void GameComponent::releaseGame() {
  // Counts the release and gives up the host connection; the actual tear-down is left to
  // OnDestroy.
  log("enter function releaseGame");
  log("game_counter_release : " + std::to_string(++context_.counters().game_counter_release));
  releaseConnection_ = engine::Connection();
}

// Catches everything, as guardedTimer does, so that a failure here cannot keep the callers from
// their remaining clean-up steps.
void GameComponent::guardedTweens() {
  try {
    engine::Tweens::KillAll();
  } catch (...) {
    log("clear tweens caught excption!");
    log(WhatOf(std::current_exception()));
  }
}

void GameComponent::guardedTimer() {
  try {
    // The game's own hook replaces the common timer clearing; the two are not combined.
    if (context_.hooks().clearTimer)
      context_.hooks().clearTimer();
    else
      TimerComponent::ClearAll(context_.timer());
  } catch (...) {
    log("clear timer caught excption!");
    log(WhatOf(std::current_exception()));
  }
}

// The game's own signals come first, then the shared ones. The has test limits the shared part to
// signals that exist.
std::vector<Signal*> GameComponent::teardownSignals() const {
  std::vector<Signal*> signals;
  if (context_.hooks().ownSignals) signals = context_.hooks().ownSignals();
  GameEvents& events = context_.events();
  std::vector<GameEventId> ids{GameEventId::HIDE_LOADING};
  if (startup().clearsShowLoading) ids.push_back(GameEventId::SHOW_LOADING);
  ids.push_back(GameEventId::SHOW_RECHARGE);
  ids.push_back(GameEventId::TEST_RELEASE_GAME);
  ids.push_back(GameEventId::SCREENSIZE_CHANGE);
  for (GameEventId id : ids)
    if (events.has(id)) signals.push_back(&events.signal(id));
  return signals;
}

// Removes at most one locator, the first whose id contains the profile's text. Returning straight
// away also avoids walking on through a list that has just been changed.
void GameComponent::removeLocator() {
  for (const auto& locator : engine::ContentSystem::ResourceLocators()) {
    const std::string& id = locator->LocatorId();
    log(std::string("[") + startup().locatorLogTag + ",game,LocatorId] : " + id);
    if (id.find(startup().locatorText) != std::string::npos) {
      log("[horse,game,removeLocatorId] : " + id);
      engine::ContentSystem::RemoveResourceLocator(id);
      return;
    }
  }
}

// Runs in a full or a short form, chosen by fullTeardown. The full form also disconnects the
// socket, goes offline and clears the main module and services; both forms clear popups, signals,
// tweens, timers and loaded content. The view leaves the stage before its UI package is removed,
// and the package goes before the files it was built from.
void GameComponent::OnDestroy() {
  GameCounters& counters = context_.counters();
  GameHooks& hooks = context_.hooks();
  const bool full = startup().fullTeardown;
  log("game_counter_destory : " + std::to_string(++counters.game_counter_destory));
  // Start lowered the volume to 0.4 under the same profile flag; it is an engine-wide setting that
  // would outlast this component.
  if (full && startup().listenerVolume) engine::Settings::audio().volume = 1.0f;
  if (full) unsubscribeResize();
  // The counters live in the context and span launches. With two starts and this the first
  // destroy, 1 < 2 logs the error: another instance has started and not been destroyed.
  if (counters.game_counter_destory < counters.game_counter_start)
    engine::Log::Error("why destory counter less than start counter");
  if (full) {
    context_.socket().reset();
    context_.loginService().offline();
    if (hooks.deleteAllSwf) hooks.deleteAllSwf();
  }
  if (mainView_) mainView_->RemoveFromParent();
  context_.uiLayer().clearAllPopUp();
  if (startup().heartbeat) context_.heartbeat().RemoveAll();
  // A toolkit-wide setting, put back so that the next launch does not inherit right-to-left text.
  ui::Toolkit::config().rightToLeftText = false;
  if (isUiPackageLoaded_) ui::Package::Remove(context_.profile().uiPackage);
  if (full) {
    if (hooks.cleanMain) hooks.cleanMain();
    ModServiceBase::clearAll(context_);
    if (hooks.afterServicesCleared) hooks.afterServicesCleared();
    if (hooks.clearNotice) hooks.clearNotice();
  }
  for (Signal* signal : teardownSignals()) signal->removeAll();
  guardedTweens();
  if (hooks.clearTicker) {
    // The hook may throw, and an escaping exception would skip the timer, the locator and the
    // content releases below.
    try {
      hooks.clearTicker();
    } catch (...) {
      log("clear Ticker caught excption!");
      log(WhatOf(std::current_exception()));
    }
  }
  guardedTimer();
  context_.gameCenter().clear();
  removeLocator();
  // The full form has already called deleteAllSwf near its start, so the hook runs once in either
  // form.
  if (!full) {
    if (hooks.clearSwfPlayer) hooks.clearSwfPlayer();
    if (hooks.deleteAllSwf) hooks.deleteAllSwf();
  }
  // What the launch loaded goes with it: the remote pictures and the package files.
  context_.resources().unloadAll();
  for (auto& [address, asset] : AssetsList_)
    if (asset.handle.IsValid()) engine::ContentSystem::Release(asset.handle);
  AssetsList_.clear();
  releaseConnection_ = engine::Connection();
  // From here on the token reads as ended, so host answers and the version text that arrive later
  // are ignored.
  life_.end();
}

}  // namespace betting_b
