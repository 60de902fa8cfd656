#include "betting_b/common/Signal.h"

#include <algorithm>

namespace betting_b {
namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

// The bindings a dispatch walks: up to 16 without touching the heap.
class Snapshot {
 public:
  explicit Snapshot(const std::vector<SignalBindingPtr>& bindings) : size_(bindings.size()) {
    if (size_ <= kInline) {
      std::copy(bindings.begin(), bindings.end(), inline_.begin());
    } else {
      heap_ = bindings;
    }
  }
  SignalBinding& operator[](std::size_t i) { return size_ <= kInline ? *inline_[i] : *heap_[i]; }

 private:
  static constexpr std::size_t kInline = 16;
  std::size_t size_;
  std::array<SignalBindingPtr, kInline> inline_;
  std::vector<SignalBindingPtr> heap_;
};

}  // namespace

void SignalCalls::Mismatch(int arity, std::size_t given) { throw SignalError(ArityMismatchText(arity, given)); }

// --- SignalBinding ---

SignalBinding::SignalBinding(Signal* signal, SignalListener listener, bool isOnce, std::int32_t priority,
                             LifeToken owner)
    : priority(priority), _listener(std::move(listener)), _isOnce(isOnce), _signal(signal), owner_(std::move(owner)) {}

DynValue SignalBinding::execute(std::span<const DynValue> paramsArr) {
  if (!active || !_listener) return nullptr;
  if (!owner_.alive()) {
    if (_signal) _signal->drop(this);
    _destroy();
    return nullptr;
  }
  DynValue result = _listener(paramsArr);
  if (_isOnce && _signal && _listener) _signal->remove(_listener);
  return result;
}

SignalListener SignalBinding::detach() {
  if (!isBound()) return {};
  return _signal->remove(_listener);
}

void SignalBinding::_destroy() {
  _signal = nullptr;
  _listener = {};
}

std::string SignalBinding::ToString() const {
  return std::string("[SignalBinding isOnce:") + Flag(_isOnce) + ", isBound:" + Flag(isBound()) +
         ", active:" + Flag(active) + "]";
}

// --- Signal ---

Signal::~Signal() { removeAll(); }

void Signal::validateListener(const SignalListener& listener, const char* fnName) {
  if (!listener) {
    throw SignalError(std::string("listener is a required param of ") + fnName + "() and should be a Function.");
  }
}

SignalBindingPtr Signal::add(SignalListener listener, std::int32_t priority, LifeToken owner) {
  validateListener(listener, "add");
  return _registerListener(std::move(listener), false, priority, std::move(owner));
}

SignalBindingPtr Signal::addOnce(SignalListener listener, std::int32_t priority, LifeToken owner) {
  validateListener(listener, "addOnce");
  return _registerListener(std::move(listener), true, priority, std::move(owner));
}

SignalBindingPtr Signal::_registerListener(SignalListener listener, bool isOnce, std::int32_t priority,
                                           LifeToken owner) {
  dropEnded();
  SignalBindingPtr binding;
  if (int i = _indexOfListener(listener); i >= 0) {
    binding = _bindings[static_cast<std::size_t>(i)];
    if (binding->_isOnce != isOnce) {
      throw SignalError(std::string("You cannot add") + (isOnce ? "" : "Once") + "() then add" + (isOnce ? "Once" : "") +
                        "() the same listener without removing the relationship first.");
    }
  } else {
    binding = std::make_shared<SignalBinding>(this, std::move(listener), isOnce, priority, std::move(owner));
    _addBinding(binding);
  }
  if (memorize && _prevParams) {
    // A copy: the listener may dispatch again and replace the remembered arguments.
    const std::vector<DynValue> params = *_prevParams;
    binding->execute(params);
  }
  return binding;
}

void Signal::_addBinding(SignalBindingPtr binding) {
  std::size_t n = _bindings.size();
  while (n > 0 && _bindings[n - 1]->priority >= binding->priority) --n;
  _bindings.insert(_bindings.begin() + static_cast<std::ptrdiff_t>(n), std::move(binding));
}

int Signal::_indexOfListener(const SignalListener& listener) const {
  for (std::size_t i = _bindings.size(); i-- > 0;) {
    const SignalBinding& binding = *_bindings[i];
    if (binding._listener == listener && binding.owner_.alive()) return static_cast<int>(i);
  }
  return -1;
}

SignalListener Signal::remove(const SignalListener& listener) {
  validateListener(listener, "remove");
  // A copy: `listener` may be the binding's own, which goes with the binding.
  SignalListener result = listener;
  if (int i = _indexOfListener(result); i >= 0) _bindings.erase(_bindings.begin() + i);
  return result;
}

void Signal::removeAll() {
  for (std::size_t i = _bindings.size(); i-- > 0;) _bindings[i]->_destroy();
  _bindings.clear();
}

bool Signal::has(const SignalListener& listener) const { return _indexOfListener(listener) >= 0; }

std::int32_t Signal::getNumListeners() const {
  return static_cast<std::int32_t>(std::count_if(_bindings.begin(), _bindings.end(),
                                                 [](const SignalBindingPtr& b) { return b->owner_.alive(); }));
}

void Signal::dispatch(std::span<const DynValue> paramsArr) {
  if (!active) return;
  if (memorize) {
    if (!_prevParams) _prevParams.emplace();
    _prevParams->assign(paramsArr.begin(), paramsArr.end());
  }
  dropEnded();
  const std::size_t n = _bindings.size();
  if (n == 0) return;
  Snapshot snapshot(_bindings);
  _shouldPropagate = true;
  for (std::size_t i = n; i-- > 0 && _shouldPropagate;) {
    const DynValue result = snapshot[i].execute(paramsArr);
    if (result.Kind() == DynKind::Bool && !result.AsBool()) break;
  }
}

void Signal::dispose() {
  removeAll();
  _prevParams.reset();
}

std::string Signal::ToString() const {
  return std::string("[Signal active:") + Flag(active) + " numListeners:" + std::to_string(getNumListeners()) + "]";
}

void Signal::dropEnded() {
  std::erase_if(_bindings, [](const SignalBindingPtr& b) {
    if (b->owner_.alive()) return false;
    b->_destroy();
    return true;
  });
}

void Signal::drop(const SignalBinding* binding) {
  std::erase_if(_bindings, [binding](const SignalBindingPtr& b) { return b.get() == binding; });
}

}  // namespace betting_b
