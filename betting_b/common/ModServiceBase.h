#pragma once
// The route services of the family-B Pomelo games: one shared service per route-table entry,
// which posts the entry's request through the socket facade and delivers its answers and
// pushes first to the game's data model and then to every receipt that modules added.
//
//   auto phase = ModServiceBase::getService(ctx, ServiceDef::PHASE);
//   phase->receive(DataHandler(&model, &Model::handle), model.life.token(), Done(&model, &Model::allDone));
//   auto bet = ModServiceBase::getService(ctx, ServiceDef::BET);
//   bet->post(body, DataHandler(&hud, &Hud::onBet), hud.life.token());
//   phase->setPushCheck([&](const DynValue& push) { return model.admits(push); }, model.life.token());
//
// The registry is the game's (in its GameContext): a service is kept under its receive route
// and its post route until `clearAll`, which also withdraws the facade listeners of the
// services it drops. Receipts and post callbacks are kept with their owner's lifetime token:
// once the owner has gone they are never called. Main thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/ServiceDef.h"

namespace betting_b {

class GameContext;

// Whether a push may be delivered at all; a refusal is the check's to log.
using PushCheck = std::function<bool(const DynValue& data)>;

class IModService {
 public:
  virtual ~IModService() = default;

  virtual const std::string& name() const = 0;
  virtual void setName(std::string name) = 0;
  virtual const std::string& receiveRouter() const = 0;
  // A different route subscribes the service to that route of the facade.
  virtual void setReceiveRouter(std::string route) = 0;
  virtual const std::string& postRouter() const = 0;
  virtual void setPostRouter(std::string route) = 0;

  // A handler that receives the data in place of the game's data model.
  virtual void setDataHandler(DataHandler handler, LifeToken owner) = 0;
  // Adds the receipt (callback, done), unless the same pair is there already. A service
  // without a receive route ignores it.
  virtual void receive(DataHandler callback, LifeToken owner, Done done = {}) = 0;
  // Sends the entry's request; the callback, replacing an earlier one, gets the answer. A
  // service without a post route sends nothing.
  virtual void post(DynValue body, DataHandler callback = {}, LifeToken owner = {}) = 0;
  // Forgets the post callback when it is `callback`; otherwise removes the first receipt
  // with that callback.
  virtual void off(const DataHandler& callback) = 0;
  // Removes every receipt; the post callback stays.
  virtual void offAll() = 0;
  // A check that every push must pass before it reaches the data model or any receipt (one
  // module's refusal of a push keeps it from all of them); kept with its owner's lifetime.
  virtual void setPushCheck(PushCheck check, LifeToken owner) = 0;
};

class ModServiceBase final : public IModService, public std::enable_shared_from_this<ModServiceBase> {
 public:
  explicit ModServiceBase(GameContext& context);
  ~ModServiceBase() override;

  // The game's shared service of `def`, made on first request.
  static std::shared_ptr<ModServiceBase> getService(GameContext& context, const IServiceDef& def);
  // Empties the game's registry.
  static void clearAll(GameContext& context);

  const std::string& name() const override { return _name; }
  void setName(std::string name) override { _name = std::move(name); }
  const std::string& receiveRouter() const override { return _receiveRouter; }
  void setReceiveRouter(std::string route) override;
  const std::string& postRouter() const override { return _postRouter; }
  void setPostRouter(std::string route) override { _postRouter = std::move(route); }

  void setDataHandler(DataHandler handler, LifeToken owner) override;
  void receive(DataHandler callback, LifeToken owner, Done done = {}) override;
  void post(DynValue body, DataHandler callback = {}, LifeToken owner = {}) override;
  void off(const DataHandler& callback) override;
  void offAll() override;
  void setPushCheck(PushCheck check, LifeToken owner) override;

  // For tests: receipts whose owner is still there, and whether a post callback is kept.
  std::size_t receiptCount() const;
  bool hasPostCallback() const { return static_cast<bool>(_postCallback); }

 private:
  friend class ServiceRegistry;
  struct Receipt {
    DataHandler callback;
    Done done;
    LifeToken owner;
  };

  void onPost(const DynValue& error, const DynValue& answer);
  void onReceive(const DynValue& error, const DynValue& data);
  void dataStep(const DynValue& error, const DynValue& data, const std::string& route);

  GameContext& context_;
  std::string _name;
  std::string _receiveRouter;
  std::string _postRouter;
  std::vector<Receipt> _receiveCallbacks;
  DataHandler _postCallback;
  LifeToken _postCallbackCtx;
  DataHandler _handler;
  LifeToken _handlerCtx;
  PushCheck _check;
  LifeToken _checkCtx;
  Lifetime life_;
};

// The class-wide part of ModServiceBase: one game's services by route, in the order entered.
class ServiceRegistry {
 public:
  explicit ServiceRegistry(GameContext& context) : context_(context) {}

  std::shared_ptr<ModServiceBase> getService(const IServiceDef& def);
  void clearAll();
  std::size_t size() const { return _services.size(); }

 private:
  GameContext& context_;
  std::vector<std::pair<std::string, std::shared_ptr<ModServiceBase>>> _services;
};

}  // namespace betting_b
