#pragma once
// The in-battle statuses of the running battle (picked buffs, the chicks' and the captain's
// skills), asked by kind. Only the look-up is here so far. One per battle (Ins). Main thread
// only.

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "shooter/battle/Status.h"
#include "shooter/core/base/GameBehaviour.h"

namespace XGame {

class BuffMgr : public GameBehaviour {
 public:
  // The buff kinds that name projectiles: the captain's feathers.
  enum class EBuffType : std::int32_t { 飞羽_红 = 12, 飞羽_绿 = 13, 飞羽_蓝 = 14, 飞羽_黄 = 15, 飞羽_紫 = 16 };
  // The member name of a kind; none for a value that is not one.
  static std::optional<std::string_view> NameOf(std::int32_t kind) {
    static constexpr std::string_view names[] = {"飞羽_红", "飞羽_绿", "飞羽_蓝", "飞羽_黄", "飞羽_紫"};
    if (kind < 12 || kind > 16) return std::nullopt;
    return names[kind - 12];
  }

  static BuffMgr* Ins() { return ins; }

  // The status of that kind in force, or null.
  Status* GetStatus(EStatusType type) {
    const auto it = statuses.find(type);
    return it == statuses.end() ? nullptr : &it->second;
  }
  // The statuses in force, by kind.
  std::map<EStatusType, Status> statuses;

  void Awake() override { ins = this; }
  void OnDestroy() override {
    if (ins == this) ins = nullptr;
  }

  // The status of `type` while the battle's buff manager exists; null otherwise.
  static Status* Find(EStatusType type) { return ins ? ins->GetStatus(type) : nullptr; }

 private:
  static inline BuffMgr* ins = nullptr;
};

}  // namespace XGame
