#pragma once
// The screen test kit (test-only): a fresh engine, toolkit, tweens, preferences,
// configuration store and player data per test, on a 750 x 1104 pixel screen at content
// scale 1 after InitUIConfig; the shipped UI outlines added on use; frames through the
// player loop; finding and touching through the toolkit's stage (so modal layers, an
// untouchable root and the waiting indicator block a touch as they block a user); tables in
// protobuf text format; the main server: the loopback server of tests/peers under the real
// request routines and main client (Connect; Script an answer per request type or Push one;
// DropLink; Linked; FramesUntil a request and ProtocDecode it; without Connect the link is
// down), with answers scripted as messages in text format (Answer<Msg::ExchangeGoldA>("rlt:
// Success CurGold: 500"), Refuse<A>(code)), a link that drops at the next request of a type
// (DropLink<R>()) and the requests received (Sent<R>()); the kit's clock (Clock(+s)); the
// player (Player(): currencies, keys, times as offsets from the clock, roster, quest, pass,
// job and activity records); the platform store behind XSdkMgr (Store(): prices after k
// polls, purchases completed or not); recorders of bus events, sounds and
// UiNeighbours calls (host methods and live-room requests with their JSON and scripted
// answers or error codes, scene loads with their mode, held on request, windows and pages of
// other screens with their data); those windows stay open as stand-ins until the test closes
// them (CloseWindow), which sends ToNextPopEnvent as the real window does when it hides; the
// web addresses asked of the platform (engine::Application::OpenedURLs, emptied per test,
// with no host to hand them to); the pack-opening windows asked for are recorded, and open
// the real window too after OpenPackWindows(); the 3D model inside a graph (ModelIn.h).
// An error log line that the test did not announce (ExpectError) fails it.
//
//   class MyScreenTest : public ScreenTest {};
//   TEST_F(MyScreenTest, ...) {
//     Package("Common");
//     auto* w = Open<PromptWindow>(PromptWindowData{...});
//     Frame(10);
//     EXPECT_TRUE(Tap(w->contentPane(), "OkBtn"));
//   }

#include <gtest/gtest.h>
#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <any>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/core/tests/SessionTestSupport.h"
#include "shooter/ui/framework/PackageOutline.h"
#include "shooter/ui/framework/TipsMgr.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/framework/UiStartup.h"
#include "shooter/ui/progression/pack/OpenPackWindow.h"
#include "shooter/ui/progression/shop/OpenPackWindowData.h"
#include "shooter/ui/testkit/FakeStore.h"
#include "shooter/ui/testkit/ModelIn.h"
#include "shooter/ui/testkit/PlayerFixture.h"

namespace XGame::testing {

namespace ui = engine::ui;

class ScreenTest : public SessionTest {
 protected:
  static constexpr int kScreenWidth = 750;
  static constexpr int kScreenHeight = 1104;

  void SetUp() override {
    SessionTest::SetUp();
    ui::Toolkit::Reset();
    engine::Tweens::Reset();
    WindowMgr::ResetForTesting();
    UIFormMgr::ResetForTesting();
    TipsMgr::ResetForTesting();
    UiNeighbours::UnbindAll();
    // Headless: the addresses are recorded, whatever host bridge an earlier test started.
    engine::Application::SetURLOpener({});
    engine::Application::Reset();
    engine::Settings::screen().width = kScreenWidth;
    engine::Settings::screen().height = kScreenHeight;
    StartStore();
    InstallUiHooks();
    UIHelper::InitUIConfig();
    RecordNeighbours();
    // Sounds are recorded by name; screen tests carry no audio content.
    ExpectError("LoadAsset Resources/Audio/");
  }
  void TearDown() override {
    XSdkMgr::SetStore(nullptr);
    store_.reset();
    busRecorders_.clear();
    WindowMgr::ResetForTesting();
    UIFormMgr::ResetForTesting();
    TipsMgr::ResetForTesting();
    UiNeighbours::UnbindAll();
    UninstallUiHooks();
    engine::Application::Reset();
    ui::Toolkit::Reset();
    engine::Tweens::Reset();
    for (const auto& line : log.lines) {
      if (line.type != engine::LogType::Error && line.type != engine::LogType::Exception) continue;
      const bool announced = std::any_of(announced_.begin(), announced_.end(), [&](const std::string& fragment) {
        return line.text.find(fragment) != std::string::npos;
      });
      if (!announced) ADD_FAILURE() << "unannounced error: " << line.text;
    }
    SessionTest::TearDown();
  }

