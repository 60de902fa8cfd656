/*
 * Keeps the signed-in player's state as JSON tables behind one instance. A sign-in enters through
 * setInfo, and later server messages and local changes patch single fields. The item, prop and
 * chip lists become tables keyed by the text of "itemid", and all three kinds share the same
 * static helpers. Because JSON values are shared references, the helpers fetch an entry and write
 * to it in place without storing it back. User amounts in setInfo and updateInfo pass through
 * AmountOf, so a bad value there cannot replace a held one.
 */
#include "ludo/shell/Player.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <memory>

#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/LocalDB.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/cc.h"

namespace Tessaro::TrevikGame {

namespace {

std::unique_ptr<Player>& Instance() {
  static std::unique_ptr<Player> instance;
  return instance;
}

bool IsObject(const JsonValue& v) { return !v.isEmpty() && v.isObject(); }
bool IsArray(const JsonValue& v) { return !v.isEmpty() && v.isArray(); }

// The old value of a field as a number; a missing or non-numeric value counts as 0.
std::int32_t OldValue(const JsonValue& record, const std::string& k) {
  JsonValue old = record.get(k);
  if (old.isEmpty()) return 0;
  try {
    return cc::toInt32(old);
  } catch (const JsonError&) {
    return 0;
  }
}

// Builds a new object, so later changes to a table's entry leave the list it came from as it was.
JsonValue Copy(const JsonValue& entry, std::initializer_list<const char*> fields) {
  JsonValue out = JsonValue::object();
  for (const char* f : fields) out.set(f, entry.get(f));
  return out;
}

}  // namespace

Player* Player::getInstance() {
  if (!Instance()) Instance() = std::make_unique<Player>();
  return Instance().get();
}

// Pointers handed out by getInstance or current dangle after this; the next getInstance starts
// with every table unset.
void Player::delInstance() { Instance().reset(); }

Player* Player::current() { return Instance().get(); }

// Expects an array, which setInfo checks first. When two entries have the same "itemid", the later
// one replaces the earlier.
JsonValue Player::Owned(const JsonValue& list) {
  JsonValue table = JsonValue::object();
  for (const JsonValue& entry : list.elements()) {
    if (!IsObject(entry)) continue;
    table.set(entry.get("itemid").toText(), Copy(entry, {"itemn", "used", "type"}));
  }
  return table;
}

void Player::setInfo(const JsonValue& info) {
  // Made before the check on info, so isInit() answers true afterwards even when the sign-in
  // brought nothing.
  if (m_info.isEmpty()) m_info = JsonValue::object();
  if (info.isEmpty() || !info.isObject()) return;
  if (IsObject(info.get("user"))) {
    // Each amount by the rule of setAmount: held as the whole number the record gives; one the
    // record does not give, or cannot hold, keeps what was held (none when nothing was).
    const JsonValue user = info.get("user");
    // Stays none until an amount has to differ from what the record says; only then is the record
    // copied, through its JSON text, so the caller's object is not altered. With gold "250",
    // roomcard null and 7 room cards held, the copy ends with gold 250 and roomcard 7.
    JsonValue fixed;
    for (const char* key : kAmounts) {
      const JsonValue given = user.get(key);
      const std::optional<std::int64_t> amount = AmountOf(given);
      // Already a valid whole number, so the record can stand as it is.
      if (amount && (given.isInt() || given.isLong())) continue;
      const JsonValue old = IsObject(m_info) ? m_info.get(key) : JsonValue();
      // Neither given nor held, and the key is absent: there is nothing to convert, restore or
      // remove.
      if (!amount && !AmountOf(old) && !user.has(key)) continue;
      if (fixed.isEmpty()) fixed = JsonValue::parse(user.toJson());
      if (amount) {
        fixed.set(key, JsonValue(*amount));
      } else if (const std::optional<std::int64_t> held = AmountOf(old)) {
        fixed.set(key, JsonValue(*held));
      } else {
        // The key is there with an unusable value and nothing valid is held, so it is taken out
        // rather than stored.
        fixed.remove(key);
      }
      if (user.has(key) && !amount) {
        Logger::info(Boxed("Player " + std::string(key) + " of the sign-in kept: " + given.toJson() + " is no amount"));
      }
    }
    // Replaces the whole record: a field other than the amounts that is missing from the new one
    // is gone.
    m_info = fixed.isEmpty() ? user : fixed;
  }
  if (m_items.isEmpty()) m_items = JsonValue::object();
  // A sign-in without this list keeps the table already held, while an empty list empties it. The
  // props and chips below follow the same rule.
  if (IsArray(info.get("items"))) m_items = Owned(info.get("items"));
  if (m_props.isEmpty()) m_props = JsonValue::object();
  if (IsArray(info.get("props"))) m_props = Owned(info.get("props"));
  if (m_chips.isEmpty()) m_chips = JsonValue::object();
  if (IsArray(info.get("chips"))) m_chips = Owned(info.get("chips"));
  if (!info.get("gamestatus").isEmpty()) m_trelkStates = info.get("gamestatus");
  // Assigned without a check, unlike the game state above: a sign-in that lacks the mark unsets
  // it, and getVipRoomGuide() then answers true.
  m_guide_viproom = info.get("guide_viproom");
}

JsonValue Player::getInfoBykey(const std::string& key) const { return IsObject(m_info) ? m_info.get(key) : JsonValue(); }

void Player::setInfoBykey(const std::string& key, const Boxed& val) {
  if (IsObject(m_info)) cc::set(m_info, key, val);
}

void Player::updateInfo(const JsonValue& info) {
  if (!IsObject(m_info)) return;
  Logger::info(Boxed("updateInfo===============" + info.toJson()));
  if (!IsObject(info)) return;
  for (const auto& [key, value] : info.members()) {
    // A key with no held value is skipped, so this call never adds a field to the record.
    if (m_info.get(key).isEmpty()) continue;
    if (std::find(std::begin(kAmounts), std::end(kAmounts), key) != std::end(kAmounts)) {
      setAmount(key, value);
    } else {
      m_info.set(key, value);
    }
  }
}

std::optional<std::int64_t> Player::AmountOf(const JsonValue& value) {
  std::int64_t amount = -1;
  if (value.isInt() || value.isLong()) {
    amount = value.asLong();
  } else if (value.isString()) {
    const std::string& text = value.asString();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), amount);
    // The whole text must be consumed: "12a" stops at the "a" and is refused, as are a leading
    // space or plus sign and a number beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  if (amount < 0) return std::nullopt;
  return amount;
}

