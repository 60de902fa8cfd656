#pragma once
// What a command pool asks of the objects it keeps: a way to make a fresh one.

#include <memory>

namespace XGame {

template <class TCmd>
class IPoolCmd {
 public:
  virtual ~IPoolCmd() = default;
  virtual std::unique_ptr<TCmd> Clone() const = 0;
};

}  // namespace XGame
