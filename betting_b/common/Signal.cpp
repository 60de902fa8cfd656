/*
 * Keeps the bindings in ascending priority and dispatches from the back of the list over a
 * snapshot of raw pointers. Listeners may add, remove or dispatch again while they run, so two
 * counters defer destruction: dispatching_ keeps removed bindings in retired_, and executing_
 * keeps a forgotten listener in retiring_ until its call returns. Bindings leave the list through
 * Signal::erase, which does that parking. Bindings whose owner has gone are ignored by searches
 * and dropped at the next add or when a dispatch reaches them.
 */
#include "betting_b/common/Signal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace betting_b {
namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

// The bindings a dispatch walks: up to 16 without touching the heap. The signal keeps every
// binding that leaves its list during a dispatch until the dispatch ends, so plain pointers
// stay valid.
class Snapshot {
 public:
  // items_ may point at the object's own inline_ array, so a Snapshot has to stay where it was
  // built.
  explicit Snapshot(const std::vector<SignalBindingPtr>& bindings) : items_(inline_) {
    if (bindings.size() > kInline) {
      heap_ = std::make_unique<SignalBinding*[]>(bindings.size());
      items_ = heap_.get();
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) items_[i] = bindings[i].get();
  }
  SignalBinding& operator[](std::size_t i) const { return *items_[i]; }

 private:
  static constexpr std::size_t kInline = 16;
  SignalBinding* inline_[kInline];
  std::unique_ptr<SignalBinding*[]> heap_;
  SignalBinding** items_;
};

}  // namespace

void SignalCalls::Mismatch(int arity, std::size_t given) { throw SignalError(ArityMismatchText(arity, given)); }

float SignalCalls::AsFloat(const DynValue& v) {
  const double real = v.AsReal();
  // Converting a finite double beyond float's range is undefined behaviour, so 1e39 throws here;
  // infinities and NaN convert normally and pass.
  if (std::isfinite(real) && std::fabs(real) > std::numeric_limits<float>::max()) {
    throw DynValueError("float wanted, real found (out of range)");
  }
  return static_cast<float>(real);
}

// --- SignalBinding ---

SignalBinding::SignalBinding(Signal* signal, SignalListener listener, bool isOnce, std::int32_t priority,
                             LifeToken owner)
    : priority(priority), _isOnce(isOnce), _listener(std::move(listener)), owner_(std::move(owner)), _signal(signal) {}

DynValue SignalResult::value() const {
  switch (kind_) {
    case Kind::Nothing: return nullptr;
    case Kind::True: return true;
    case Kind::False: return false;
    case Kind::Value: return *value_;
  }
  return nullptr;
}

SignalResult SignalBinding::run(std::span<const DynValue> paramsArr) {
  // The empty result does not count as false, so a skipped binding never stops the dispatch.
  if (!active || !_listener) return {};
  if (!owner_.alive()) [[unlikely]] {
    dropEnded();
    return {};
  }
  // Counts nested calls of this listener. The destructor also runs when the listener throws, and
  // the outermost call releases what _destroy parked in retiring_.
  struct Running {
    SignalBinding& binding;
    explicit Running(SignalBinding& b) : binding(b) { ++binding.executing_; }
    ~Running() {
      if (--binding.executing_ == 0 && binding.retiring_) binding.retiring_ = {};
    }
  } running(*this);
  SignalResult result = _listener(paramsArr);
  // The listener may have called removeAll during its own call, which leaves neither a signal nor
  // a listener to remove.
  if (_isOnce && _signal && _listener) _signal->remove(_listener);
  return result;
}

void SignalBinding::dropEnded() {
  // Read before _destroy clears it. The binding is then dropped by address, because a search by
  // listener skips bindings whose owner has gone.
  Signal* signal = _signal;
  _destroy();
  if (signal) signal->drop(this);
}

SignalListener SignalBinding::detach() {
  if (!isBound()) return {};
  return _signal->remove(_listener);
}