  // An error line holding `fragment` is expected.
  void ExpectError(std::string fragment) { announced_.push_back(std::move(fragment)); }

  // --- Set-up
  // The shipped outline of the package, added to the toolkit.
  void Package(const std::string& name) { ASSERT_NE(PackageOutline::Add(name), nullptr) << name; }
  // Rows of table T in protobuf text format, one record per entry ("id: 1 tilimax: 60");
  // the store is built again over them.
  template <ConfigTable T>
  void Rows(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) text += "records { " + r + " }\n";
    Table<T>(text);
    Rebuild();
  }
  // The texts of a language (key, value), as its text table.
  void Texts(const std::string& language, const std::vector<std::pair<std::string, std::string>>& texts) {
    std::string rows;
    for (const auto& [key, value] : texts) rows += "records { key: \"" + key + "\" value: \"" + value + "\" }\n";
    if (language == "English") Table<Config::languages_English>(rows);
    if (language == "ChineseSimplified") Table<Config::languages_ChineseSimplified>(rows);
    if (language == "ChineseTraditional") Table<Config::languages_ChineseTraditional>(rows);
    if (language == "Indonesian") Table<Config::languages_Indonesian>(rows);
    Rebuild();
  }

  // The roster's row sets that the roster screens share: the qualities 1 to 4
  // (quality 2 rewards 200 gems), each chick's skins (31,
  // 32 for chick 3; 41, 42 for chick 4; 51; 61), bonds (system 9) from level 20, the `lua`
  // row 1 with bond levels up to 2. Chick 4 lists its skins out of index order (41 is its
  // second look, 42 its first).
  void RosterRows() {
    Rows<Config::roles_quality>({
        R"(quality: 1 max_level: 10 quality_color: "10;20;30" need_card: [0, 2] need_gold: [0, 100])",
        R"(quality: 2 max_level: 20 quality_color: "40;50;60" need_card: [0, 4] need_gold: [0, 200] qulity_up_reward: 200)",
        R"(quality: 3 max_level: 30 quality_color: "70;80;90" need_card: [0, 6] need_gold: [0, 300])",
        R"(quality: 4 max_level: 40 quality_color: "100;110;120")"});
    Rows<Config::skin>({"id: 31 chicken_id: 3 skin_index: 1 add_act: 5 need: 5 from: 7",
                        "id: 32 chicken_id: 3 skin_index: 2 add_act: 2.5 need: 4 from: 8",
                        "id: 41 chicken_id: 4 skin_index: 2 add_act: 3 need: 5 from: 7",
                        "id: 42 chicken_id: 4 skin_index: 1 add_act: 3 need: 5 from: 7",
                        "id: 51 chicken_id: 5 skin_index: 1 add_act: 1 need: 5 from: 7",
                        "id: 61 chicken_id: 6 skin_index: 1 add_act: 1 need: 5 from: 7"});
    Rows<Config::unlock_sys>({"id: 1 unlock_condition: 0", "id: 9 unlock_condition: 20"});
    Rows<Config::lua>({"id: 1 max_yoke_lv: 2"});
  }

  // The configuration store built again over the shipped tables and those given.
  void Rebuild() {
    CfgMgr::ResetForTesting();
    StartStore();
  }

  // --- Time
  void Frame(int n = 1, double dt = 1.0 / 30.0) { engine::test::RunFrames(n, dt); }
  // Frames of 1/30 s until `s` seconds of real time have passed.
  void RealSeconds(double s) { Frame(static_cast<int>(s * 30.0 + 0.999)); }
  // The kit's clock (the engine's UTC clock, which the player's times count on) moves by
  // `seconds`; frames do not move it. A link that is up stays up: the main client counts the
  // jump as time in which it heard from the server.
  void Clock(double seconds) {
    const auto step = std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    now += step;
    if (Linked()) client->lrt += step;
  }

