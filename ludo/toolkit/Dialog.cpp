#include "ludo/toolkit/Dialog.h"

#include <vector>

#include "engine/core/GameObject.h"

#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/timer.h"

namespace Tessaro::TrevikGame {

std::shared_ptr<TipPop> Dialog::show(std::int32_t dType, const Boxed& info, DialogCallback callBack,
                                     std::int32_t delay) {
  sTag += 1;
  if (sTag + 1 > 10000000) {
    sTag = 1;
  } else {
    sTag += 1;
  }
  const std::int32_t tag = sTag;
  auto pop = std::make_shared<TipPop>();
  pop->Tag(tag);
  dialogs[tag] = pop;
  // With the template loaded the whole routine runs inside this call.
  timer::startCoroutine(TipPop::IEshow(pop, TipPopParams{dType, info, std::move(callBack), delay}));
  if (pop->mInstance) {
    pop->zIndex(999);
    if (engine::GameObject* root = cc::ShellHooks::RootNode()) pop->mInstance->SetParent(root, false);
  }
  return pop;
}

void Dialog::hide(std::int32_t tag, bool uncall) {
  auto it = dialogs.find(tag);
  if (it == dialogs.end()) return;
  std::shared_ptr<TipPop> pop = it->second;  // the callback may change the table
  Logger::debug(Boxed("dialog===" + pop->toString() + ",tag===" + std::to_string(tag)));
  if (!pop->hide(uncall)) return;
  auto now = dialogs.find(tag);
  if (now != dialogs.end() && now->second == pop) dialogs.erase(now);
}

void Dialog::clear(std::int32_t dtype) {
  std::vector<std::int32_t> tags;
  for (const auto& [tag, pop] : dialogs) tags.push_back(tag);
  for (std::int32_t tag : tags) {
    auto it = dialogs.find(tag);
    if (it == dialogs.end()) continue;
    if (dtype == -1 || it->second->Type() == dtype) hide(tag, true);
  }
  if (dtype == -1) {
    // Pop-ups that were never shown (no template, an unknown type) go with their objects.
    for (auto& [tag, pop] : dialogs) {
      if (pop && pop->mInstance) pop->destroy();
    }
    dialogs.clear();
    TipPop::dropPendingLoad();  // nobody waits for it any more
  }
}

void Dialog::init(const engine::Ref<engine::GameObject>& prefab) { TipPop::createData(prefab, nullptr); }

}  // namespace Tessaro::TrevikGame
