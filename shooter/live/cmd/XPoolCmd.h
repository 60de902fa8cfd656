#pragma once
// Pools of reusable commands and records: spare instances in arrival order, and a prototype
// that makes a fresh one when none is spare. Nothing is reset on the way in; whoever takes an
// instance resets what it uses. Main thread only.

#include <cstddef>
#include <concepts>
#include <deque>
#include <memory>

#include "shooter/live/records/IPoolCmd.h"

namespace XGame {

// `Ptr` is how the pool hands instances out: unique for records, shared for socket commands.
// TCmd implements IPoolCmd<TCmd>.
template <class TCmd, class Ptr = std::unique_ptr<TCmd>>
class XPoolCmd {
 public:
  explicit XPoolCmd(std::unique_ptr<TCmd> prototype) : m_cmd(std::move(prototype)) {
    static_assert(std::derived_from<TCmd, IPoolCmd<TCmd>>);
  }

  // The oldest spare instance, else a clone of the prototype.
  Ptr New() {
    if (m_cache.empty()) return Ptr(m_cmd->Clone());
    Ptr cmd = std::move(m_cache.front());
    m_cache.pop_front();
    return cmd;
  }
  void Recycle(Ptr cmd) {
    if (cmd) m_cache.push_back(std::move(cmd));
  }
  std::size_t SpareCount() const { return m_cache.size(); }

 protected:
  std::unique_ptr<TCmd> m_cmd;
  std::deque<Ptr> m_cache;
};

}  // namespace XGame