void SignalBinding::_destroy() {
  _signal = nullptr;
  if (executing_ > 0) retiring_ = std::move(_listener);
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
  // Clears out ended bindings first, so that a new object at a destroyed one's address can bind an
  // equal listener afresh.
  dropEnded();
  SignalBindingPtr binding;
  if (int i = _indexOfListener(listener); i >= 0) {
    // The existing binding is reused, and the priority and owner passed this time are ignored.
    binding = _bindings[static_cast<std::size_t>(i)];
    if (binding->_isOnce != isOnce) {
      throw SignalError(std::string("You cannot add") + (isOnce ? "" : "Once") + "() then add" + (isOnce ? "Once" : "") +
                        "() the same listener without removing the relationship first.");
    }
  } else {
    binding = std::make_shared<SignalBinding>(this, std::move(listener), isOnce, priority, std::move(owner));
    _addBinding(binding);
  }
  // Runs for a listener that was bound already as well. A one-shot binding is used up by the
  // replay, so the binding returned is then no longer in the list.
  if (memorize && _prevParams) {
    // A copy: the listener may dispatch again and replace the remembered arguments.
    const std::vector<DynValue> params = *_prevParams;
    binding->run(params);
  }
  return binding;
}

// Goes in front of equal priorities, since dispatch walks backwards: adding a 5 to priorities 1,
// 5, 5 puts it at index 1, and it runs after both older fives.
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
  if (int i = _indexOfListener(result); i >= 0) erase(_bindings.begin() + i, _bindings.begin() + i + 1);
  return result;
}

void Signal::removeAll() {
  // Unbinding each one makes a running dispatch skip it, whereas a binding taken out by `remove`
  // keeps its listener and still runs from the snapshot.
  for (std::size_t i = _bindings.size(); i-- > 0;) _bindings[i]->_destroy();
  erase(_bindings.begin(), _bindings.end());
}

bool Signal::has(const SignalListener& listener) const { return _indexOfListener(listener) >= 0; }

std::int32_t Signal::getNumListeners() const {
  return static_cast<std::int32_t>(std::count_if(_bindings.begin(), _bindings.end(),
                                                 [](const SignalBindingPtr& b) { return b->owner_.alive(); }));
}

void Signal::dispatch(std::span<const DynValue> paramsArr) {
  if (!active) return;
  // Remembered before the check for an empty list, so a dispatch that nobody hears is still
  // replayed to later listeners.
  if (memorize) {
    if (!_prevParams) _prevParams.emplace();
    _prevParams->assign(paramsArr.begin(), paramsArr.end());
  }
  const std::size_t n = _bindings.size();
  if (n == 0) return;
  // Must be raised before the snapshot is taken. Only the outermost dispatch frees the retired
  // bindings, since outer snapshots may still point at them; this also happens when a listener
  // throws.
  struct Dispatching {
    Signal& signal;
    explicit Dispatching(Signal& s) : signal(s) { ++signal.dispatching_; }
    ~Dispatching() {
      if (--signal.dispatching_ == 0 && !signal.retired_.empty()) signal.retired_.clear();
    }
  } dispatching(*this);
  const Snapshot snapshot(_bindings);
  // Reset here, so a `halt` called before the dispatch has no effect on it.
  _shouldPropagate = true;
  for (std::size_t i = n; i-- > 0 && _shouldPropagate;) {
    if (snapshot[i].run(paramsArr).isFalse()) break;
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
  // A stable partition keeps the live bindings in priority order.
  const auto ended = std::stable_partition(_bindings.begin(), _bindings.end(),
                                           [](const SignalBindingPtr& b) { return b->owner_.alive(); });
  for (auto it = ended; it != _bindings.end(); ++it) (*it)->_destroy();
  erase(ended, _bindings.end());
}

void Signal::drop(const SignalBinding* binding) {
  const auto it = std::find_if(_bindings.begin(), _bindings.end(),
                               [binding](const SignalBindingPtr& b) { return b.get() == binding; });
  // The binding may be missing: a snapshot can still reach one that was removed earlier in the
  // same dispatch.
  if (it != _bindings.end()) erase(it, it + 1);
}

void Signal::erase(std::vector<SignalBindingPtr>::iterator first, std::vector<SignalBindingPtr>::iterator last) {
  // Moving the shared pointers into retired_ keeps the bindings alive, and with them the raw
  // pointers in every running snapshot.
  if (dispatching_ > 0) retired_.insert(retired_.end(), std::make_move_iterator(first), std::make_move_iterator(last));
  _bindings.erase(first, last);
}

}  // namespace betting_b
