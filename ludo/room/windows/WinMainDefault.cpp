/*
 * Turns button presses on the developer's entry screen into stored settings, screen changes,
 * dialogs and requests. One handler, connected while the component is enabled, branches on the
 * name of the selected button. Creating a room is a chain of two requests: the press keeps the
 * room id in m_testRoomId and asks for a token, and the token's answer sends the creation with
 * that id. Both answers arrive in NetHttpResult, which tells them apart by the event name given to
 * Post; the second one remembers the room and opens the lobby.
 */
#include "ludo/room/windows/WinMainDefault.h"

#include "engine/core/ComponentRegistry.h"
#include "ludo/room/UIWindow.h"
#include "ludo/shell/Account.h"
#include "ludo/shell/GameUtil.h"
#include "ludo/shell/Manager.h"
#include "ludo/shell/NetHttp.h"
#include "ludo/shell/NetModel.h"
#include "ludo/toolkit/Dialog.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/GlobalUI.h"
#include "ludo/toolkit/LangDef.h"
#include "ludo/toolkit/LangManager.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Date.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

// The variable exists for its initializer, which adds the handlers under their names during static
// initialization.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<WinMainDefault>;
  M::add("MainClicked", &WinMainDefault::MainClicked);
  M::add("NetHttpResult", &WinMainDefault::NetHttpResult);
  return true;
}();

constexpr const char* kProtocolScene = "ProtocolTest";
constexpr const char* kCreateRoom = "/api/game/audiopk/create";
constexpr std::int32_t kMatchMode = 8;  // the voice-room match app
constexpr std::int32_t kShopMode = 2;   // the shop app

void Tip(const char* text) { Dialog::show(Dialog::TYPE_TIP_NOBTN_TEST, Boxed(std::string(text))); }

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

// Gives null for anything but an object, so lookups can be chained: Get(Get(args, "result"),
// "token") needs no checks in between.
JsonValue Get(const JsonValue& v, std::string_view key) { return v.isObject() ? v.get(key) : JsonValue(); }
// A string is returned bare, since its JSON form would carry quotes; a number such as 12 becomes
// "12", and null becomes empty text.
std::string TextOf(const JsonValue& v) { return !v ? std::string() : v.isString() ? v.asString() : v.toJson(); }

}  // namespace

void WinMainDefault::Awake() {
  if (editLangId) editLangId->SetText("");
  if (editRoomId) editRoomId->SetText("");
}

void WinMainDefault::OnEnable() {
  if (cfg::isProtocolTest) {
    Show(roomidTest, false);
    Show(langTestLay, false);
  }
  // The room id stored by the last join or creation comes back into the field; with none stored,
  // the field keeps its text.
  const std::string stored = LocalDB::getString(GameDef::LOCAL_TEST_ROOMID);
  if (!stored.empty() && editRoomId) editRoomId->SetText(stored);
  Logger::info("time==========" + std::to_string(cc::Date::getTime()));
  Logger::info("time2==========" + std::to_string(cc::Date::getTime()));
  engine::Ref<WinMainDefault> self(this);
  UIWindow::connectButtons(gameObject(), [self] {
    if (self) self->MainClicked(Boxed());
  }, {}, m_clicks);
}

// Pairs with OnEnable, which connects the buttons anew at each enabling.
void WinMainDefault::OnDisable() { m_clicks.Clear(); }

std::string WinMainDefault::RoomId() const {
  const std::string id = editRoomId ? editRoomId->text() : std::string();
  if (id.empty()) Tip("请先输入房间号!");
  return id;
}

void WinMainDefault::ToLobby() {
  // The mode is stored before the switch, so it is already 8 when the lobby opens.
  LocalDB::setInt(GameDef::LOCAL_TRELK_GAMEMODE, kMatchMode);
  GameUtil::swithUI(GameDef::GIDS::audiomain);
}

// The event name comes back with the answer and selects the branch in NetHttpResult, so a new
// request needs its own name and branch there. An answer that finds the component gone is not
// handled.
void WinMainDefault::Post(const std::string& path, const JsonValue& params, const std::string& event) {
  engine::Ref<WinMainDefault> self(this);
  NetHttp::getInstance()->send(
      NetModel::getUsHost() + path, params,
      [self](const std::string& result, const std::string& name, const JsonValue& args, std::int32_t id) {
        return self && self->NetHttpResult(result, name, args, id);
      },
      event);
}

