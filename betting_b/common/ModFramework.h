#pragma once
// The feature modules of the family-B wheel and race games. A module (ModBase) owns its model
// (ModModelBase) and its view (ModViewBase); the model subscribes to route services and keeps
// the latest data of each route, the module forwards "done" to the view, the view redraws.
//
//   struct PhaseModel : ModModelBase {
//     using ModModelBase::ModModelBase;
//     void init() override { registerService(ServiceDef::PHASE); }
//     void update(const DynValue& data, const std::string& route, const DynValue& last) override;
//   };
//   struct Phase : ModBase {
//     explicit Phase(GameContext& ctx) { setModel(std::make_unique<PhaseModel>(ctx)); setView(...); }
//   };
//
// A delivery on a route runs every model's `handle` first, then every `allDone`, so a view
// redraws after all models of the route have the new data. `sync` redraws a view whatever the
// module's active state. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting_b/common/Callbacks.h"
#include "betting_b/common/DynValue.h"
#include "betting_b/common/ServiceDef.h"
#include "engine/ui/Node.h"

namespace betting_b {

class GameContext;
class IModService;
class IModuleMain;
class IModModel;
class IModView;

struct ViewUpdateActionEnum {
  static constexpr const char* SYNC = "sync";
};

// The "done" listener of a model: (data by route, route handled last, previous data by route).
using ModCallback = std::function<void(const DynValue& data, const std::string& route, const DynValue& lastData)>;

class IMod {
 public:
  virtual ~IMod() = default;
  virtual IModuleMain* main() const = 0;
  virtual void setMain(IModuleMain* main) = 0;
  virtual IModView* view() const = 0;
  virtual IModModel* model() const = 0;
  virtual void init() = 0;
  virtual void sync() = 0;
  virtual void update(const DynValue& obj1, const std::string& msgId, const DynValue& obj2) = 0;
  virtual void destroy() = 0;
  virtual bool isActive() const = 0;
  virtual void active() = 0;
  virtual void deactive() = 0;
};

class IModModel {
 public:
  virtual ~IModModel() = default;
  virtual IMod* mod() const = 0;
  virtual void setMod(IMod* mod) = 0;
  virtual void registerService(const IServiceDef& defs) = 0;
  virtual IModService& getService(const std::string& name) const = 0;
  virtual void init() = 0;
  virtual void handle(const DynValue& error, const DynValue& data, const std::string& service) = 0;
  virtual void update(const DynValue& data, const std::string& service, const DynValue& lastData) = 0;
  virtual void allDone() = 0;
  virtual void on(ModCallback callback, const void* ctx) = 0;
  virtual void active() = 0;
  virtual void deactive() = 0;
  virtual void unregisterAllService() = 0;
};

// The base of every module view; each operation does nothing here.
class IModView {
 public:
  virtual ~IModView() = default;
  // The main UI component, from which the view picks the parts it draws.
  virtual void setView(const engine::ui::NodePtr&) {}
  virtual IMod* mod() const { return mod_; }
  virtual void setMod(IMod* mod) { mod_ = mod; }
  virtual void sync() {}
  virtual void notify(const std::string&) {}
  virtual void clear() {}
  virtual void destory() {}

 private:
  IMod* mod_ = nullptr;
};

class ModViewBase : public IModView {
 public:
  void setView(const engine::ui::NodePtr&) override {}
  IMod* mod() const override { return _mod; }
  void setMod(IMod* mod) override { _mod = mod; }
  // update("sync").
  void sync() override;
  // update(action) while the module is active.
  void notify(const std::string& action) override;
  void clear() override {}
  void destory() override {}
  // The redraw: "sync", or the name of the route that delivered.
  virtual void update(const std::string&) {}

 protected:
  IMod* _mod = nullptr;
};

class ModModelBase : public IModModel {
 public:
  explicit ModModelBase(GameContext& context);
  ~ModModelBase() override;

  IMod* mod() const override { return _mod; }
  void setMod(IMod* mod) override { _mod = mod; }
  // Subscribes `handle` and `allDone` to the shared service of `defs`; a nameless one is ignored.
  void registerService(const IServiceDef& defs) override;
  // The service registered latest under `name`; std::out_of_range for a name never registered.
  IModService& getService(const std::string& name) const override;
  void init() override {}
  void handle(const DynValue& error, const DynValue& data, const std::string& service) override;
  void update(const DynValue&, const std::string&, const DynValue&) override {}
  void allDone() override;
  void on(ModCallback callback, const void* ctx) override;
  void active() override;
  void deactive() override;
  // Withdraws this model from every service it registered with.
  void unregisterAllService() override;
  void onError(const DynValue&, const std::string&) {}

  // What the model keeps, for its subclasses and tests.
  const DynValue& data() const { return _data; }
  const DynValue& lastData() const { return _lastData; }
  const std::string& service() const { return _service; }

 protected:
  GameContext& context_;
  IMod* _mod = nullptr;
  DynValue _lastData = DynValue::Object();
  DynValue _data = DynValue::Object();
  std::string _service;
  // Every service registered with, in order (two services may share a name).
  std::vector<std::pair<std::string, std::shared_ptr<IModService>>> _services;
  ModCallback _callback;
  const void* _callbackObj = nullptr;
  Lifetime life_;
};

class ModBase : public IMod {
 public:
  ModBase() = default;
  ~ModBase() override;

  IModuleMain* main() const override { return _main; }
  void setMain(IModuleMain* main) override { _main = main; }
  IModView* view() const override { return _view.get(); }
  IModModel* model() const override { return _model.get(); }
  void setView(std::unique_ptr<IModView> view) { _view = std::move(view); }
  void setModel(std::unique_ptr<IModModel> model) { _model = std::move(model); }

  // Binds model and view to this module and to the main UI component, then runs the model's init.
  void init() override;
  void sync() override;
  void update(const DynValue& obj1, const std::string& msgId, const DynValue& obj2) override;
  void destroy() override;
  bool isActive() const override { return _isActive; }
  void active() override { _isActive = true; }
  void deactive() override;

 protected:
  IModuleMain* _main = nullptr;
  std::unique_ptr<IModView> _view;
  std::unique_ptr<IModModel> _model;
  bool _isActive = true;
};

}  // namespace betting_b