  // --- The player: the user data model of the command container (registered on first use)
  // and the player data store.
  PlayerFixture Player() {
    auto* user = MainContainer::Instance().Resolve<UserDataModel>();
    if (!user) user = &MainContainer::Instance().Register(std::make_unique<UserDataModel>());
    return PlayerFixture(*user);
  }

  // --- The platform store behind XSdkMgr (the bridge made on first use).
  FakeStore& Store() {
    if (!store_) {
      store_ = std::make_shared<FakeStore>();
      XSdkMgr::SetStore(store_);
      if (!XSdkMgr::Ins()) engine::GameObject::Create("XSdkMgr")->AddComponent<XSdkMgr>();
    }
    return *store_;
  }

  // --- Finding and touching
  ui::Root* root() { return ui::Root::Instance(); }
  // The node at the dotted path under `from`; fails with a dump of its tree when missing.
  ui::Node* Child(ui::Component* from, const std::string& path) {
    ui::NodePtr node = from ? from->GetChildByPath(path) : nullptr;
    if (!node) ADD_FAILURE() << "no " << path << " in\n" << Dump(from);
    return node.get();
  }
  std::string Text(ui::Component* from, const std::string& path) {
    auto* text = dynamic_cast<ui::TextField*>(Child(from, path));
    return text ? text->text() : std::string();
  }
  bool Tap(ui::Component* from, const std::string& path) {
    ui::Node* node = Child(from, path);
    return node && ui::Stage::Instance().Tap(node);
  }
  bool Tap(ui::Node* node) { return node && ui::Stage::Instance().Tap(node); }
  // Two taps within the toolkit's double-tap time.
  bool DoubleTap(ui::Component* from, const std::string& path) { return Tap(from, path) && Tap(from, path); }
  // A touch on the object, moved to the screen point `to`, released.
  bool Drag(ui::Component* from, const std::string& path, glm::vec2 to) {
    ui::Node* node = Child(from, path);
    if (!node || !ui::Stage::Instance().TouchBegin(node)) return false;
    ui::Stage::Instance().TouchMove(to);
    ui::Stage::Instance().TouchEnd();
    return true;
  }
  // The selected page of controller `controller` of the component at the path.
  int Page(ui::Component* from, const std::string& path, const std::string& controller) {
    auto* component = dynamic_cast<ui::Component*>(path.empty() ? from : Child(from, path));
    ui::Controller* c = component ? component->GetController(controller) : nullptr;
    if (!c) ADD_FAILURE() << "no controller " << controller << " at " << path;
    return c ? c->selectedIndex() : -1;
  }
  static std::string Dump(ui::Component* from, int depth = 0) {
    if (!from) return "(none)\n";
    std::ostringstream out;
    for (const auto& child : from->children()) {
      out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << child->name() << " ("
          << ui::KindName(child->kind()) << ")\n";
      if (auto* c = dynamic_cast<ui::Component*>(child.get())) out << Dump(c, depth + 1);
    }
    return out.str();
  }