// Unlike updateInfo, this also stores an amount the record did not have yet. It answers false as
// well when there is no user record to write to.
bool Player::setAmount(const std::string& key, const JsonValue& value) {
  const std::optional<std::int64_t> amount = AmountOf(value);
  if (!amount) {
    Logger::info(Boxed("Player " + key + " kept: " + (value.isEmpty() ? std::string("none") : value.toJson()) +
                       " is no amount"));
    return false;
  }
  if (!IsObject(m_info)) return false;
  m_info.set(key, JsonValue(*amount));
  return true;
}

// With add false, a missing field takes v as it stands, even a negative one. In every other case v
// is added to the old value, whatever add says, and the result is held to 0 and above: 5 with -8
// gives 0.
std::int32_t Player::AddTo(JsonValue& record, const std::string& k, std::int32_t v, bool add) {
  std::int32_t now = v;
  if (add || !record.get(k).isEmpty()) {
    // Summed in 64 bits, so that 2147483647 plus 1 is clamped to INT32_MAX instead of overflowing.
    std::int64_t sum = static_cast<std::int64_t>(v) + OldValue(record, k);
    now = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, INT32_MAX));
  }
  record.set(k, now);
  return now;
}

// Without a user record nothing is stored and v comes straight back, so the result alone does not
// prove a change.
std::int32_t Player::updateInfoByKey(const std::string& k, std::int32_t v, bool add) {
  if (!IsObject(m_info)) return v;
  return AddTo(m_info, k, v, add);
}

// After this isInit() is false, and updates to the user record do nothing until the next setInfo.
void Player::release() {
  m_info = {};
  m_items = {};
  m_props = {};
  m_chips = {};
  m_trelkInfo = {};
  m_trelkStates = {};
}

// With add false only entries already in the table change, and an unset table stays unset; with
// add true missing ones are created first. Every member of the incoming entry is copied, not just
// the fields Owned keeps.
void Player::Merge(JsonValue& table, const JsonValue& list, bool add) {
  if (!IsArray(list)) return;
  if (table.isEmpty()) {
    if (!add) return;
    table = JsonValue::object();
  }
  for (const JsonValue& entry : list.elements()) {
    if (!IsObject(entry)) continue;
    std::string id = entry.get("itemid").toText();
    if (add && !table.has(id)) table.set(id, JsonValue::object());
    // A shared reference to the table's entry, so the writes below land in the table.
    JsonValue owned = table.get(id);
    if (!IsObject(owned)) continue;
    for (const auto& [key, value] : entry.members()) owned.set(key, value);
  }
}

// Anything but an array gives an empty table, so setItems, setProps and setChips clear what was
// held in that case.
JsonValue Player::Replace(const JsonValue& list) {
  JsonValue table = JsonValue::object();
  if (!IsArray(list)) return table;
  for (const JsonValue& entry : list.elements()) {
    if (IsObject(entry)) table.set(entry.get("itemid").toText(), Copy(entry, {"itemn", "state"}));
  }
  return table;
}

