/*
 * Carries route data from a shared service through a model to the redraw of a view.
 * ModModelBase::handle stores a payload and calls the model's own update; allDone then runs the
 * callback set in ModBase::init, which leads through ModBase::update to the view's notify. An
 * inactive module still takes in data and only the redraw is held back, so after active() the data
 * is current, but a redraw needs sync or the next delivery.
 */
#include "betting_b/common/ModFramework.h"

#include <stdexcept>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModServiceBase.h"
#include "betting_b/common/ModuleMain.h"

namespace betting_b {

void ModViewBase::sync() { update(ViewUpdateActionEnum::SYNC); }

void ModViewBase::notify(const std::string& action) {
  if (_mod && _mod->isActive()) update(action);
}

ModModelBase::ModModelBase(GameContext& context) : context_(context) {}

// The subclass part is already gone here, so the lifetime behind the registered callbacks is ended
// before the members go too.
ModModelBase::~ModModelBase() { life_.end(); }

void ModModelBase::registerService(const IServiceDef& defs) {
  if (defs.name.empty()) return;
  std::shared_ptr<IModService> service = ModServiceBase::getService(context_, defs);
  service->receive(DataHandler(static_cast<ModModelBase*>(this), &ModModelBase::handle), life_.token(),
                   Done(static_cast<ModModelBase*>(this), &ModModelBase::allDone));
  // Registering the same service twice keeps one entry; a different service under the same name
  // gets its own, and getService searches backwards to find it.
  for (const auto& [name, kept] : _services)
    if (kept == service) return;
  _services.emplace_back(defs.name, std::move(service));
}

IModService& ModModelBase::getService(const std::string& name) const {
  for (auto it = _services.rbegin(); it != _services.rend(); ++it)
    if (it->first == name) return *it->second;
  throw std::out_of_range("no service \"" + name + "\" was registered by this model");
}

void ModModelBase::handle(const DynValue& error, const DynValue& data, const std::string& service) {
  if (!error.IsNull()) return;
  // Read before the new payload overwrites it; on a route's first delivery it is null.
  const DynValue previous = _data.Get(service);
  // Set even when the data is null or unchanged, so allDone names this route although update is
  // skipped. For the payloads 1, 1, 2 update runs twice, with null and then 1 as the previous
  // value.
  _service = service;
  if (!data.IsNull() && !data.SameAs(previous)) {
    _lastData.Set(service, previous);
    _data.Set(service, data);
    update(data, service, previous);
  }
}

void ModModelBase::allDone() {
  if (!_mod || !_mod->isActive() || !_callback) return;
  const ModCallback callback = _callback;  // the call may clear it
  callback(_data, _service, _lastData);
}

void ModModelBase::on(ModCallback callback, const void* ctx) {
  _callback = std::move(callback);
  _callbackObj = _callback ? ctx : nullptr;
}

void ModModelBase::active() {
  if (_mod) _mod->active();
}

void ModModelBase::deactive() {
  if (_mod) _mod->deactive();
}

void ModModelBase::unregisterAllService() {
  // Only the subscriptions end; the entries stay, so getService still finds them.
  for (const auto& [name, service] : _services)
    service->off(DataHandler(static_cast<ModModelBase*>(this), &ModModelBase::handle));
}

ModBase::~ModBase() = default;

void ModBase::init() {
  if (_model) _model->setMod(this);
  if (_view) {
    _view->setMod(this);
    _view->setView(_main ? _main->view() : nullptr);
  }
  if (_model) {
    _model->on([this](const DynValue& obj1, const std::string& msgId, const DynValue& obj2) { update(obj1, msgId, obj2); },
               this);
    // Runs last, because it may register services, and a delivery needs the module, the view and
    // the callback in place.
    _model->init();
  }
}

void ModBase::sync() {
  if (_view) _view->sync();
}

void ModBase::update(const DynValue&, const std::string& msgId, const DynValue&) {
  // The view is told only the route's name and reads the data from the model itself.
  if (_isActive && _view) _view->notify(msgId);
}

void ModBase::destroy() {
  if (_view) _view->destory();
  _view.reset();
  if (_model) {
    // The model is withdrawn from its services and loses the callback, which captures this module,
    // before it is released.
    _model->unregisterAllService();
    _model->on(nullptr, nullptr);
  }
  _model.reset();
  _main = nullptr;
  // Back to the initial state, so a model and view set later start out active.
  _isActive = true;
}

void ModBase::deactive() {
  _isActive = false;
  if (_view) _view->clear();
}

}  // namespace betting_b
