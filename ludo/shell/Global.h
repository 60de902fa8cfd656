#pragma once
// The tables of the lobby sign-in (prop pool, chip pool, host items and gifts, store, face
// costs, game configuration, icon data) with a small key-value table of shared values, and
// `User`, which keeps the sign-in token and the invitation of the game sign-in.
//
//   Global::getInstance()->setLobbyData(signinAnswer);
//   Global::getInstance()->getChipPoolInfoByItemId("p1");    // the chip-pool entry, none when absent
//
// Setters ignore a missing list; getters answer none for a missing key. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Global {
 public:
  // Created and initialised on first use.
  static Global* getInstance();
  static void delInstance();
  static Global* current();

  void init();
  void uninit();

  void setData(const std::string& key, const Boxed& data);
  Boxed getData(const std::string& key) const;

  void setLobbyData(const JsonValue& args);
  void setPropPoolInfo(const JsonValue& info) { Rebuild(m_proppoolInfo, info, "id"); }
  void setChipPoolInfo(const JsonValue& info) { Rebuild(m_chippoolInfo, info, "productid"); }
  void setLuItemInfo(const JsonValue& info) { Rebuild(m_luitemInfo, info, "id"); }
  void setStoreInfo(const JsonValue& info) { Rebuild(m_storeInfo, info, "id"); }
  void setLumoItemInfo(const JsonValue& info) { Rebuild(m_lumoitemInfo, info, "id"); }
  void setFaceCostn(const JsonValue& info) {
    if (!info.isEmpty()) m_faceInfo = info;
  }
  void setGameData(const JsonValue& info) {
    if (!info.isEmpty()) m_gamedata = info;
  }

  // The whole table when itemid is none, else its entry (none when absent).
  JsonValue getStoreInfo(const std::optional<std::string>& itemid = {}) const { return Pick(m_storeInfo, itemid); }
  JsonValue getPropPoolInfo(const std::optional<std::string>& itemid = {}) const {
    return Pick(m_proppoolInfo, itemid);
  }
  JsonValue getLuItemInfo(const std::optional<std::string>& itemid = {}) const { return Pick(m_luitemInfo, itemid); }
  JsonValue getLumoItemInfo(const std::optional<std::string>& itemid = {}) const {
    return Pick(m_lumoitemInfo, itemid);
  }
  JsonValue getChipPoolInfoByItemId(const std::optional<std::string>& itemid = {}) const {
    return Pick(m_chippoolInfo, itemid);
  }
  // The first chip-pool entry whose "id" equals chipid; none when there is none.
  JsonValue getChipPoolInfoByChipId(std::int32_t chipid) const;

  JsonValue getGameData() const { return m_gamedata; }
  JsonValue getFaceCostn() const { return m_faceInfo; }
  JsonValue getGameIconInfo() const { return m_gameIconInfo; }
  void setGameIconInfo(const JsonValue& v) { m_gameIconInfo = v; }
  JsonValue getShopIconInfo() const { return m_shopIconInfo; }
  void setShopIconInfo(const JsonValue& v) { m_shopIconInfo = v; }
  JsonValue getProfileIconInfo() const { return m_profileIconInfo; }
  void setProfileIconInfo(const JsonValue& v) { m_profileIconInfo = v; }
  // {"version": the module version}, sent with icon requests.
  static JsonValue getIconVerInfo();

 private:
  static void Rebuild(JsonValue& table, const JsonValue& info, const char* key);
  static JsonValue Pick(const JsonValue& table, const std::optional<std::string>& itemid);

  std::unique_ptr<Hashtable> mData;
  JsonValue m_proppoolInfo;
  JsonValue m_luitemInfo;
  JsonValue m_lumoitemInfo;
  JsonValue m_storeInfo;
  JsonValue m_chippoolInfo;
  JsonValue m_faceInfo;
  JsonValue m_gamedata;
  JsonValue m_gameIconInfo;
  JsonValue m_shopIconInfo;
  JsonValue m_profileIconInfo;
};

class User {
 public:
  static User* getInstance(const Hashtable& info = {});
  static void delInstance();
  static User* current();

  void init(const Hashtable& info);
  void uninit();

  Boxed sid() const { return Read("sid"); }
  void sid(const Boxed& v) { Write("sid", v); }
  Boxed InviteInfo() const { return Read("InviteInfo"); }
  void InviteInfo(const Boxed& v) { Write("InviteInfo", v); }

 private:
  Boxed Read(const std::string& key) const;
  void Write(const std::string& key, const Boxed& v);

  std::unique_ptr<Hashtable> mInfo;
};

}  // namespace Tessaro::TrevikGame
