#pragma once
// The events the shooter's components send each other on the container's bus
// (MainContainer.h): the update events of the change commands, and the plain events of the
// battle HUD, the guide, the pages and the refresh requests. An event without payload is
// made by the bus when it is sent by type (`Publish<UpdatePowerUIEvent>()`).

#include <cstdint>
#include <string>

#include "engine/ui/Node.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

// --- Update events of the change commands
struct UpdateGoldUIEvent {
  std::int64_t curValue = 0;
};
struct UpdateGemUIEvent {
  std::int64_t curValue = 0;
};
struct UpdateEnergyUIEvent {
  int curValue = 0;
};
struct UpdateBattleGoldUIEvent {
  int curValue = 0;
};
struct UpdateExpUIEvent {
  int curExp = 0;
  int curLv = 0;
};
struct UpdatePowerUIEvent {};
struct UpdateChickPackKeyUIEvent {};
struct UpdateSeniorChickPackKeyUIEvent {};
struct UpdateEquipmentPackKeyUIEvent {};
struct UpdateSeniorEquipmentPackKeyUIEvent {};
struct UpdateSkinPackKeyUIEvent {};
struct UpdateEquipmentTokenUIEvent {};
struct UpdateGiftUIEvent {};
struct UpdateNewSignUIEvent {};
struct UpdateOnHookUIEvent {};
struct UpdateOnHookGoldUIEvent {};
struct UpdateRewardLvUIEvent {};
struct UpdateAdEnergyUIEvent {};
struct UpdateLucyAdTimesEvent {};

// --- Roster and lobby
struct CaptainChangeEvent {};
struct ChickenChangeEvent {};
struct ChangeEquipmentEvent {};
struct ChangeLeaderEvent {};
struct ChangeHardModeEvent {
  bool IsHardMode = false;
};
struct ChangeFightBtnVisibleEvent {
  bool visible = false;
};

// --- Battle
struct ChangeNextSceneEvent {
  std::string nextScene;
  std::string nextScene_Env;
};
struct ChangeTopUILvEvent {};
struct MainTopAnimEvent {
  bool animing = false;
};
struct BattleTopAnimEvent {
  bool animing = false;
};
struct BattleGetItemAnimEvent {
  engine::ui::NodePtr fromO;  // the UI object the item flies from
  int addNum = 0;
  Msg::GameResType type = Msg::GR_Other;
};

// What a choice of the battle HUD was about.
enum class EBattleUIEvent : int {
  ChooseBuff = 0,
  ChooseLucyItem = 1,
  ChooseLucyBuff = 2,
  CloseLucy = 3,
  ChooseChicken = 4,
  GetFreeChicken = 5,
  SpecialEvent = 6,
  AddLife = 7,
  BlackBox = 8,
  SpecialSkill = 9,
  ExtraChicken = 10,
};

struct BattleUIEvent {
  EBattleUIEvent eventType = EBattleUIEvent::ChooseBuff;
  int chooseId = 0;
  bool isOver = true;
  std::int64_t lucyItemType = 0;
  int tipId = 0;
};
struct GameOverEvnet {};
struct InitEnemyEndEvent {};
struct ShowAdEvent {};
struct ShowAdLucyUIEvent {};
struct ShowSpecialSkillUIEvent {
  int Id = 0;
  bool IsTimeMode = false;
};
struct AddSpecialSkillEvent {
  bool IsTimeMode = false;
};
struct SpecialSkillChangeEvent {};
// A choice window asks for its offer to be drawn again: 1 level-up buffs, 2 both angel buffs,
// 3 chicks.
struct RefreshChooseItem {
  std::int32_t type = 0;
};

// --- Requests, guide and pages
struct NetMsgEvent {
  int state = 0;  // 0 to 3: the screens send 3 before a request and 2 after its answer
  engine::ui::NodePtr target;
};
struct ShowGuideEvent {
  bool isShow = false;
};
struct ShowBackMainGuideEvent {};
struct GotoEvent {
  int mainIndex = 0;
  bool chicken = true;
};
struct HidePageAndBottomEvent {
  bool needHide = false;
  bool hideTop = false;
};
struct ToNextPopEnvent {};
// The binding flow found the store account linked to another player (ModelHelper's
// otherAccountInfo is set); the screens ask whether to switch to it.
struct ShowOtherAccountTips {};
struct LvUpEnvent {};
struct WorkingInfoChangeEvent {
  int id = 0;  // the job
};

// --- Refresh requests
struct UpdateQuestInfoEvent {};
struct UpdateActiveQuestInfoEvent {};
struct DailyQuestScoreChangedEvent {};
struct ActiveQuestScoreChangedEvent {};
struct RefreshQuestEvent {};
// Published on the container's bus after an ad-free purchase, and after a subscription or
// battle-pass purchase (or a re-check of the subscription).
struct RefreshAdVipState {};
struct RefreshSubscriptionState {};
struct RefreshBpStateEvent {};
struct RefreshGoldPackStateEvent {};
struct RefreshQualityUpRewardStateEvent {};
struct RefreshAdPromotionEvent {};
struct RefreshBindAcountStateEvent {};
struct ShowSSIdEvent {};

}  // namespace XGame
