#pragma once
// The signed-in player: the user record, the owned items, props and chips of the lobby
// sign-in, the host user information of the host configuration, the current game state and the
// VIP-room guide mark. Values are JSON values (shared references, none when unset).
//
//   Player::getInstance()->setInfo(signinAnswer);
//   Player::getInstance()->updateItemByKey("5", "itemn", -3);   // never below 0 on an owned item
//
// Operations on a missing table do nothing; reads answer none or the given default. Main
// thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class Player {
 public:
  static Player* getInstance();
  static void delInstance();
  static Player* current();

  // Whole records.
  // The sign-in's record: its "user" replaces the user's record, each amount (kAmounts) as
  // setAmount takes it (a whole number, a text of one as the number); an amount the user record
  // does not give, or cannot hold, keeps what is held.
  void setInfo(const JsonValue& info);
  bool isInit() const { return !m_info.isEmpty(); }
  JsonValue getAllInfo() const { return m_info; }
  JsonValue getInfoBykey(const std::string& key) const;
  void setInfoBykey(const std::string& key, const Boxed& val);
  // Replaces each member the record already holds; an amount (kAmounts) only by a value
  // setAmount takes.
  void updateInfo(const JsonValue& info);
  // An amount the player holds (gold, room cards, match tickets) from a server's member: taken
  // only when it is a whole number from 0 to the 64-bit limit, or a text of one; a member
  // missing, null, of another kind or out of range keeps what is held. Whether it was taken.
  bool setAmount(const std::string& key, const JsonValue& value);
  static std::optional<std::int64_t> AmountOf(const JsonValue& value);
  static inline const char* const kAmounts[] = {"gold", "roomcard", "matchticket"};
  std::int32_t updateInfoByKey(const std::string& k, std::int32_t v, bool add);
  void release();

  // Owned items, props and chips.
  void updateItems(const JsonValue& items, bool add) { Merge(m_items, items, add); }
  void updateProps(const JsonValue& items, bool add) { Merge(m_props, items, add); }
  void updateChips(const JsonValue& items, bool add) { Merge(m_chips, items, add); }
  void setItems(const JsonValue& items) { m_items = Replace(items); }
  void setProps(const JsonValue& props) { m_props = Replace(props); }
  void setChips(const JsonValue& chips) { m_chips = Replace(chips); }
  std::int32_t setItemByKey(const std::string& id, const std::string& k, std::int32_t v);
  Boxed setPropByKey(const std::string& id, const std::string& k, const Boxed& v);
  std::int32_t setChipByKey(const std::string& id, const std::string& k, std::int32_t v);
  void updateItemByKey(const std::string& id, const std::string& k, std::int32_t v) { Add(m_items, id, k, v); }
  void updatePropByKey(const std::string& id, const std::string& k, std::int32_t v) { Add(m_props, id, k, v); }
  void updateChipByKey(const std::string& id, const std::string& k, std::int32_t v) { Add(m_chips, id, k, v); }
  JsonValue getItemByKey(const std::string& id, const std::string& k, const JsonValue& def = {}) const {
    return Read(m_items, id, k, def);
  }
  JsonValue getPropByKey(const std::string& id, const std::string& k, const JsonValue& def = {}) const {
    return Read(m_props, id, k, def);
  }
  JsonValue getChipByKey(const std::string& id, const std::string& k, const JsonValue& def = {}) const {
    return Read(m_chips, id, k, def);
  }
  JsonValue getItemById(const std::string& id) const { return Entry(m_items, id); }
  JsonValue getPropById(const std::string& id) const { return Entry(m_props, id); }
  JsonValue getChipById(const std::string& id) const { return Entry(m_chips, id); }
  JsonValue getItems() const { return m_items; }
  JsonValue getProps() const { return m_props; }
  JsonValue getChips() const { return m_chips; }
  // [{"type", "itemid"}] of every item whose "used" is 1, in the table's order.
  JsonValue getItemUsed() const;

  // Host user information.
  void setTrelkInfo(const JsonValue& info);
  JsonValue getTrelkAllInfo() const { return m_trelkInfo; }
  JsonValue getTrelkInfoBykey(const std::string& key) const;
  void setTrelkInfoBykey(const std::string& key, bool val);
  std::int32_t updateTrelkInfoByKey(const std::string& k, std::int32_t v, bool add);
  void updateTrelkInfo(const JsonValue& info);
  std::string getTrelkAppVer() const;

  // Game state and guide.
  JsonValue getTrelkStates() const { return m_trelkStates; }
  void resetTrelkStates() { m_trelkStates = {}; }
  bool isTrelkMatchState() const;
  bool isTrelkTowerState() const;
  bool getVipRoomGuide() const { return m_guide_viproom.isEmpty(); }
  void setVipRoomGuideOver(const JsonValue& guide) { m_guide_viproom = guide; }

 private:
  static void Merge(JsonValue& table, const JsonValue& list, bool add);
  static JsonValue Replace(const JsonValue& list);
  static JsonValue& Slot(JsonValue& table, const std::string& id);
  static void Add(JsonValue& table, const std::string& id, const std::string& k, std::int32_t v);
  static JsonValue Read(const JsonValue& table, const std::string& id, const std::string& k, const JsonValue& def);
  static JsonValue Entry(const JsonValue& table, const std::string& id);
  static JsonValue Owned(const JsonValue& list);
  static std::int32_t AddTo(JsonValue& record, const std::string& k, std::int32_t v, bool add);

  JsonValue m_info;
  JsonValue m_items;
  JsonValue m_props;
  JsonValue m_chips;
  JsonValue m_trelkInfo;
  JsonValue m_trelkStates;
  JsonValue m_guide_viproom;
};

}  // namespace Tessaro::TrevikGame
