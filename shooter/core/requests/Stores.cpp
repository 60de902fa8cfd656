#include "shooter/core/requests/Stores.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"

namespace XGame::Stores {
namespace {

template <class Map, class List, class Key, class Make>
void Refill(Map& store, const List& records, Key key, Make make) {
  store.clear();
  for (const auto& record : records) store.insert_or_assign(key(record), make(record));
}

}  // namespace

void Fill(const Msg::AllLeadersA& answer) {
  Refill(
      GameData::AllLeader(), answer.leaders(), [](const Msg::Leader& r) { return r.cfgid(); },
      [](const Msg::Leader& r) { return ExLeader(r); });
}

void Fill(const Msg::AllMembersA& answer) {
  Refill(
      GameData::AllMember(), answer.members(), [](const Msg::Member& r) { return r.cfgid(); },
      [](const Msg::Member& r) { return ExMember(r); });
}

void Fill(const Msg::AllTalentA& answer) {
  Refill(
      GameData::AllTalents(), answer.talens(), [](const Msg::Talent& r) { return r.cfgid(); },
      [](const Msg::Talent& r) { return ExTalent(r); });
}

void Fill(const Msg::AllSkinA& answer) {
  Refill(
      GameData::AllSkin(), answer.skins(), [](const Msg::MemberSkin& r) { return r.cfgid(); },
      [](const Msg::MemberSkin& r) { return ExSkin(r); });
}

void Fill(const Msg::AllEquipmentA& answer) {
  Refill(
      GameData::AllEquipment(), answer.equipments(), [](const Msg::Equipment& r) { return r.id(); },
      [](const Msg::Equipment& r) { return ExEquipment(r); });
  GameData::EquipmentChanged();
}

void Fill(const Msg::AllWorkingInfosA& answer) {
  Refill(
      GameData::AllWorkingInfo(), answer.workinginfos(), [](const Msg::WorkingInfo& r) { return r.jobcfgid(); },
      [](const Msg::WorkingInfo& r) { return ExWorkingInfo(MyWorkingInfo::Parse(r)); });
}

void Fill(const Msg::AllActiveInfosA& answer) {
  Refill(
      GameData::AllActiveInfo(), answer.activeinfos(), [](const Msg::ActiveInfo& r) { return r.activeid(); },
      [](const Msg::ActiveInfo& r) { return ExActiveInfo(MyActiveInfo::Parse(r)); });
}

std::vector<int> DefaultMembers() {
  try {
    const auto table = CfgMgr::GetTable<Config::lua>();
    if (!table) return {};
    const auto record = CfgMgr::GetRecordById(table, 1);
    if (!record) return {};
    return {record->morenji().begin(), record->morenji().end()};
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("默认小鸡列表不可用：") + e.what());
    return {};
  }
}

}  // namespace XGame::Stores