  // --- Main server (the loopback server, started on first use)
  // From now on every request of type `request` is answered with `answer` made from `fields`.
  void Script(const std::string& request, const std::string& answer, const json& fields = json::object()) {
    if (!server) StartServer();
    const auto done = server->Do({{"cmd", "answer"}, {"request", request}, {"type", answer}, {"fields", fields}});
    ASSERT_TRUE(done && !done->contains("error")) << request << " -> " << answer;
  }
  // The server ends the link; the client has noticed when it returns.
  void DropLink() {
    ExpectError("与主服务器断开连接");  // the client's own line for a lost link
    ASSERT_TRUE(server && server->Do({{"cmd", "end"}}));
    ASSERT_TRUE(Pump([this] { return !client->Connected(); }));
  }
  bool Linked() const { return client && client->Connected(); }
  // From now on every request answered by A (its name with R for A: ExchangeGoldA answers
  // ExchangeGoldR) gets the answer of `text` (protobuf text format).
  template <class A>
  void Answer(const std::string& text) {
    Script(RequestOf<A>(), A::descriptor()->name(), AsJson(FromText<A>(text)));
  }
  // ... gets an answer of result code `rlt` and nothing else.
  template <class A>
  void Refuse(int rlt = 0) {
    A answer;
    const auto* field = A::descriptor()->FindFieldByName("rlt");
    ASSERT_NE(field, nullptr) << A::descriptor()->name() << " has no rlt";
    answer.GetReflection()->SetEnumValue(&answer, field, rlt);
    Script(RequestOf<A>(), A::descriptor()->name(), AsJson(answer));
  }
  // The next request of type R ends the link instead of being answered; the client notices
  // once it has sent it.
  template <class R>
  void DropLink() {
    ExpectError("与主服务器断开连接");
    ExpectError("NetDisconnectWindow");  // the disconnect window has no outline here
    if (!server) StartServer();
    const auto done = server->Do({{"cmd", "drop"}, {"request", R::descriptor()->name()}});
    ASSERT_TRUE(done && !done->contains("error"));
  }
  // The next request of type R that the server received (frames run until it came), as its
  // plaintext in hex (two type bytes, then the body) or decoded; earlier requests of other
  // types are kept for their own calls.
  template <class R>
  std::string SentHex() {
    const std::string type = "The" + R::descriptor()->name();
    std::string plain;
    const bool came = Pump([&] {
      while (server) {
        auto frame = server->Expect("frame", std::chrono::milliseconds(0));
        if (!frame) break;
        received_.push_back(std::move(*frame));
      }
      for (auto it = received_.begin(); it != received_.end(); ++it) {
        if ((*it)["type"] != type) continue;
        plain = (*it)["plain"].get<std::string>();
        received_.erase(it);
        return true;
      }
      return false;
    });
    EXPECT_TRUE(came) << "no " << type << " came";
    return plain;
  }
  template <class R>
  R Sent() {
    R request;
    const std::string hex = SentHex<R>();
    if (hex.size() >= 4) {
      const Bytes body = FromHex(hex.substr(4));
      EXPECT_TRUE(request.ParseFromArray(body.data(), static_cast<int>(body.size())));
    }
    return request;
  }
  // Frames run until the input lock is gone (a request's end).
  bool UntilUnlocked() {
    return Pump([this] { return !root()->modalWaiting() && root()->touchable(); });
  }

  // --- Windows
  template <class T>
  T* Open(std::any data = {}) {
    return UIHelper::ShowWindow<T>(std::move(data));
  }
  ui::Window* Top() { return root()->GetTopWindow(); }
  // The change record of the scene-change mask on top, as "<type> new|continue
  // <scene>|<environment>"; "none" without a mask (or a record) on top.
  std::string MaskOnTop() {
    const auto* mask = dynamic_cast<LoadingMaskWindow*>(Top());
    if (!mask || !mask->change()) return "none";
    const ChangeSceneDate& c = *mask->change();
    return std::to_string(c.type) + (c.isContinue ? " continue " : " new ") + c.nextScene + "|" + c.nextScene_Env;
  }
  template <class T>
  bool Showing() {
    T* window = WindowMgr::Instance().GetWindow<T>();
    return window && window->isShowing();
  }