void WinMainDefault::MainClicked(Boxed) {
  const std::string name = UIWindow::selectedName();
  // Read once for the two tab buttons: "audiopk" does nothing in mode 8 and "shop" nothing in mode
  // 2. With no stored mode the value is 0, so both tabs switch.
  const std::int32_t mode = LocalDB::getInt(GameDef::LOCAL_TRELK_GAMEMODE, 0);
  if (name == "btn_tan") {
    Dialog::show(Dialog::TYPE_TWO_BTN, Boxed(editLangId ? editLangId->text() : std::string()));
  } else if (name == "btn_create") {
    const std::string id = RoomId();
    if (id.empty()) return;
    // Kept in a member because the field can be edited while the requests run; the creation and
    // the stored id both use this copy.
    m_testRoomId = id;
    Post(cfg::userServer, JsonValue::object(), "user.getTestToken");
  } else if (name == "btn_join") {
    const std::string id = RoomId();
    if (id.empty()) return;
    // Joining sends no request here: the id is stored and the lobby opened.
    LocalDB::setString(GameDef::LOCAL_TEST_ROOMID, id);
    ToLobby();
  } else if (name == "btn_audio") {
    // Unlike "btn_join" and "audiopk", this opens the lobby without touching the stored mode.
    GameUtil::swithUI(GameDef::GIDS::audiomain);
  } else if (name == "audiopk") {
    if (mode != kMatchMode) ToLobby();
  } else if (name == "shop") {
    if (mode == kShopMode) return;
    LocalDB::setInt(GameDef::LOCAL_TRELK_GAMEMODE, kShopMode);
    GameUtil::swithUI(GameDef::GIDS::store);
  } else if (name == "btn_set" || name == "btn_rule") {
    if (Manager* manager = Manager::current()) {
      manager->showGlobalUI(name == "btn_set" ? GlobalUI::TYPE_CREATE_SET : GlobalUI::TYPE_CREATE_RULE, Boxed());
    }
  } else if (name == "btn_en" || name == "btn_zh" || name == "btn_ar" || name == "btn_pu") {
    // The last case needs no test of its own, because the enclosing condition leaves just "btn_pu"
    // for it.
    const std::string code = name == "btn_en"   ? LangDef::LANG_EN
                             : name == "btn_zh" ? LangDef::LANG_ZH
                             : name == "btn_ar" ? LangDef::LANG_AR
                                                : LangDef::LANG_PT;
    LocalDB::setString(LangDef::LOCAL_LANGNAME, code);
    // The long code is what gets stored, while changeLang takes the short one, so the table
    // translates between them. A code missing from the table would be stored without changing the
    // language now.
    for (const auto& [longCode, shortCode] : LangDef::LANGNAMES) {
      if (longCode == code) LangManager::getInstance()->changeLang(std::string(shortCode), nullptr);
    }
  } else if (name == "btn_sdk_test") {
    // The test scene's component comes with the developer tools only.
    if (!engine::ComponentRegistry::Find("Tessaro.TrevikGame.ProtocolTest")) {
      Logger::info("WinMainDefault btn_sdk_test: this build has no bridge proxy test scene");
      return;
    }
    cc::director::loadScene(kProtocolScene, nullptr);
  }
}

bool WinMainDefault::NetHttpResult(std::string result, std::string event, JsonValue args, std::int32_t) {
  Logger::info("NetHttpResult======" + (args ? args.toJson() : std::string("null")));
  // Any other kind of result ends the chain here: no second request is sent and the stored room
  // stays as it was.
  if (result != "JsonResult") return false;
  const JsonValue answer = Get(args, "result");
  const std::string token = TextOf(Get(answer, "token"));
  const JsonValue userid = Get(answer, "userid");
  if (event == "user.getTestToken") {
    // The token is cached before the creation request goes out. Without a userid the chain stops
    // after this, as the creation sends that id.
    Account::CacheToken(token);
    if (!userid) return false;
    JsonValue params = JsonValue::object();
    params.set("roomid", JsonValue(m_testRoomId));
    params.set("userid", userid);
    params.set("open_id", JsonValue(std::string(cfg::TEST_OPENID)));
    Post(kCreateRoom, params, "user.createRoom");
  } else if (event == "user.createRoom") {
    Tip("房间创建成功，赶快加入吧!");
    // The id is stored at this point and not at the press, so a creation that gets no JSON answer
    // leaves the earlier room in the field's stored value.
    LocalDB::setString(GameDef::LOCAL_TEST_ROOMID, m_testRoomId);
    ToLobby();
  }
  return false;
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::WinMainDefault, "Tessaro.TrevikGame.WinMainDefault",
                          .Field("editLangId", &Tessaro::TrevikGame::WinMainDefault::editLangId)
                          .Field("editRoomId", &Tessaro::TrevikGame::WinMainDefault::editRoomId)
                          .Field("roomidTest", &Tessaro::TrevikGame::WinMainDefault::roomidTest)
                          .Field("langTestLay", &Tessaro::TrevikGame::WinMainDefault::langTestLay)
                          .Field("labText", &Tessaro::TrevikGame::WinMainDefault::labText));