// Returns the table, not the entry, and guarantees that get(id) on it is an object, which the
// setters rely on when they chain set onto it. A value of another kind under that id is replaced
// by an empty object.
JsonValue& Player::Slot(JsonValue& table, const std::string& id) {
  if (table.isEmpty()) table = JsonValue::object();
  if (!IsObject(table.get(id))) table.set(id, JsonValue::object());
  return table;
}

std::int32_t Player::setItemByKey(const std::string& id, const std::string& k, std::int32_t v) {
  Slot(m_items, id).get(id).set(k, v);
  return v;
}

Boxed Player::setPropByKey(const std::string& id, const std::string& k, const Boxed& v) {
  cc::set(Slot(m_props, id).get(id), k, v);
  return v;
}

std::int32_t Player::setChipByKey(const std::string& id, const std::string& k, std::int32_t v) {
  Slot(m_chips, id).get(id).set(k, v);
  return v;
}

// A new entry takes v as given, while an existing one goes through AddTo and its clamp: -3 on an
// unknown id stores -3, but on a held 2 it gives 0.
void Player::Add(JsonValue& table, const std::string& id, const std::string& k, std::int32_t v) {
  if (table.isEmpty()) table = JsonValue::object();
  JsonValue entry = table.get(id);
  if (!IsObject(entry)) {
    entry = JsonValue::object();
    entry.set(k, v);
    table.set(id, entry);
    return;
  }
  AddTo(entry, k, v, true);
}

// The default stands in for a missing entry only. An entry that exists but lacks the field answers
// with its own get, not with def.
JsonValue Player::Read(const JsonValue& table, const std::string& id, const std::string& k, const JsonValue& def) {
  JsonValue entry = Entry(table, id);
  return IsObject(entry) ? entry.get(k) : def;
}

JsonValue Player::Entry(const JsonValue& table, const std::string& id) {
  return IsObject(table) ? table.get(id) : JsonValue();
}

JsonValue Player::getItemUsed() const {
  JsonValue used = JsonValue::array();
  if (!IsObject(m_items)) return used;
  for (const auto& [id, item] : m_items.members()) {
    if (!IsObject(item)) continue;
    // Inside the loop, so one unusable entry does not cost the others; the id is converted before
    // the add, so no half-built record gets into the list.
    try {
      if (!cc::check(item, "used", 1)) continue;
      JsonValue one = JsonValue::object();
      one.set("type", item.get("type"));
      one.set("itemid", cc::toInt32(JsonValue(id)));
      used.add(one);
    } catch (const JsonError&) {
      // a "used" flag or an id that is no number: not a used item that can be sent
    }
  }
  return used;
}

// A none value only makes sure a table exists, which updateTrelkInfoByKey needs before it stores
// anything. Just a record with an "openId" is also saved to LocalDB; the single-field changes
// below stay in memory.
void Player::setTrelkInfo(const JsonValue& info) {
  if (m_trelkInfo.isEmpty()) m_trelkInfo = JsonValue::object();
  if (info.isEmpty()) return;
  m_trelkInfo = info;
  if (IsObject(info) && !info.get("openId").isEmpty()) {
    LocalDB::setObject(GameDef::LOCAL_TRELK_INFOS, info);
  }
}

JsonValue Player::getTrelkInfoBykey(const std::string& key) const {
  return IsObject(m_trelkInfo) ? m_trelkInfo.get(key) : JsonValue();
}

void Player::setTrelkInfoBykey(const std::string& key, bool val) {
  if (!IsObject(m_trelkInfo)) m_trelkInfo = JsonValue::object();
  m_trelkInfo.set(key, val);
}

std::int32_t Player::updateTrelkInfoByKey(const std::string& k, std::int32_t v, bool add) {
  if (!IsObject(m_trelkInfo)) return v;
  return AddTo(m_trelkInfo, k, v, add);
}

void Player::updateTrelkInfo(const JsonValue& info) {
  Logger::info(Boxed("updateTrelkInfo===============" + info.toJson()));
  if (!IsObject(m_trelkInfo) || !IsObject(info)) return;
  for (const auto& [key, value] : info.members()) {
    if (!m_trelkInfo.get(key).isEmpty()) m_trelkInfo.set(key, value);
  }
}

std::string Player::getTrelkAppVer() const { return LocalDB::getString(GameDef::LOCAL_TRELK_APPVER, "1.0.0"); }

// Both this and isTrelkTowerState answer false while no game state is held, so one is not simply
// the opposite of the other.
bool Player::isTrelkMatchState() const { return IsObject(m_trelkStates) && !m_trelkStates.has("towerid"); }

bool Player::isTrelkTowerState() const { return IsObject(m_trelkStates) && m_trelkStates.has("towerid"); }

}  // namespace Tessaro::TrevikGame
