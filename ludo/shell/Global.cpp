/*
 * Keeps two singletons created on first use: one indexes the lists of the lobby sign-in into
 * tables that the getters read, the other holds a small key-value table for the signed-in user.
 * The sign-in answer enters through setLobbyData, Rebuild turns its lists into objects keyed by
 * one field, and Pick serves lookups from them. Both instances live in function-local statics, so
 * current() gives null until getInstance has run and again after delInstance.
 */
#include "ludo/shell/Global.h"

#include "ludo/toolkit/cc/cc.h"
#include "ludo/toolkit/cfg.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<Global>& GlobalInstance() {
  static std::unique_ptr<Global> instance;
  return instance;
}

std::unique_ptr<User>& UserInstance() {
  static std::unique_ptr<User> instance;
  return instance;
}

}  // namespace

Global* Global::getInstance() {
  if (!GlobalInstance()) {
    GlobalInstance() = std::make_unique<Global>();
    GlobalInstance()->init();
  }
  return GlobalInstance().get();
}

void Global::delInstance() { GlobalInstance().reset(); }

Global* Global::current() { return GlobalInstance().get(); }

void Global::init() { mData = std::make_unique<Hashtable>(); }

// After this, setData is ignored and getData answers none until init runs again. The sign-in
// tables, face costs and game data stay filled.
void Global::uninit() {
  if (mData) mData->clear();
  mData.reset();
  m_gameIconInfo = {};
  m_shopIconInfo = {};
  m_profileIconInfo = {};
}

void Global::setData(const std::string& key, const Boxed& data) {
  if (mData) (*mData)[key] = data;
}

Boxed Global::getData(const std::string& key) const {
  if (!mData) return {};
  auto it = mData->find(key);
  return it == mData->end() ? Boxed() : it->second;
}

void Global::setLobbyData(const JsonValue& args) {
  if (args.isEmpty() || !args.isObject()) return;
  setPropPoolInfo(args.get("propspool"));
  setChipPoolInfo(args.get("chipspool"));
  setLuItemInfo(args.get("luitems"));
  setStoreInfo(args.get("store"));
  setLumoItemInfo(args.get("lugifts"));
  JsonValue gameData = args.get("gameData");
  if (!gameData.isEmpty() && gameData.isObject() && !gameData.get("gameCfg").isEmpty()) {
    JsonValue gameCfg = gameData.get("gameCfg");
    if (gameCfg.isObject()) setFaceCostn(gameCfg.get("facecost"));
    setGameData(gameCfg);
  }
}

// Builds into a local object and replaces the table only at the end, so a missing or non-array
// list keeps the earlier entries. In the chip pool an entry {"id": 7, "productid": "p1"} is filed
// under "p1"; entries that are not objects are dropped.
void Global::Rebuild(JsonValue& table, const JsonValue& info, const char* key) {
  if (info.isEmpty() || !info.isArray()) return;
  JsonValue rebuilt = JsonValue::object();
  for (const JsonValue& entry : info.elements()) {
    if (!entry.isEmpty() && entry.isObject()) rebuilt.set(entry.get(key).toText(), entry);
  }
  table = rebuilt;
}

JsonValue Global::Pick(const JsonValue& table, const std::optional<std::string>& itemid) {
  if (!itemid) return table;
  if (table.isEmpty() || !table.isObject()) return {};
  return table.get(*itemid);
}

// Needs a scan because the chip pool is keyed by productid, not by id.
JsonValue Global::getChipPoolInfoByChipId(std::int32_t chipid) const {
  if (m_chippoolInfo.isEmpty() || !m_chippoolInfo.isObject()) return {};
  for (const auto& [key, entry] : m_chippoolInfo.members()) {
    if (entry.isEmpty() || !entry.isObject()) continue;
    // Caught per entry, so one malformed id does not end the scan.
    try {
      if (cc::check(entry, "id", chipid)) return entry;
    } catch (const JsonError&) {
      // an id that is no number matches no chip
    }
  }
  return {};
}

JsonValue Global::getIconVerInfo() {
  JsonValue info = JsonValue::object();
  info.set("version", cfg::Version);
  return info;
}

// info counts only for the call that creates the user; later calls return the existing one and
// ignore it.
User* User::getInstance(const Hashtable& info) {
  if (!UserInstance()) {
    UserInstance() = std::make_unique<User>();
    UserInstance()->init(info);
  }
  return UserInstance().get();
}

void User::delInstance() {
  if (UserInstance()) UserInstance()->uninit();
  UserInstance().reset();
}

User* User::current() { return UserInstance().get(); }

void User::init(const Hashtable& info) { mInfo = std::make_unique<Hashtable>(info); }

void User::uninit() {
  if (mInfo) mInfo->clear();
  mInfo.reset();
}

Boxed User::Read(const std::string& key) const {
  if (!mInfo) return {};
  auto it = mInfo->find(key);
  return it == mInfo->end() ? Boxed() : it->second;
}

void User::Write(const std::string& key, const Boxed& v) {
  if (mInfo) (*mInfo)[key] = v;
}

}  // namespace Tessaro::TrevikGame
