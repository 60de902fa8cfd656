/*
 * Connects a pair of socket routes to the modules that use them: `post` sends on one route,
 * `onReceive` takes pushes from the other, and both pass the data through `dataStep` before module
 * callbacks see it. Receipts form a list that outlasts a delivery, while a post has one callback
 * slot that its answer empties. The registry finds a service by its routes, so modules that name
 * the same route share its receipts, push check and data handler. Owner tokens are tested at the
 * time of the call, not when a callback is added.
 */
#include "betting_b/common/ModServiceBase.h"

#include <algorithm>
#include <exception>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/Socket.h"

namespace betting_b {

ModServiceBase::ModServiceBase(GameContext& context) : context_(context) {}

ModServiceBase::~ModServiceBase() = default;

std::shared_ptr<ModServiceBase> ModServiceBase::getService(GameContext& context, const IServiceDef& def) {
  return context.services().getService(def);
}

void ModServiceBase::clearAll(GameContext& context) { context.services().clearAll(); }

void ModServiceBase::setReceiveRouter(std::string route) {
  // Setting the same route again must stop here, or the socket would be asked to add this listener
  // a second time. An empty route subscribes to nothing.
  if (route == _receiveRouter) return;
  _receiveRouter = std::move(route);
  if (!_receiveRouter.empty()) {
    context_.socket().on(_receiveRouter, SocketListener(this, &ModServiceBase::onReceive), life_.token());
  }
}

void ModServiceBase::setDataHandler(DataHandler handler, LifeToken owner) {
  _handler = std::move(handler);
  _handlerCtx = std::move(owner);
}

void ModServiceBase::receive(DataHandler callback, LifeToken owner, Done done) {
  if (_receiveRouter.empty() || !callback) return;
  // A receipt whose owner has gone does not count (a new owner may have its address); it
  // stays until the next delivery drops it, so that adding during a delivery moves nothing.
  auto same = [&](const Receipt& r) { return r.owner.alive() && r.callback == callback && r.done == done; };
  if (std::any_of(_receiveCallbacks.begin(), _receiveCallbacks.end(), same)) return;
  _receiveCallbacks.push_back({std::move(callback), std::move(done), std::move(owner)});
}

void ModServiceBase::post(DynValue body, DataHandler callback, LifeToken owner) {
  if (_postRouter.empty()) return;
  // Stored before the request goes out, so the slot is filled whenever the answer comes. A post
  // without a callback empties the slot of an earlier one.
  _postCallback = std::move(callback);
  _postCallbackCtx = std::move(owner);
  context_.socket().req(_postRouter, std::move(body),
                        [this](const DynValue& error, const DynValue& answer) { onPost(error, answer); },
                        life_.token());
}

void ModServiceBase::off(const DataHandler& callback) {
  if (!callback) return;
  // The post slot is looked at first: a handler kept both there and as a receipt loses the post
  // side on one call and the receipt on the next.
  if (_postCallback && callback == _postCallback) {
    _postCallback = {};
    _postCallbackCtx = {};
    return;
  }
  auto it = std::find_if(_receiveCallbacks.begin(), _receiveCallbacks.end(),
                         [&](const Receipt& r) { return r.callback == callback; });
  if (it != _receiveCallbacks.end()) _receiveCallbacks.erase(it);
}

// The service is shared, so this also drops the receipts that other modules added.
void ModServiceBase::offAll() { _receiveCallbacks.clear(); }

void ModServiceBase::setPushCheck(PushCheck check, LifeToken owner) {
  _check = std::move(check);
  _checkCtx = std::move(owner);
}

std::size_t ModServiceBase::receiptCount() const {
  return std::count_if(_receiveCallbacks.begin(), _receiveCallbacks.end(),
                       [](const Receipt& r) { return r.owner.alive(); });
}

void ModServiceBase::onPost(const DynValue& error, const DynValue& answer) {
  if (answer.IsNull()) return;
  // A copy, because a callback may set another route while this answer is still being handed out.
  const std::string route = _postRouter;
  dataStep(error, answer, route);
  // Forgotten before it runs, so that a post it makes keeps its own callback.
  DataHandler callback = std::exchange(_postCallback, {});
  LifeToken owner = std::exchange(_postCallbackCtx, {});
  if (callback && owner.alive()) callback(error, answer, route);
}

void ModServiceBase::onReceive(const DynValue& error, const DynValue& data) {
  if (data.IsNull()) return;
  // A receipt may drop the registry's hold on this service; the delivery still ends here.
  std::shared_ptr<ModServiceBase> self = weak_from_this().lock();
  const std::string route = _receiveRouter;
  // The check applies to pushes without an error; an error goes past it to the receipts. Once the
  // check's owner has gone, pushes pass unchecked.
  if (error.IsNull() && _check && _checkCtx.alive() && !_check(data)) return;
  dataStep(error, data, route);
  context_.log(_name + " receiveCallbacks.Count : " + std::to_string(_receiveCallbacks.size()));
  // A receipt that fails is logged; the others of this delivery still run.
  const auto guarded = [&](const auto& call) {
    try {
      call();
    } catch (const std::exception& e) {
      context_.log(_name + ": a receipt of " + route + " failed: " + e.what(), engine::LogType::Error);
    }
  };
  // Two walks, so that a `done` runs after the data callbacks of the whole list and not just after
  // its own.
  WalkLive(_receiveCallbacks, [&](const Receipt& r) { guarded([&] { r.callback(error, data, route); }); });
  WalkLive(_receiveCallbacks, [&](const Receipt& r) {
    if (r.done) guarded([&] { r.done(); });
  });
}

// An error changes no data here, though the callers still hand it to their callbacks. The profile
// is updated before the handler runs, and once the handler's owner has gone the game's model takes
// the data again.
void ModServiceBase::dataStep(const DynValue& error, const DynValue& data, const std::string& route) {
  if (!error.IsNull()) return;
  if (data.Has("user")) context_.dataModel().updateUserProfile(data.Get("user"));
  if (_handler && _handlerCtx.alive()) {
    _handler(nullptr, data, route);
  } else {
    context_.dataModel().handle(nullptr, data, route);
  }
}

std::shared_ptr<ModServiceBase> ServiceRegistry::getService(const IServiceDef& def) {
  auto matches = [&](const std::optional<std::string>& route, const std::string& key) {
    return route && *route == key;
  };
  // With in route "a" and out route "b" a service is stored twice, so a later entry naming either
  // one gets it back. The name and handler of that later entry are not applied.
  for (const auto& [key, service] : _services) {
    if (matches(def.in_data_def, key) || matches(def.out_data_def, key)) return service;
  }
  // `onReceive` needs a shared owner for `weak_from_this`, hence `make_shared`. An entry with no
  // usable route is not stored, so each request for it makes a fresh service.
  auto service = std::make_shared<ModServiceBase>(context_);
  service->setName(def.name);
  if (def.in_data_def && !def.in_data_def->empty()) {
    service->setReceiveRouter(*def.in_data_def);
    _services.emplace_back(*def.in_data_def, service);
  }
  if (def.out_data_def && !def.out_data_def->empty()) {
    service->setPostRouter(*def.out_data_def);
    _services.emplace_back(*def.out_data_def, service);
  }
  if (def.handler) service->setDataHandler(def.handler, def.handlerCtx);
  return service;
}

void ServiceRegistry::clearAll() {
  // The list is emptied before the first listener is withdrawn. The listener must be built from
  // the same pair that `setReceiveRouter` gave the socket.
  for (const auto& [key, service] : std::exchange(_services, {})) {
    if (service->_receiveRouter.empty()) continue;
    context_.socket().off(service->_receiveRouter, SocketListener(service.get(), &ModServiceBase::onReceive));
  }
}

}  // namespace betting_b