  // --- Stand-ins for the windows of other screens opened through UiNeighbours::showWindow:
  // each stays in `openWindows` until the test closes it. Closing the last open one of the
  // class sends ToNextPopEnvent as that window does when it hides: the level-up, level
  // reward, new season, sign-in and ad promotion windows always, the daily and active quest
  // windows when opened with true, the others never. False when none of the class is open.
  struct StandIn {
    std::string window;
    std::any data;
  };
  std::vector<StandIn> openWindows;
  bool CloseWindow(const std::string& window) {
    const auto it = std::find_if(openWindows.rbegin(), openWindows.rend(),
                                 [&](const StandIn& w) { return w.window == window; });
    if (it == openWindows.rend()) return false;
    const bool* flag = std::any_cast<bool>(&it->data);
    openWindows.erase(std::next(it).base());
    static const std::vector<std::string> always{"LvUpWindow", "LvUnLockWindow", "BpNewSeasonWindow", "SignWindow",
                                                 "AdPromotionWindow"};
    const bool quest = window == "DailyQuestWindow" || window == "ActiveQuestWindow";
    if (std::find(always.begin(), always.end(), window) != always.end() || (quest && flag && *flag)) {
      MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
    }
    return true;
  }
  bool IsOpen(const std::string& window) const {
    return std::any_of(openWindows.begin(), openWindows.end(), [&](const StandIn& w) { return w.window == window; });
  }

  // --- Recorders: UiNeighbours calls in order, sounds by name, bus events of the types
  // asked for (Record<E>("name")) in order.
  template <class E>
  void Record(std::string name) {
    busRecorders_.push_back(MainContainer::Instance().Bus().Subscribe<E>([this, name](E&) { events.push_back(name); }));
  }
  // Host methods ("host <method> <json>") and live-room requests ("live <path> <json>") are
  // recorded in `calls`; a scripted answer (ScriptHost, ScriptLive) or error code
  // (ScriptLiveError) is handed back at once, an unscripted call is left unanswered.
  void ScriptHost(const std::string& method, std::string answer) { hostAnswers_[method] = std::move(answer); }
  void ScriptLive(const std::string& path, std::string answer) { liveAnswers_[path] = {std::move(answer), 0}; }
  void ScriptLiveError(const std::string& path, int code) { liveAnswers_[path] = {"", code}; }
  std::vector<std::string> events;
  std::vector<std::string> calls;
  // The pack-opening windows asked for, in order.
  std::vector<OpenPackWindowData> packWindows;
  // From now on each pack-opening window asked for also opens (recorded as before).
  void OpenPackWindows() {
    UiNeighbours::openPackWindow.Bind([this](const OpenPackWindowData& data) {
      RecordPackWindow(data);
      OpenPackWindow::Open(data);
    });
  }
  std::vector<std::string> toasts;
  std::vector<std::string> sounds;
  // Scene-manager loads ("SceneMgr.AsyncLoadScene <path> <mode>") end at once, or, while
  // holdSceneLoads is set, when the test runs their entry of heldSceneLoads.
  bool holdSceneLoads = false;
  std::vector<std::function<void()>> heldSceneLoads;

