/*
 * Turns the main server's list answers into the dictionaries that GameData holds. A Fill overload
 * picks the store, the record list, the key and the conversion, and one shared template does the
 * clearing, checking and storing. The default chick functions compare the settings table with the
 * chick store, so JoinDefaultMembers must run after Fill has taken the same answer.
 */
#include "shooter/core/requests/Stores.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/Holdings.h"

namespace XGame::Stores {
namespace {

// The store refilled with the answer's records, at most `limit` of them (the first cut
// logged). A record that cannot be held as it is (Holdings::AcceptRecord: an id below 1, a
// count below 0) is not stored; the store keeps what it held under that key, if anything.
template <class Map, class List, class Key, class Make>
void Refill(Map& store, const List& records, const char* name, Key key, Make make,
            std::size_t limit = engine::RowLimit::kListRows) {
  // The old contents are set aside so that a refused record can get its former value back. With
  // keys 1, 2 and 3 held and an answer of 1, a refused 2 and 4, the store ends with the new 1, the
  // old 2 and 4; 3 is gone.
  Map held = std::move(store);
  // A moved-from map is valid but its contents are unspecified, so it must be cleared before it is
  // filled.
  store.clear();
  engine::RowLimit rows(std::string("the ") + name + " store", limit);
  // Records past the cut are not looked at, so their former values are not restored either.
  const std::size_t n = rows.of(records.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& record = records[static_cast<int>(i)];
    if (!Holdings::AcceptRecord(record, std::string("the ") + name + " store")) {
      if (const auto it = held.find(key(record)); it != held.end()) store.insert_or_assign(it->first, it->second);
      continue;
    }
    store.insert_or_assign(key(record), make(record));
  }
}

}  // namespace

void Fill(const Msg::AllLeadersA& answer) {
  Refill(
      GameData::AllLeader(), answer.leaders(), "captain", [](const Msg::Leader& r) { return r.cfgid(); },
      [](const Msg::Leader& r) { return ExLeader(r); });
}

void Fill(const Msg::AllMembersA& answer) {
  Refill(
      GameData::AllMember(), answer.members(), "chick", [](const Msg::Member& r) { return r.cfgid(); },
      [](const Msg::Member& r) { return ExMember(r); });
}

void Fill(const Msg::AllTalentA& answer) {
  Refill(
      GameData::AllTalents(), answer.talens(), "talent", [](const Msg::Talent& r) { return r.cfgid(); },
      [](const Msg::Talent& r) { return ExTalent(r); });
}

void Fill(const Msg::AllSkinA& answer) {
  Refill(
      GameData::AllSkin(), answer.skins(), "skin", [](const Msg::MemberSkin& r) { return r.cfgid(); },
      [](const Msg::MemberSkin& r) { return ExSkin(r); });
}

void Fill(const Msg::AllEquipmentA& answer) {
  Refill(
      GameData::AllEquipment(), answer.equipments(), "equipment", [](const Msg::Equipment& r) { return r.id(); },
      [](const Msg::Equipment& r) { return ExEquipment(r); }, kBagRows);
  // Comes after the refill, so that sums worked out again use the new pieces.
  GameData::EquipmentChanged();
}

void Fill(const Msg::AllWorkingInfosA& answer) {
  Refill(
      GameData::AllWorkingInfo(), answer.workinginfos(), "job", [](const Msg::WorkingInfo& r) { return r.jobcfgid(); },
      [](const Msg::WorkingInfo& r) { return ExWorkingInfo(MyWorkingInfo::Parse(r)); });
}

void Fill(const Msg::AllActiveInfosA& answer) {
  Refill(
      GameData::AllActiveInfo(), answer.activeinfos(), "activity", [](const Msg::ActiveInfo& r) { return r.activeid(); },
      [](const Msg::ActiveInfo& r) { return ExActiveInfo(MyActiveInfo::Parse(r)); });
}

std::vector<int> DefaultMembers() {
  try {
    const auto table = CfgMgr::GetTable<Config::lua>();
    if (!table) return {};
    const auto record = CfgMgr::GetRecordById(table, 1);
    if (!record) return {};
    // Copies the ids out, so the result does not depend on the lifetime of the table record.
    return {record->morenji().begin(), record->morenji().end()};
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("默认小鸡列表不可用：") + e.what());
    return {};
  }
}

void JoinDefaultMembers(const Msg::AllMembersA& answer, std::vector<int>& mine) {
  const std::vector<int> defaults = DefaultMembers();
  const auto& stored = GameData::AllMember();
  for (const Msg::Member& member : answer.members()) {
    const int id = member.cfgid();
    // The store test leaves out records that Fill cut or refused without a former value. With
    // defaults 101 and 102, both stored, and `mine` holding 101, an answer of 102, 101, 102 adds
    // 102 once.
    if (std::find(defaults.begin(), defaults.end(), id) == defaults.end() || !stored.count(id)) continue;
    if (std::find(mine.begin(), mine.end(), id) == mine.end()) mine.push_back(id);
  }
}

}  // namespace XGame::Stores
