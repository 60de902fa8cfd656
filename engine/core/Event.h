#pragma once
// Multicast events.
//
//   engine::Event<int, const std::string&> changed;
//   engine::Connection c = changed.Connect([](int id, const std::string& text) { ... });
//   changed.Raise(3, "x");
//
// Connect and disconnect are safe from any thread: the handler list is copied on write and
// published as a new immutable snapshot (the lock is held only to swap or copy the snapshot
// pointer, never while handlers run), so a raise works on a snapshot and a handler may
// disconnect itself (or others) while it runs. A handler disconnected during a raise is not
// called after its disconnection. A handler that throws is logged; the others still run.
// Dropping the Connection disconnects; an event that dies first leaves connections harmless.

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace detail {
void ReportHandlerException(std::exception_ptr error);

struct EventStateBase {
  virtual ~EventStateBase() = default;
  virtual void Disconnect(uint64_t id) = 0;
};
}  // namespace detail

class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::EventStateBase> state, uint64_t id)
      : state_(std::move(state)), id_(id) {}
  Connection(Connection&& o) noexcept : state_(std::move(o.state_)), id_(o.id_) { o.id_ = 0; }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      state_ = std::move(o.state_);
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  void Disconnect() {
    if (id_ == 0) return;
    if (auto s = state_.lock()) s->Disconnect(id_);
    id_ = 0;
  }
  bool Connected() const { return id_ != 0 && !state_.expired(); }
  // Leaves the handler connected for the life of the event. Only for handlers whose captures
  // live as long as the event does.
  void Release() { id_ = 0; }

 private:
  std::weak_ptr<detail::EventStateBase> state_;
  uint64_t id_ = 0;
};

// Keeps several connections and drops them together.
class Connections {
 public:
  void Add(Connection c) { list_.push_back(std::move(c)); }
  Connections& operator+=(Connection c) {
    Add(std::move(c));
    return *this;
  }
  void Clear() { list_.clear(); }
  size_t size() const { return list_.size(); }

 private:
  std::vector<Connection> list_;
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() : state_(std::make_shared<State>()) { state_->self = state_; }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Connection Connect(Handler handler) { return state_->Add(std::move(handler)); }

  void Raise(Args... args) const {
    auto snapshot = state_->Snapshot();
    if (!snapshot) return;
    for (const auto& slot : *snapshot) {
      if (!slot->alive.load()) continue;
      try {
        slot->fn(args...);
      } catch (...) {
        detail::ReportHandlerException(std::current_exception());
      }
    }
  }
  void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

  // Like Raise, but every handler's exception is handed back, in handler order, instead of
  // being logged; all handlers still run.
  std::vector<std::exception_ptr> RaiseCollect(Args... args) const {
    std::vector<std::exception_ptr> errors;
    auto snapshot = state_->Snapshot();
    if (!snapshot) return errors;
    for (const auto& slot : *snapshot) {
      if (!slot->alive.load()) continue;
      try {
        slot->fn(args...);
      } catch (...) {
        errors.push_back(std::current_exception());
      }
    }
    return errors;
  }

  size_t HandlerCount() const {
    auto snapshot = state_->Snapshot();
    return snapshot ? snapshot->size() : 0;
  }
  bool Empty() const { return HandlerCount() == 0; }
  void Clear() { state_->ClearAll(); }

 private:
  struct Slot {
    uint64_t id;
    Handler fn;
    std::atomic<bool> alive{true};
  };
  using List = std::vector<std::shared_ptr<Slot>>;

  struct State : detail::EventStateBase {
    std::mutex mutex;        // serialises writers
    mutable std::mutex read;  // guards the snapshot pointer itself
    uint64_t nextId = 1;
    std::shared_ptr<const List> slots;

    std::shared_ptr<const List> Snapshot() const {
      std::lock_guard lock(read);
      return slots;
    }
    void Publish(std::shared_ptr<const List> next) {
      std::lock_guard lock(read);
      slots = std::move(next);
    }

    Connection Add(Handler handler) {
      std::lock_guard lock(mutex);
      auto current = Snapshot();
      auto next = current ? std::make_shared<List>(*current) : std::make_shared<List>();
      auto slot = std::make_shared<Slot>();
      slot->id = nextId++;
      slot->fn = std::move(handler);
      next->push_back(slot);
      Publish(std::move(next));
      return Connection(self, slot->id);
    }
    void Disconnect(uint64_t id) override {
      std::lock_guard lock(mutex);
      auto current = Snapshot();
      if (!current) return;
      auto next = std::make_shared<List>();
      next->reserve(current->size());
      for (const auto& s : *current) {
        if (s->id == id) {
          s->alive.store(false);
        } else {
          next->push_back(s);
        }
      }
      Publish(std::move(next));
    }
    void ClearAll() {
      std::lock_guard lock(mutex);
      auto current = Snapshot();
      if (current) {
        for (const auto& s : *current) s->alive.store(false);
      }
      Publish(std::make_shared<List>());
    }
    std::weak_ptr<State> self;
  };

  std::shared_ptr<State> state_;
};

}  // namespace engine