 private:
  void RecordNeighbours() {
    UiNeighbours::callHost.Bind(
        [this](const std::string& method, const std::string& json, std::function<void(const std::string&)> answer) {
          calls.push_back("host " + method + " " + json);
          const auto it = hostAnswers_.find(method);
          if (it != hostAnswers_.end() && answer) answer(it->second);
        });
    UiNeighbours::sendLiveRequest.Bind([this](const std::string& path, const std::string& json,
                                              std::function<void(const std::string&)> answer,
                                              std::function<void(int)> error) {
      calls.push_back("live " + path + " " + json);
      const auto it = liveAnswers_.find(path);
      if (it == liveAnswers_.end()) return;
      if (it->second.second != 0) {
        if (error) error(it->second.second);
      } else if (answer) {
        answer(it->second.first);
      }
    });
    UiNeighbours::clearBattleHud.Bind([this] { calls.push_back("GamePlayUIMgr.Clear"); });
    UiNeighbours::releaseLiveWorld.Bind([this] { calls.push_back("XWorldMgr.ReleaseWorld"); });
    UiNeighbours::loadSceneByFullPath.Bind([this](const std::string& address, engine::LoadSceneMode mode) {
      calls.push_back("scene " + address + (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
      return true;
    });
    UiNeighbours::loadScene.Bind([this](const std::string& path, engine::LoadSceneMode mode) {
      calls.push_back("scene " + path + (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
      return true;
    });
    UiNeighbours::startSceneLoad.Bind([this](const std::string& path, engine::LoadSceneMode mode) {
      calls.push_back("load " + path + (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
    });
    for (auto* slot : {&UiNeighbours::battleAsyncLoadScene, &UiNeighbours::battleLoadSceneAsync}) {
      slot->Bind([this, name = std::string(slot->name())](const std::string& path, engine::LoadSceneMode mode,
                                                           std::function<void()> done) {
        calls.push_back(name + " " + path + (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
        if (holdSceneLoads) {
          heldSceneLoads.push_back(std::move(done));
        } else {
          done();
        }
        return true;
      });
    }
    UiNeighbours::clearFramePropIds.Bind([this] { calls.push_back("XFrameModel.ClearPropIds"); });
    UiNeighbours::clearRewardAnims.Bind([this] { calls.push_back("AnimationHelper.ClearAll"); });
    UiNeighbours::showToast.Bind([this](const std::string& text) {
      calls.push_back("toast " + text);
      toasts.push_back(text);
    });
    UiNeighbours::showPrompt.Bind([this](const std::string& text, int type, std::function<void()>,
                                         std::function<void()>, bool) {
      calls.push_back("prompt " + std::to_string(type) + " " + text);
    });
    UiNeighbours::reConnect.Bind([this](bool restore) { calls.push_back(std::string("ReConnect ") + (restore ? "true" : "false")); });
    UiNeighbours::openAddEnergyWindow.Bind([this] { calls.push_back("AddEnergyWindow"); });
    UiNeighbours::flyRewardAnim.Bind([this](int type, std::int64_t target, ui::Node*) {
      calls.push_back("fly " + std::to_string(type) + " " + std::to_string(target));
    });
    // "window <class>[ <data>]" and "page <class> <package>/<component>[ in <parent>]"; no
    // page is made.
    UiNeighbours::showWindow.Bind([this](const std::string& window, std::any data) {
      std::string call = "window " + window;
      if (const bool* flag = std::any_cast<bool>(&data)) call += *flag ? " true" : " false";
      if (const int* number = std::any_cast<int>(&data)) call += " " + std::to_string(*number);
      calls.push_back(call);
      openWindows.push_back({window, std::move(data)});
    });
    UiNeighbours::addPage.Bind([this](const std::string& page, const std::string& package,
                                      const std::string& component, ui::Component* parent) -> UIFormBase* {
      calls.push_back("page " + page + " " + package + "/" + component + (parent ? " in " + parent->name() : ""));
      return nullptr;
    });
    UiNeighbours::updateTask.Bind([this](int id, int num) {
      calls.push_back("UpdateTask " + std::to_string(id) + " " + std::to_string(num));
    });
    UiNeighbours::openPackWindow.Bind([this](const OpenPackWindowData& data) { RecordPackWindow(data); });
    UiNeighbours::openAdVipWindow.Bind([this] { calls.push_back("AdVipWindow"); });
    SoundHelper::onPlaySound = [this](std::string_view name) { sounds.emplace_back(name); };
  }

  void RecordPackWindow(const OpenPackWindowData& data) {
    calls.push_back("OpenPackWindow " + std::to_string(data.q) + " " + std::to_string(data.type));
    packWindows.push_back(data);
  }

  template <class A>
  static std::string RequestOf() {
    std::string name = A::descriptor()->name();
    if (!name.empty() && name.back() == 'A') name.back() = 'R';
    return name;
  }
  // The answer as the server's scripting takes it: JSON with the schema's field names.
  static json AsJson(const google::protobuf::Message& message) {
    std::string text;
    google::protobuf::util::JsonPrintOptions options;
    options.preserve_proto_field_names = true;
    EXPECT_TRUE(google::protobuf::util::MessageToJsonString(message, &text, options).ok());
    return json::parse(text);
  }

  std::shared_ptr<FakeStore> store_;
  std::vector<json> received_;
  std::map<std::string, std::string> hostAnswers_;
  std::map<std::string, std::pair<std::string, int>> liveAnswers_;
  std::vector<std::string> announced_;
  std::vector<engine::Connection> busRecorders_;
};

}  // namespace XGame::testing
