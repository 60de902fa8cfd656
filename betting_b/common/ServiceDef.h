#pragma once
// The route table of the family-B Pomelo games: one entry per service, naming the request
// route it posts on and the route whose answers and pushes it receives.
//
//   auto login = ModServiceBase::getService(ctx, ServiceDef::LOGIN);
//   for (const auto& [key, def] : ServiceDef::ALL) hud.registerService(*def);
//
// The greedy wheel and the horse race use `ServiceDef`; the carnival edition uses
// `CarnivalServiceDef`, which adds the two ranking queries (both named "rank"). The entries
// are made during static initialisation: read them from functions, not from other static
// initialisers.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"

namespace betting_b {

// What receives a route's data: (error or null, data, route).
using DataHandler = Delegate<void(const DynValue& error, const DynValue& data, const std::string& route)>;
// A receipt's completion, run after every receipt of a delivery.
using Done = Delegate<void()>;

struct IServiceDef {
  std::string name;                         // log label, and the key modules keep it under
  std::optional<std::string> in_data_def;   // receive route: a push route, or the request route
  std::optional<std::string> out_data_def;  // post route: the request route; none for a push
  DataHandler handler;                      // not set by the table; copied into a new service
  LifeToken handlerCtx;                     // the handler's owner

  // The entry of the record {"name", "out_data_def", "in_data_def"}; a null or absent route
  // is none.
  static IServiceDef FromJson(const DynValue& record);
};

// Entries by their constant's name, in the table's order.
class ServiceDefTable {
 public:
  using Entry = std::pair<std::string, const IServiceDef*>;
  explicit ServiceDefTable(std::vector<Entry> entries) : entries_(std::move(entries)) {}
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  // The entry of a constant's name ("GATE"), or null.
  const IServiceDef* find(std::string_view name) const;

 private:
  std::vector<Entry> entries_;
};

struct ServiceDef {
  static const IServiceDef GATE;
  static const IServiceDef LOGIN;
  static const IServiceDef SYNC;
  static const IServiceDef SYS_BANKER;
  static const IServiceDef PHASE;
  static const IServiceDef BET;
  static const IServiceDef TOTAL_BET;
  static const IServiceDef TASK;
  static const IServiceDef SYS_NOTICE;
  static const IServiceDef USER_IN;
  static const IServiceDef USER_OUT;
  static const IServiceDef SERVER_CLOSING;
  static const ServiceDefTable ALL;
};

struct CarnivalServiceDef : ServiceDef {
  static const IServiceDef RANK;
  static const IServiceDef MY_RANK;
  static const ServiceDefTable ALL;
};

}  // namespace betting_b
