#pragma once
// Kinds of things registered by name (component types, state-listener types), in registration
// order. Entries stay where they are as more register; registering a name again starts its
// entry afresh.

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// T has a member `std::string name`.
template <class T>
class NamedTable {
 public:
  T& Add(std::string name) {
    for (T& entry : entries_) {
      if (entry.name == name) {
        entry = T{};
        entry.name = std::move(name);
        return entry;
      }
    }
    T& entry = entries_.emplace_back();
    entry.name = std::move(name);
    return entry;
  }
  const T* Find(std::string_view name) const {
    for (const T& entry : entries_) {
      if (entry.name == name) return &entry;
    }
    return nullptr;
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::deque<T> entries_;
};

// The value of the first (name, value) pair of that name; nullptr when none.
template <class V>
const V* FindNamed(const std::vector<std::pair<std::string, V>>& list, std::string_view name) {
  for (const auto& [n, v] : list) {
    if (n == name) return &v;
  }
  return nullptr;
}

}  // namespace engine
