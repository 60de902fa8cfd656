#pragma once
// What a reward brought, shown: icons of the resource fly from where it came from (a button,
// a gift, a chest) to the resource's item in a top bar, and the item's number counts up to
// the new amount. In the lobby the top bar is an overlay ("Main"/"MainTopUI") laid over the
// screen while icons fly; in battle the icons fly to the battle's gold counter
// ("Battle"/"TopGoldItem") on unscaled time. The overlay goes once no tween has run at the end
// of a frame and a further 0.5 s have passed, or at ClearAll. A static class; main thread only.
//
//   AnimationHelper::GetGoldAnim(button, user.gold + 1234, true);   // 34 icons, then the count

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include <glm/vec2.hpp>

namespace XGame {

class AnimationHelper {
 public:
  // Resource kinds (GameResType).
  static constexpr std::int32_t kGold = 1;
  static constexpr std::int32_t kGem = 2;
  static constexpr std::int32_t kTeamExp = 4;
  static constexpr std::int32_t kPower = 5;  // the energy spent on battles
  static constexpr std::int32_t kEnergy = 11;

  // What the screens above fill in at start-up: the number texts of the top bar and the top
  // bar's distance from the screen's top. Without them: decimal, and 0.
  static inline std::function<std::string(std::int64_t)> formValue;
  static inline std::function<float()> topDistance;

  // The overlay of the running fly-ins and their tweens: held until the process's end
  // destroys them with the other statics, before the world (a process that ends without the
  // module's quit); a fly-in that ends after that finds none.
  static engine::ui::Ptr<engine::ui::Component>& TopCom();
  static inline std::int32_t mCurMaxExp = 0;
  static inline std::int32_t mPreLvNeedExp = 0;
  static std::map<std::int32_t, engine::TweenPtr>& TopAnimations();
  static inline std::map<std::int32_t, engine::ui::NodePtr> mTopAnimObjs;
  // The running hide routine (ClearAll stops it).
  static inline engine::RoutineHandle mHideRoutine;

  static void GetGoldAnim(engine::ui::Node* fromO, std::int64_t targetNum, bool needChange);
  static void GetGemAnim(engine::ui::Node* fromO, std::int64_t targetNum, bool needChange);
  static void GetEnergyAnim(engine::ui::Node* fromO, std::int32_t targetNum, bool needChange);
  static void GetExpAnim(engine::ui::Node* fromO, std::int32_t targetNum, bool needChange);
  static void GetTopItemAnim(engine::ui::Node* fromO, std::int32_t num, std::int32_t type);
  static void TopTextAnim(std::int32_t type, std::int64_t targetNum, std::int32_t num, bool needChange);
  static void BattleGetItemAnim(engine::ui::Node* fromO, engine::ui::Component* battleUI, std::int32_t addNum,
                                std::int32_t type);
  static void GetBattleItemAnim(engine::ui::Node* fromO, engine::ui::Component* battleUI, std::int32_t num,
                                std::int32_t type);
  static void BattleGoldTextAnim(std::int64_t targetNum, std::int32_t num);
  static void InitTopValues();
  // Also keeps the level's need and the earlier levels' total for ChangeExp.
  static void InitLv(std::int64_t exp, std::int32_t lv);
  static void ChangeExp(std::int64_t exp);
  static engine::ui::NodePtr CreateObject(std::int32_t type);
  static engine::ui::Ptr<engine::ui::Component> GetTopItem(std::int32_t type);
  static void WaitHideTopAsync();
  static void ClearAll();

  // How many icons a gain of `d` shows (gold, gems, experience; and energy), and the steps
  // of its count-up.
  static std::int32_t IconCount(std::int64_t d);
  static std::int32_t EnergyIconCount(std::int64_t d);

 private:
  static void Batches(engine::ui::Node* fromO, std::int64_t current, std::int64_t targetNum, std::int32_t type,
                      bool needChange);
  static void FlyIcons(engine::ui::Node* fromO, std::int32_t num, std::int32_t type, glm::vec2 target, bool unscaled);
  static engine::Routine HideTop();
};

}  // namespace XGame
