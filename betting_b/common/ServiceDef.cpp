/*
 * Builds the constant route entries and the two tables that list them. Entry packs its arguments
 * into a record and IServiceDef::FromJson reads it back, so constants and parsed records follow
 * the same rule for missing routes. The tables hold pointers to the constants, not copies.
 * Definition order matters: the carnival table copies ServiceDef::ALL during static
 * initialisation, so that table must stay above it.
 */
#include "betting_b/common/ServiceDef.h"

namespace betting_b {
namespace {

// The post route comes before the receive route, the reverse of the field order in IServiceDef;
// nullptr becomes a null value, which Route turns into no route.
IServiceDef Entry(const char* name, const char* post, const char* receive) {
  DynValue record = DynValue::Object();
  record.Set("name", name);
  record.Set("out_data_def", post ? DynValue(post) : DynValue());
  record.Set("in_data_def", receive ? DynValue(receive) : DynValue());
  return IServiceDef::FromJson(record);
}

std::optional<std::string> Route(const DynValue& value) {
  if (value.IsNull()) return std::nullopt;
  return value.AsText();
}

}  // namespace

IServiceDef IServiceDef::FromJson(const DynValue& record) {
  IServiceDef def;
  def.name = record.Get("name").AsText();
  def.out_data_def = Route(record.Get("out_data_def"));
  def.in_data_def = Route(record.Get("in_data_def"));
  return def;
}

// Matches the constant's name exactly, so "GATE" finds an entry and its log label "gate" does not.
const IServiceDef* ServiceDefTable::find(std::string_view name) const {
  for (const auto& [key, def] : entries_) {
    if (key == name) return def;
  }
  return nullptr;
}

const IServiceDef ServiceDef::GATE = Entry("gate", "gate.gateHandler.queryEntry", "gate.gateHandler.queryEntry");
const IServiceDef ServiceDef::LOGIN = Entry("login", "connector.entryHandler.enter", "connector.entryHandler.enter");
const IServiceDef ServiceDef::SYNC = Entry("sync", "connector.entryHandler.syncData", "connector.entryHandler.syncData");
const IServiceDef ServiceDef::SYS_BANKER = Entry("sys_banker", nullptr, "onSysBankerChange");
const IServiceDef ServiceDef::PHASE = Entry("phase", nullptr, "onPhaseChange");
// Posts on one route and receives on another, unlike the gate, login and sync entries, whose two
// routes are equal.
const IServiceDef ServiceDef::BET = Entry("bet", "data.dataHandler.betOn", "onBetChange");
const IServiceDef ServiceDef::TOTAL_BET = Entry("total_bet", nullptr, "onOtherBetChange");
const IServiceDef ServiceDef::TASK = Entry("task", nullptr, "onTaskStatus");
const IServiceDef ServiceDef::SYS_NOTICE = Entry("sys_notice", nullptr, "onNotice");
const IServiceDef ServiceDef::USER_IN = Entry("user_in", nullptr, "onAddToRoom");
const IServiceDef ServiceDef::USER_OUT = Entry("user_out", nullptr, "onLeaveRoom");
const IServiceDef ServiceDef::SERVER_CLOSING = Entry("server_closing", nullptr, "onStopServer");

const ServiceDefTable ServiceDef::ALL({
    {"GATE", &GATE},
    {"LOGIN", &LOGIN},
    {"SYNC", &SYNC},
    {"SYS_BANKER", &SYS_BANKER},
    {"PHASE", &PHASE},
    {"BET", &BET},
    {"TOTAL_BET", &TOTAL_BET},
    {"TASK", &TASK},
    {"SYS_NOTICE", &SYS_NOTICE},
    {"USER_IN", &USER_IN},
    {"USER_OUT", &USER_OUT},
    {"SERVER_CLOSING", &SERVER_CLOSING},
});

// Both ranking entries carry the name "rank"; only the table keys RANK and MY_RANK tell them
// apart.
const IServiceDef CarnivalServiceDef::RANK = Entry("rank", "data.dataHandler.getRanking", "data.dataHandler.getRanking");
const IServiceDef CarnivalServiceDef::MY_RANK = Entry("rank", "data.dataHandler.getMyRanking", "data.dataHandler.getMyRanking");

// The twelve shared entries come first in their own order, then the two ranking ones, fourteen in
// all; the shared ones point at the same IServiceDef objects as the base table.
const ServiceDefTable CarnivalServiceDef::ALL([] {
  std::vector<ServiceDefTable::Entry> entries(ServiceDef::ALL.begin(), ServiceDef::ALL.end());
  entries.emplace_back("RANK", &RANK);
  entries.emplace_back("MY_RANK", &MY_RANK);
  return entries;
}());

}  // namespace betting_b
