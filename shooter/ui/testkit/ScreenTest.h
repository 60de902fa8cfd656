#pragma once
// The screen test kit (test-only): a fresh engine, toolkit, tweens, preferences,
// configuration store and player data per test, on a 750 x 1104 pixel screen at content
// scale 1 after InitUIConfig; the shipped UI outlines added on use; frames through the
// player loop; finding, and touching where a finger would: at a screen point through the
// engine's touch input and the root's hit test, so that whatever lies over a control (a
// window, a modal layer, the waiting indicator, an untouchable root) takes the touch as it
// would take a user's, and a test whose tap would land elsewhere fails; tables in
// protobuf text format; the main server: the loopback server of tests/peers under the real
// request routines and main client (Connect; Script an answer per request type or Push one;
// DropLink; Linked; FramesUntil a request and ProtocDecode it; UntilPlayed, frames of time
// until a condition holds; without Connect the link is
// down), with answers scripted as messages in text format (Answer<Msg::ExchangeGoldA>("rlt:
// Success CurGold: 500"), Refuse<A>(code)), a link that drops at the next request of a type
// (DropLink<R>()) and the requests received (Sent<R>()); the kit's clock (Clock(+s)); the
// player (Player(): currencies, keys, times as offsets from the clock, roster, quest, pass,
// job and activity records); the platform store behind XSdkMgr (Store(): prices after k
// polls, purchases completed or not); recorders of bus events, sounds, voices and
// UiNeighbours calls (host methods and live-room requests with their JSON and scripted
// answers or error codes, scene loads with their mode, held on request, windows and pages of
// other screens with their data); those windows stay open as stand-ins until the test closes
// them (CloseWindow), which sends ToNextPopEnvent as the real window does when it hides; the
// web addresses asked of the platform (engine::Application::OpenedURLs, emptied per test,
// with no host to hand them to), and the mails (engine::Application::SentMails, likewise); the
// pack-opening windows asked for are recorded, and open the real window too after
// OpenPackWindows(); the 3D model inside a graph (ModelIn.h).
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
#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Root.h"
#include "engine/ui/TestSupport.h"
#include "engine/ui/Widgets.h"
#include "engine/core/GameObject.h"
#include "shooter/battle/components/AnimationHelper.h"
#include "shooter/config/config.pb.h"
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
    // The reward flights' overlay is the process's, as a scene change clears it in the game: an
    // earlier test's never reaches this one.
    AnimationHelper::ClearAll();
    ui::Toolkit::Reset();
    engine::Tweens::Reset();
    WindowMgr::ResetForTesting();
    UIFormMgr::ResetForTesting();
    TipsMgr::ResetForTesting();
    UiNeighbours::UnbindAll();
    // Headless: the addresses are recorded, whatever host bridge an earlier test started.
    engine::Application::SetURLOpener({});
    engine::Application::SetMailSender({});
    engine::Application::Reset();
    engine::input::Input::Reset();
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
    AnimationHelper::ClearAll();
    XSdkMgr::SetStore(nullptr);
    SoundHelper::onPlayVoice = nullptr;
    store_.reset();
    busRecorders_.clear();
    WindowMgr::ResetForTesting();
    UIFormMgr::ResetForTesting();
    TipsMgr::ResetForTesting();
    UiNeighbours::UnbindAll();
    UninstallUiHooks();
    engine::input::Input::Reset();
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
    Table<T>(RecordsText(records));
    Rebuild();
  }
  static std::string RecordsText(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) text += "records { " + r + " }\n";
    return text;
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

  // The roster's row sets that the roster screens share, in place of the shipped tables:
  // - roles: chicks 1 to 6, 21 levels (0 to 20): max_hp 100 + 10 L, damage 10 c + 5 L (chick
  //   c), gongsu c (the attack-rate pips), desc "chicken_desc{c}", special "chicken_special{c}";
  // - roles_quality: qualities 1 to 4 (max_level 10, 20, 30, 40; quality 2 rewards 200 gems);
  // - skin: 31, 32 for chick 3 (add_act 5 and 2.5, need 5 and 4); 41, 42 for chick 4, listed
  //   out of index order (41 is its second look, 42 its first); 51; 61;
  // - leaders: captains 1 (free) and 2 (300 gems), levels 0 to 10: max_hp 1000 + 100 L,
  //   levelup_gold and levelup_exp 0 at levels 0 and 1, then 100 (L - 1) and 10 (L - 1);
  // - buffs: 1 and 2 from the start, 3 from player level 3 (its unlock_buff);
  // - tianfu: talents 1 to 3 (add_value 10 L for t = 1, 20 L, 30 L; max_lv 3);
  // - constellation: page 1 with stars 1 to 3 (talents 1 to 3), page 2 with stars 4 and 5
  //   (talents 1 and 2 at level 2); need_gold 100 times the star;
  // - player: levels 1 to 5 (need_exp 100 L, power 5, talent_gold 50 L);
  // - equipment: pieces 1 to 4 of parts 1 to 4 (main attribute = the part, sub 5 on part 1);
  //   equipment_add_value: attributes 1 to 5, add_valueQ (quality Q 1 to 7) = Q a L at levels
  //   0 to 10 (attribute a); equipment_cost: parts 1 to 4, cost_tokenQ = Q L, cost_goldQ =
  //   100 Q L at levels 0 to 10;
  // - unlock_sys: system 1 from the start, bonds (system 9) from level 20;
  // - weak_guide: guide 1 after chapters 2 and 4, guide 2 after chapter 9;
  // - active_quest: event 1 (300 points for reward 2, quests 1 and 4, from player level 3);
  // - lua: row 1 with bond levels up to 2.
  void RosterRows() {
    // "[a, a + step, ...]" with `n` entries.
    auto series = [](double first, double step, int n) {
      std::ostringstream out;
      out << '[';
      for (int i = 0; i < n; ++i) out << (i ? ", " : "") << first + step * i;
      out << ']';
      return out.str();
    };
    std::vector<std::string> roles;
    for (int c = 1; c <= 6; ++c) {
      const std::string id = std::to_string(c);
      roles.push_back("id: " + id + " max_hp: " + series(100, 10, 21) + " damage: " + series(10 * c, 5, 21) +
                      " gongsu: " + id + " desc: \"chicken_desc" + id + "\" special: \"chicken_special" + id + "\"");
    }
    Table<Config::roles>(RecordsText(roles));
    Table<Config::roles_quality>(RecordsText({
        R"(quality: 1 max_level: 10 quality_color: "10;20;30" need_card: [0, 2] need_gold: [0, 100])",
        R"(quality: 2 max_level: 20 quality_color: "40;50;60" need_card: [0, 4] need_gold: [0, 200] qulity_up_reward: 200)",
        R"(quality: 3 max_level: 30 quality_color: "70;80;90" need_card: [0, 6] need_gold: [0, 300])",
        R"(quality: 4 max_level: 40 quality_color: "100;110;120")"}));
    Table<Config::skin>(RecordsText({"id: 31 chicken_id: 3 skin_index: 1 add_act: 5 need: 5 from: 7",
                                     "id: 32 chicken_id: 3 skin_index: 2 add_act: 2.5 need: 4 from: 8",
                                     "id: 41 chicken_id: 4 skin_index: 2 add_act: 3 need: 5 from: 7",
                                     "id: 42 chicken_id: 4 skin_index: 1 add_act: 3 need: 5 from: 7",
                                     "id: 51 chicken_id: 5 skin_index: 1 add_act: 1 need: 5 from: 7",
                                     "id: 61 chicken_id: 6 skin_index: 1 add_act: 1 need: 5 from: 7"}));
    const std::string captainLevels = " max_hp: " + series(1000, 100, 11) + " levelup_exp: [0, " + series(0, 10, 10).substr(1) +
                                      " levelup_gold: [0, " + series(0, 100, 10).substr(1);
    Table<Config::leaders>(RecordsText({R"(id: 1 name: "leader_name1" move_speed: 5)" + captainLevels,
                                        R"(id: 2 name: "leader_name2" move_speed: 5 cost_gem: 300)" + captainLevels}));
    Table<Config::buffs>(RecordsText({R"(id: 1 name: "buff_name1" type: 1 quality: 1 args: [10] buff_des: "buff_des1" icon_id: 1)",
                                      R"(id: 2 name: "buff_name2" type: 2 quality: 2 args: [20] buff_des: "buff_des2" icon_id: 2)",
                                      R"(id: 3 name: "buff_name3" type: 3 quality: 3 args: [30] buff_des: "buff_des3" icon_id: 3 unlock_playerLv: 3)"}));
    std::vector<std::string> talents;
    for (int t = 1; t <= 3; ++t) {
      const std::string id = std::to_string(t);
      talents.push_back("id: " + id + " add_value: " + series(0, 10 * t, 4) + " max_lv: 3 icon: " + id +
                        " ui_des: \"talent_ui_des" + id + "\" ui_des_value: \"+{0}\"");
    }
    Table<Config::tianfu>(RecordsText(talents));
    Table<Config::constellation>(RecordsText({"id: 1 talent_id: 1 lv: 1 constellation_id: 1 size: 1 posx: -200 posy: 100 need_gold: 100",
                                              "id: 2 talent_id: 2 lv: 1 constellation_id: 1 size: 1 posx: 0 posy: -100 need_gold: 200",
                                              "id: 3 talent_id: 3 lv: 1 constellation_id: 1 size: 2 posx: 200 posy: 100 need_gold: 300",
                                              "id: 4 talent_id: 1 lv: 2 constellation_id: 2 size: 1 posx: -100 posy: 0 need_gold: 400",
                                              "id: 5 talent_id: 2 lv: 2 constellation_id: 2 size: 2 posx: 100 posy: 0 need_gold: 500"}));
    std::vector<std::string> levels;
    for (int l = 1; l <= 5; ++l) {
      levels.push_back("id: " + std::to_string(l) + " need_exp: " + std::to_string(100 * l) + " power: 5 gem: 10 gold: " +
                       std::to_string(100 * l) + " talent_gold: " + std::to_string(50 * l) + (l == 3 ? " unlock_buff: [3]" : ""));
    }
    Table<Config::player>(RecordsText(levels));
    Table<Config::equipment>(RecordsText({"id: 1 part_type: 1 main_id: 1 sub_id: 5", "id: 2 part_type: 2 main_id: 2",
                                          "id: 3 part_type: 3 main_id: 3", "id: 4 part_type: 4 main_id: 4"}));
    std::vector<std::string> attributes, costs;
    for (int a = 1; a <= 5; ++a) {
      std::string row = "id: " + std::to_string(a) + " title_key: \"equip_attr_" + std::to_string(a) + "\" ui_des_value: \"+{0}\"";
      for (int q = 1; q <= 7; ++q) row += " add_value" + std::to_string(q) + ": " + series(0, q * a, 11);
      attributes.push_back(row);
    }
    for (int part = 1; part <= 4; ++part) {
      std::string row = "part_type: " + std::to_string(part);
      for (int q = 1; q <= 7; ++q) {
        row += " cost_token" + std::to_string(q) + ": " + series(0, q, 11) + " cost_gold" + std::to_string(q) + ": " + series(0, 100 * q, 11);
      }
      costs.push_back(row);
    }
    Table<Config::equipment_add_value>(RecordsText(attributes));
    Table<Config::equipment_cost>(RecordsText(costs));
    Table<Config::unlock_sys>(RecordsText({"id: 1 unlock_condition: 0", "id: 9 unlock_condition: 20"}));
    Table<Config::weak_guide>(RecordsText({"id: 1 chapter: [2, 4]", "id: 2 chapter: [9]"}));
    Table<Config::active_quest>(RecordsText({R"(id: 1 main_title: "event_main_title_1" title: "event_title_1" need_score: 300 )"
                                             R"(rewards_type: 13 reward_num: 1 reward_id: 2 quest_id: [1, 4] quest_lv: [0, 1] unlock_lv: 3)"}));
    Table<Config::lua>(RecordsText({"id: 1 max_yoke_lv: 2"}));
    Rebuild();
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
  // A finger on the node: a touch begins and ends at the node's centre on the screen, through
  // the engine's touch input as the host's touches come (trevik_touch). It has to land on the
  // node or on something inside it; when the root's hit test there gives anything else (a
  // window, layer or indicator over it, or nothing that takes touches) the test fails, naming
  // what it landed on, and no touch is made.
  bool Tap(ui::Component* from, const std::string& path) { return Tap(Child(from, path)); }
  bool Tap(ui::Node* node) { return node && TapAt(node, {node->width() / 2, node->height() / 2}); }
  // The same at the point `at` of the node (its own coordinates): a backdrop is tapped where
  // nothing lies over it.
  bool TapAt(ui::Node* node, glm::vec2 at) {
    if (!node) return false;
    const glm::vec2 screen = node->LocalToGlobal(at);
    if (!Lands(node, screen)) return false;
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kBegin, screen, "Tap");
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kEnd, screen, "Tap");
    return true;
  }
  bool TapAt(ui::Component* from, const std::string& path, glm::vec2 at) { return TapAt(Child(from, path), at); }
  // Whether a finger at the node's centre lands on it (or inside it); nothing is touched.
  bool Reaches(ui::Node* node) {
    return node && Inside(node, ui::Stage::Instance().TouchTargetAt(Centre(*node)));
  }
  bool Reaches(ui::Component* from, const std::string& path) { return Reaches(Child(from, path)); }
  // Two taps within the toolkit's double-tap time.
  bool DoubleTap(ui::Component* from, const std::string& path) { return Tap(from, path) && Tap(from, path); }
  // A finger put down on the object as Tap puts it, moved to the screen point `to`, lifted.
  bool Drag(ui::Component* from, const std::string& path, glm::vec2 to) {
    ui::Node* node = Child(from, path);
    if (!node) return false;
    const glm::vec2 at = Centre(*node);
    if (!Lands(node, at)) return false;
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kBegin, at, "Drag");
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kMove, to, "Drag");
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kEnd, to, "Drag");
    return true;
  }
  // A finger put down at the screen point `from`, which has to land on the node or inside it,
  // moved in a straight line to the screen point `to` in `steps` even steps with a frame of
  // `seconds` / `steps` after each (so the swipe takes that much engine time), and lifted there;
  // with `lift` false it stays down at `to` until LiftFinger.
  bool Swipe(ui::Node* node, glm::vec2 from, glm::vec2 to, double seconds, bool lift = true, int steps = 4) {
    if (!node || !Lands(node, from)) return false;
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kBegin, from, "Swipe");
    for (int i = 1; i <= steps; ++i) {
      const float share = static_cast<float>(i) / static_cast<float>(steps);
      engine::input::Input::InjectTouch(kFinger, engine::input::Input::kMove, from + (to - from) * share, "Swipe");
      Frame(1, seconds / steps);
    }
    fingerAt_ = to;
    if (lift) LiftFinger();
    return true;
  }
  // The finger a Swipe left down, moved on to `to` in one frame of `seconds`.
  void MoveFinger(glm::vec2 to, double seconds = 1.0 / 30.0) {
    engine::input::Input::InjectTouch(kFinger, engine::input::Input::kMove, to, "Swipe");
    Frame(1, seconds);
    fingerAt_ = to;
  }
  // The finger a Swipe left down, lifted where it is.
  void LiftFinger() { engine::input::Input::InjectTouch(kFinger, engine::input::Input::kEnd, fingerAt_, "Swipe"); }
  // The player scrolls until the node shows: every scroll view it lies in moves at once as a
  // swipe would move it, to bring the node's rectangle into its view.
  void ScrollTo(ui::Node* node) {
    if (!node) return;
    for (ui::Component* view = node->parent(); view; view = view->parent()) {
      ui::ScrollPane* pane = view->scrollPane();
      if (!pane) continue;
      const glm::vec2 topLeft = view->GlobalToLocal(node->LocalToGlobal({0, 0})) - view->ChildOffset();
      const glm::vec2 bottomRight =
          view->GlobalToLocal(node->LocalToGlobal({node->width(), node->height()})) - view->ChildOffset();
      pane->ScrollToViewRect(topLeft, bottomRight - topLeft);
    }
  }
  void ScrollTo(ui::Component* from, const std::string& path) { ScrollTo(Child(from, path)); }
  // The node's centre on the screen.
  static glm::vec2 Centre(const ui::Node& node) { return engine::test::Centre(node); }
  // The node and the path to it from the root, for failure messages.
  static std::string Where(const ui::Node* node) { return engine::test::Where(node); }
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
  // Frames of 1/30 s (tweens, transitions and timers move), each before `done` is asked, until
  // it holds; false after the tests' event deadline (the link's threads take real time too).
  bool UntilPlayed(const std::function<bool()>& done) {
    return engine::test::WaitUntil([&] {
      Frame();
      return done();
    });
  }

  // --- Windows
  template <class T>
  T* Open(std::any data = {}) {
    return UIHelper::ShowWindow<T>(std::move(data));
  }
  ui::Window* Top() { return root()->GetTopWindow(); }
  // The player closes the window with its control at `path`: a tap, then frames until it has
  // gone.
  bool CloseWith(ui::Window* w, const std::string& path) {
    return w && Tap(w->contentPane(), path) && UntilPlayed([w] { return !w->isShowing(); });
  }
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
  // The voice clips played, by name.
  std::vector<std::string> voices;
  // The texts of the animated toasts (TipsMgr) on screen, then of those waiting, in order;
  // their component comes with the "Battle" outline.
  std::vector<std::string> AnimatedTips() {
    std::vector<std::string> texts;
    for (const auto& tip : TipsMgr::mShowTipsStack()) texts.push_back(Text(tip.get(), "n0"));
    const auto& waiting = TipsMgr::m_Tips();
    texts.insert(texts.end(), waiting.begin(), waiting.end());
    return texts;
  }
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
      if (const std::int64_t* id = std::any_cast<std::int64_t>(&data)) call += " " + std::to_string(*id);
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
    SoundHelper::onPlayVoice = [this](std::string_view name) { voices.emplace_back(name); };
  }

  static constexpr int kFinger = 0;
  static bool Inside(const ui::Node* node, const ui::Node* hit) { return engine::test::Inside(node, hit); }
  // The touch at `at` lands on the node or inside it; otherwise the test fails, naming both.
  static bool Lands(ui::Node* node, glm::vec2 at) {
    const ::testing::AssertionResult lands = engine::test::LandsOn(node, at);
    if (!lands) ADD_FAILURE() << lands.message();
    return static_cast<bool>(lands);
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
  glm::vec2 fingerAt_{};
  std::vector<json> received_;
  std::map<std::string, std::string> hostAnswers_;
  std::map<std::string, std::pair<std::string, int>> liveAnswers_;
  std::vector<std::string> announced_;
  std::vector<engine::Connection> busRecorders_;
};

}  // namespace XGame::testing
