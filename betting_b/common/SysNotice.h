#pragma once
// The server-shutdown notice of the family's games: `SysNotice` keeps the notice pushed by the
// server ("onNotice") until the view shows it once in a message box.

#include <string>

#include "betting_b/common/GameContext.h"
#include "betting_b/common/ModFramework.h"

namespace betting_b {

class SysNoticeModel final : public ModModelBase {
 public:
  SysNoticeModel(GameContext& context, std::string& notice) : ModModelBase(context), notice_(notice) {}
  void init() override;
  void update(const DynValue& data, const std::string& service, const DynValue& lastData) override;

 private:
  std::string& notice_;
};

class SysNoticeView final : public ModViewBase {
 public:
  SysNoticeView(GameContext& context, std::string& notice) : context_(context), notice_(notice) {}
  // Shows the waiting notice once.
  void update(const std::string& action) override;

 private:
  GameContext& context_;
  std::string& notice_;
};

class SysNotice final : public ModBase {
 public:
  // `notice`: the notice waiting to be shown (`SysNoticeModel.notice`), kept for the process.
  SysNotice(GameContext& context, std::string& notice);
};

// The game's waiting notice (`SysNoticeModel.notice`).
template <class Game>
std::string& SysNoticeOf() {
  static std::string notice;
  return notice;
}

}  // namespace betting_b
