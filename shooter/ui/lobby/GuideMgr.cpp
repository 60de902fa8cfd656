/*
 * Runs the forced lobby guide as one coroutine at a time over static state. BeginGuide picks the
 * last finished step, ToNextAsync counts a step as finished and reports it if asked, and
 * CheckAsync prepares the step after it: it skips what no longer applies, waits for the page,
 * finds the control and shows the overlay. A press, a tap or a page signal then starts ToNextAsync
 * again through the Chain, which stops whatever ran before. mCurIndex is thus one less than the
 * step on screen. Page signals reach a waiting routine through mWaitResult and mTarget.
 */
#include "shooter/ui/lobby/GuideMgr.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/routine/Awaitables.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widgets.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/economy/UnlockRules.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/core/data/TimeHelper.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"
#include "shooter/ui/lobby/GuideSteps.h"
#include "shooter/ui/lobby/LobbyData.h"
#include "shooter/ui/lobby/MainGuideWindow.h"
#include "shooter/ui/lobby/UIFormMenu.h"

namespace XGame {

namespace ui = engine::ui;
using Step = GuideMgr::TGuideStep;

namespace {

// The finished steps after which the next step waits for an outcome (mWaitResult 0).
constexpr std::array<int, 20> kWaitAfter{3, 5, 6, 8, 10, 11, 12, 14, 15, 16, 17, 19, 20, 21, 23, 24, 25, 26, 28, 30};
// The finished steps before a step that a page signal 3 completes (18, 25, 29, 31).
constexpr std::array<int, 4> kSignalledAfter{17, 24, 28, 30};
// Where the shop's content stands when the super equipment pack is in view.
constexpr float kShopEquipmentY = -1056.0f;
// A working slot with at least this many seconds left is reported as started.
constexpr int kWorkingSeconds = 4;

template <std::size_t N>
bool In(const std::array<int, N>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Its held nodes go with the other statics; a guide step the world still holds then finds an
// empty runner.
struct ForcedGuide {
  guide::Runner runner{"forced guide"};
};
guide::Runner& Guide() { return engine::StaticRegistry<ForcedGuide>::Instance().runner; }
guide::Chain& Chain() { return Guide().chain; }
guide::Press& Pressed() { return Guide().press; }
const ui::HandlerKey& TapKey() {
  static const ui::HandlerKey key(&GuideMgr::mCurIndex, "forced guide tap");
  return key;
}

void Subscribe() {
  // Detach drops this subscription, so a page signal that comes between two segments changes
  // neither mWaitResult nor mTarget.
  Guide().signals =
      MainContainer::Instance().Bus().Subscribe<NetMsgEvent>([](NetMsgEvent& e) { GuideMgr::WaitNetMsg(e); });
}
void RemoveTap() { ui::Stage::Instance().onClick().Remove(TapKey()); }

// Every handler of the guide gone: the page signals, the stage tap, the press.
void Detach() {
  Guide().signals.Disconnect();
  RemoveTap();
  Pressed().Detach();
}

// The guide stops at a segment end; the start-up queue is not moved on.
void EndSegment(int step) {
  GuideMgr::mTarget.reset();
  guide::HideOverlay(GuideMgr::mGuideWindow);
  if (step == static_cast<int>(Step::BeginWorking2)) UIHelper::ShowOpenNoticeTips(1);
  if (step == static_cast<int>(Step::WaitQuestAnim)) UIHelper::ShowOpenNoticeTips(2);
  if (step == static_cast<int>(Step::Equip)) {
    if (const std::int64_t id = ModelHelper::HasEquipmentAdPromotion(); id != 0) {
      UiNeighbours::showWindow("EquipmentAdPromotionWindow", id);
    }
  }
  Detach();
}

// The guide is over (or failed): the start-up queue goes on.
void EndGuide() {
  GuideMgr::mTarget.reset();
  guide::HideOverlay(GuideMgr::mGuideWindow);
  MainContainer::Instance().Bus().Publish(ToNextPopEnvent{});
  Detach();
}

// The guide's row of step i, looked up without the store's miss line: a missing row past the
// last step is the guide's normal end.
std::shared_ptr<const Config::guide::Record> GuideRow(std::int64_t i) {
  const auto table = TableOf<Config::guide>();
  if (!table) return nullptr;
  for (const auto& row : table->records()) {
    // The returned pointer shares ownership of the whole table while pointing at one row, so the
    // row stays valid for as long as the caller holds it.
    if (row.id() == i) return std::shared_ptr<const Config::guide::Record>(table, &row);
  }
  return nullptr;
}

ui::Component* Page(const char* name) { return UiNeighbours::pageComponent(name); }
ui::NodePtr Child(const ui::Component* from, std::string_view path) {
  return from ? from->GetChildByPath(path) : nullptr;
}
ui::Component* Menu() {
  const UIFormMenu* menu = UIFormMgr::Instance().GetUIForm<UIFormMenu>();
  return menu ? menu->com() : nullptr;
}
// BtnCallBack on the control: a press on it finishes the step.
ui::NodePtr Press(const ui::NodePtr& control) {
  Pressed().Attach(control, [](ui::EventContext& c) { GuideMgr::BtnCallBack(c); });
  return control;
}

ui::NodePtr FirstRow(const ui::NodePtr& listNode) {
  auto* list = listNode ? listNode->TryAs<ui::List>() : nullptr;
  return list && list->numChildren() > 0 ? list->GetChildAt(0) : nullptr;
}

// The chick rows (in chick-id order, row = id - 1): step 4 takes the chick to unlock, else the
// one to level (the segment then levels up), else the first; step 7 the one to level, else
// the first. The row is scrolled into view and takes the press; the target is its "n27".
ui::NodePtr ChickRow(Step step) {
  int row = 0;
  // Step 6 reads -1 as no particular chick and then accepts any that can level up, while a set id
  // must itself be able to level up.
  GuideMgr::mCurChickId = -1;
  if (step == Step::ChooseChicken && !GuideMgr::mJumpToLvUp) {
    if (const int unlock = ModelHelper::HasChickenCanUnLock(); unlock != -1) {
      GuideMgr::mCurChickId = unlock;
      // Chick 5, for example, stands in row 4.
      row = unlock - 1;
    } else if (const int level = ModelHelper::HasChickenCanLvUp(); level != -1) {
      // Makes CheckAsync pass over step 5, take the levelling text for step 4 and show step 6
      // without its page wait.
      GuideMgr::mJumpToLvUp = true;
      row = level - 1;
    }
  } else if (const int level = ModelHelper::HasChickenCanLvUp(); level != -1) {
    row = level - 1;
  }
  const auto list = std::dynamic_pointer_cast<ui::List>(Child(Page("UIFormChooseChicken"), "List"));
  if (!list) return nullptr;
  if (row < 0 || row >= list->numChildren()) {
    engine::Log::Warning("GuideMgr: the chick list has no row " + std::to_string(row));
    return nullptr;
  }
  const auto item = std::dynamic_pointer_cast<ui::Component>(list->GetChildAt(row));
  if (!item) return nullptr;
  if (ui::ScrollPane* pane = list->scrollPane()) pane->ScrollToView(item.get());
  Press(item);
  return item->GetChild("n27");
}

// The shop's content moved so that the super equipment pack is in view.
void ShowShopEquipment() {
  ui::Component* shop = Page("UIFormShop");
  if (ui::ScrollPane* pane = shop ? shop->scrollPane() : nullptr) {
    pane->SetContainerOffset({pane->containerOffset().x, kShopEquipmentY});
  } else {
    engine::Log::Warning("GuideMgr: no scrolling shop page to bring the equipment pack into view");
  }
}

const ExWorkingInfo* WorkingSlot() {
  const auto& slots = GameData::AllWorkingInfo();
  const auto it = slots.find(1);
  return it == slots.end() ? nullptr : &it->second;
}

bool Equipped() {
  const auto& worn = lobby::User().curEquipment;
  return std::any_of(worn.begin(), worn.end(), [](std::int64_t id) { return id > 0; });
}

// The first step of the segment that a saved step lies in, as the last finished one.
int SegmentStart(int g) {
  // With 15 saved the result is 13, so the guide shows step 14 again; a value that already ends a
  // segment, such as 13 or 26, falls through to itself and the next segment begins.
  if (g == 0) return 1;
  if (g >= 3 && g <= 8) return 2;
  if (g >= 10 && g <= 12) return 9;
  if (g >= 14 && g <= 17) return 13;
  if (g >= 19 && g <= 22) return 18;
  if (g == 24) return 23;
  if (g >= 27 && g <= 31) return 26;
  if (g == 33) return 32;
  return g;
}

// The step has a control of its own (not the signalled one, not a tap anywhere).
bool HasControl(Step step) {
  switch (step) {
    case Step::ShopGuideEnd:
    case Step::Equip:
    case Step::TalentLvUpSuccess:
    case Step::ReceiveQuestReward:
    case Step::WaitQuestAnim:
    case Step::ReceiveWorkingReward:
      return false;
    default:
      return true;
  }
}

}  // namespace

void GuideMgr::BeginGuide() {
  const int g = lobby::User().guideIndex;
  engine::Log::Info("GuideMgr BeginGuide " + std::to_string(g));
  // The old routine is stopped before the state is reset, since it could otherwise resume and
  // write the same statics.
  Chain().Stop();
  Detach();
  mTarget.reset();
  Subscribe();
  // After a saved step 5 the replay starts at step 3 and heads for levelling, not for another
  // unlock.
  mJumpToLvUp = g == 5;
  // mNeedJump shortens the replay: after 21 it passes over the talent success step, after 31 it
  // goes from step 27 to 32. No step clears it; it lasts until the next BeginGuide.
  mNeedJump = g == 21 || g == 31;
  mCurIndex = g;
  if ((g == 23 || g == 27 || g == 31) && WorkingSlot() && WorkingSlot()->State.Value() != 0) {
    mCurIndex = 31;
    Chain().Run(ToNextAsync(true));
    return;
  }
  if (g >= 13 && g <= 17) {
    // The equipment segment was done outside the guide: its last step closes it.
    if (Equipped()) {
      mCurIndex = 17;
      Chain().Run(ToNextAsync(true));
      return;
    }
    const auto& free = lobby::User().nextFreeSuperEquipmentPackTime;
    if (!ServerTime::Reached(free)) {
      // The next step shown is 16, and mNeedJump spares it the page wait, which would otherwise
      // have no time limit.
      mCurIndex = 15;
      mNeedJump = true;
      Chain().Run(CheckAsync());
      return;
    }
  }
  if (g == 25) {
    Chain().Run(ToNextAsync(true));
    return;
  }
  mCurIndex = SegmentStart(g);
  Chain().Run(CheckAsync());
}

engine::Routine GuideMgr::ToNextAsync(bool toServer) {
  ++mCurIndex;
  mNeedWait = true;
  // Set before the report is awaited, so a page signal that arrives during the report is kept and
  // not overwritten with 0.
  mWaitResult = In(kWaitAfter, mCurIndex) ? 0 : 1;
  Pressed().Detach();
  const int index = mCurIndex;
  if (toServer) {
    // Released at the end of this block, before the next step starts a wait that may last without
    // limit.
    guide::LockScope lock(true);
    if (MainClient* client = MainClient::Ins()) {
      auto report = client->IFininshGuide(index);
      co_await report;
    } else {
      engine::Log::Warning("GuideMgr: no main client; step " + std::to_string(index) + " is not reported");
    }
  } else if (index == static_cast<int>(Step::WorkingBtn) || index == static_cast<int>(Step::ActiveBtn)) {
    co_await engine::NextFrame{};
  }
  if (UnlockRules::GuidePausesAfter(index)) {
    EndSegment(index);
    co_return;
  }
  co_await CheckAsync();
}

engine::Routine GuideMgr::CheckAsync() {
  // A jump sets the last finished step and shows the one after it, without a page wait.
  const auto jump = [](int n) {
    mCurIndex = n;
    mNeedWait = false;
  };
  // Each turn prepares one step. A continue goes on to another step after changing mCurIndex,
  // while a branch through ToNextAsync must return, because that call has already prepared the
  // following step or ended the segment.
  for (;;) {
    // Added in 64 bits, so a saved index of 2147483647 cannot overflow; it is then out of range
    // and ends the guide.
    const std::int64_t next = std::int64_t{mCurIndex} + 1;
    SoundHelper::StopVoice();
    mTarget.reset();
    guide::HideOverlay(mGuideWindow);
    Pressed().Detach();
    RemoveTap();

    const auto row = GuideRow(next);
    if (!row) {
      if (next <= kLastStep) engine::Log::Error("GuideMgr: the guide table has no row " + std::to_string(next));
      EndGuide();
      co_return;
    }
    if (next < 1 || next > kLastStep) {
      engine::Log::Error("GuideMgr: guide row " + std::to_string(next) + " is no step of the guide; it ends");
      EndGuide();
      co_return;
    }
    const int i = static_cast<int>(next);
    const auto step = static_cast<Step>(i);
    if (row->active() == 0) {
      co_await ToNextAsync(false);
      co_return;
    }

    MainGuideWindowData data;
    data.des = LanguagesTool::GetString("guide_tips" + std::to_string(i));
    if (UnlockRules::VoicePlays(row->voice())) data.sound = row->voice();
    data.type = step >= Step::QuestBtn && step <= Step::WaitQuestAnim ? 1 : 0;

    // Step 5 is passed over here with mWaitResult 0; step 6 does not wait on it because
    // mJumpToLvUp is set.
    if (step == Step::UnlockChicken && mJumpToLvUp) {
      co_await ToNextAsync(false);
      co_return;
    }
    if (step == Step::TalentLvUp || step == Step::TalentLvUp2 || step == Step::TalentLvUpSuccess) {
      if (const ui::Component* talent = Page("UIFormTalent")) {
        const auto button = std::dynamic_pointer_cast<ui::Component>(Child(talent, "Btn"));
        const bool nothingToLevel =
            lobby::ControllerPage(talent, "state") > 0 || lobby::ControllerPage(button.get(), "dot") == 0;
        // Both cases lead to step 23: no level to gain on steps 20 and 21, or a resume after 21 on
        // step 22.
        if ((step != Step::TalentLvUpSuccess && nothingToLevel) || (step == Step::TalentLvUpSuccess && mNeedJump)) {
          jump(static_cast<int>(Step::TalentLvUpSuccess));
          continue;
        }
      }
    }
    if (step == Step::BeginWorking) {
      if (mNeedJump) {
        jump(static_cast<int>(Step::ReceiveWorkingReward));
        continue;
      }
      if (const ExWorkingInfo* slot = WorkingSlot(); slot && slot->State.Value() != 0) {
        // A slot in state 1 with 10 seconds left closes the segment through step 32; with 2
        // seconds left step 28 counts as done and the running progress is shown; with none left,
        // or in another state, step 30 comes next.
        const int left = TimeHelper::GetNowTimeSpanSec(slot->EndTime);
        if (slot->State.Value() == 1 && left >= kWorkingSeconds) {
          mCurIndex = static_cast<int>(Step::ReceiveWorkingReward);
          co_await ToNextAsync(true);
          co_return;
        }
        if (slot->State.Value() == 1 && left >= 1) {
          mNeedJump = true;
          co_await ToNextAsync(false);
          co_return;
        }
        mCurIndex = static_cast<int>(Step::WaitWorking);
        mNeedWait = true;
        mNeedJump = true;
        // With mNeedJump set, step 30 settles on this 0: it waits for the page view or a signal,
        // but no longer than kSettleSeconds.
        mWaitResult = 0;
        continue;
      }
    }
    // Passing over step 11 leaves mWaitResult at 0. With mNeedJump step 12 then uses the limited
    // settle wait and not the page wait.
    if (step == Step::OpenSuperPack && lobby::User().chickenPackKey < 1) {
      mNeedJump = true;
      co_await ToNextAsync(false);
      co_return;
    }
    if (step == Step::ReceiveQuestReward) {
      const auto& quests = GameData::DailyQuestInfo();
      if (!quests || !lobby::AnyQuestComplete(quests->questinfos())) {
        co_await ToNextAsync(false);
        co_return;
      }
    }
    if (step == Step::ReceiveFreeGem && ModelHelper::FreeGemState() != 0) {
      // Step 12 is marked finished without going through ToNextAsync, so mWaitResult keeps its
      // value from step 11, and step 13 still waits for a page signal on it unless a jump lifts
      // the wait.
      mCurIndex = i;
      if (mNeedJump) {
        mNeedWait = false;
        mWaitResult = 1;
      }
      continue;
    }

    // The wait before showing. Step 17, like the others after a tab switch, waits for the
    // page view to settle: its row is on the captain page, which is still sliding in, and a
    // hole placed before then would miss it.
    const bool settle = i == 4 || i == 11 || i == 15 || i == 17 || i == 19 || i == 20 ||
                        (mNeedJump && (i == 12 || i == 29 || i == 30 || i == 32));
    // A page wait has no time limit. After a jump mNeedWait is false, so step 9, when reached for
    // lack of a usable chick, appears at once.
    const bool pageWait = (i == 6 && !mJumpToLvUp) ||
                          (mNeedWait && (i == 7 || i == 9 || i == 18 || i == 21 || i == 22 || i == 31)) ||
                          (mNeedWait && !mNeedJump && (i == 12 || i == 13 || i == 16 || i == 25 || i == 26 || i == 29));
    if (settle) {
      if (step == Step::OpenPack) ShowShopEquipment();
      co_await guide::SettleAsync(mWaitResult, Guide().scrollKey, [] { WaitScrollEnd(); });
    } else if (pageWait) {
      co_await engine::WaitUntil([] { return mWaitResult != 0; });
    }
    if (step == Step::ChooseRoleBtn || step == Step::ShopBtn) data.anim = false;

    // Must come after the waits, since the page's controls are looked up now, and before the text
    // below, since ChickRow may set mJumpToLvUp. It also attaches the handler.
    data.target = GetComponentByIndex(step);
    if (step == Step::ChooseChicken && mJumpToLvUp) data.des = LanguagesTool::GetString("guide_chicken_lv_up");
    if (step == Step::TalentLvUpSuccess || step == Step::WaitQuestAnim || step == Step::WaitWorking) {
      data.showHand = false;
    }
    // A control found by the step itself wins; the signalled one only fills in where there is
    // none, and a disposed one leaves the overlay without a target.
    if (!data.target && mTarget) {
      if (mTarget->isDisposed()) {
        engine::Log::Warning("GuideMgr: the control signalled for step " + std::to_string(i) + " is gone");
      } else {
        data.target = mTarget;
      }
    }

    // The chick steps need a chick worth showing; without one the segment goes to the menu.
    const bool noChick =
        (step == Step::ChooseChicken && !ModelHelper::ShowChickenDot()) ||
        (step == Step::UnlockChicken && ModelHelper::HasChickenCanUnLock() == -1) ||
        (step == Step::LvUpChicken && ((mCurChickId == -1 && ModelHelper::HasChickenCanLvUp() == -1) ||
                                       (mCurChickId != -1 && !ModelHelper::CheckChickenCanLvUp(mCurChickId)))) ||
        (step == Step::ChooseChicken2 && ModelHelper::HasChickenCanLvUp() == -1);
    // The jump marks step 8 as finished, so step 9 comes next; a handler that the lookup has just
    // attached is removed at the top of the next turn.
    if (noChick) {
      jump(static_cast<int>(Step::LvUpChicken2));
      continue;
    }

    co_await engine::WaitUntil([] {
      const MainClient* client = MainClient::Ins();
      return !client || !client->WaitReconnect;
    });
    // Read after the waits, so a failure signalled during one of them ends the guide. A step
    // reached by a jump ignores it.
    if (mWaitResult == 2 && mNeedWait) {
      EndGuide();
      co_return;
    }
    mGuideWindow = guide::ShowOverlay(std::move(data));
    co_return;
  }
}

void GuideMgr::BtnCallBack(ui::EventContext& context) {
  // Taken off first, so a second click on the same control cannot finish the following step as
  // well.
  Pressed().DetachFrom(context.sender);
  // The step on screen is mCurIndex + 1. With 7 saved and a replay from 2, steps 3 to 7 go
  // unreported; step 8 finishes with mCurIndex 7 and is reported.
  Chain().Run(ToNextAsync(mCurIndex >= lobby::User().guideIndex));
}

void GuideMgr::OnClickCallBack() {
  // A step can be on screen while its signal is still due, such as step 13 after a jump; taps then
  // have no effect until mWaitResult changes.
  if (mWaitResult == 0) return;
  RemoveTap();
  Chain().Run(ToNextAsync(mCurIndex >= lobby::User().guideIndex));
}

void GuideMgr::WaitScrollEnd() {
  if (ui::List* pageView = lobby::PageView()) pageView->onScrollEnd().Remove(Guide().scrollKey);
  mWaitResult = 1;
}

void GuideMgr::WaitNetMsg(NetMsgEvent& e) {
  if (e.state == 3) {
    // The signal counts only while the step after mCurIndex is one that it completes, for instance
    // step 29 with mCurIndex 28; at other times it is dropped.
    if (In(kSignalledAfter, mCurIndex)) Chain().Run(ToNextAsync(true));
    return;
  }
  // A 1 or 2 releases a waiting routine; the target is kept for steps that find no control of
  // their own.
  mWaitResult = e.state;
  mTarget = e.target;
}

ui::NodePtr GuideMgr::GetComponentByIndex(TGuideStep step) {
  const ui::Component* chicks = Page("UIFormChooseChicken");
  const ui::Component* shop = Page("UIFormShop");
  const ui::Component* talent = Page("UIFormTalent");
  ui::NodePtr control;
  switch (step) {
    case Step::ForceBattle:
    // Steps 1 and 2 only point at the button: no BtnCallBack is put on it, so a press does not
    // finish the step here.
    case Step::Battle2: control = Child(Menu(), "BattleBtn"); break;
    case Step::ChooseRoleBtn: control = Press(guide::Tab(2)); break;
    case Step::ChooseChicken:
    case Step::ChooseChicken2: control = ChickRow(step); break;
    case Step::UnlockChicken: control = Press(Child(chicks, "UnLockBtn")); break;
    case Step::LvUpChicken:
    case Step::LvUpChicken2: control = Press(Child(chicks, "LvUpBtn")); break;
    case Step::MainBtn:
    case Step::BackMain2: control = Press(guide::Tab(3)); break;
    case Step::ShopBtn:
    case Step::ShopBtn2: control = Press(guide::Tab(1)); break;
    case Step::OpenSuperPack: control = Press(Child(shop, "ChickenItem.Btn")); break;
    case Step::ReceiveFreeGem: control = Press(Child(shop, "n22.n15")); break;
    case Step::OpenPack: control = Press(Child(shop, "SuperEquipmentItem.Btn")); break;
    case Step::EquipmentBtn: control = Press(guide::Tab(4)); break;
    case Step::ChooseEquipment: {
      const auto row =
          std::dynamic_pointer_cast<ui::Component>(FirstRow(Child(Page("UIFormChooseCaptain"), "main.List1")));
      // The whole row takes the press, while the overlay points at its child n0.
      Press(row);
      control = row ? row->GetChild("n0") : nullptr;
      break;
    }
    case Step::TalentBtn: control = Press(guide::Tab(5)); break;
    case Step::TalentLvUp:
    case Step::TalentLvUp2: control = Press(Child(talent, "Btn")); break;
    case Step::QuestBtn: control = Press(Child(Menu(), "BtnsPanel.QuestBtn")); break;
    case Step::WorkingBtn: control = Press(Child(Menu(), "BtnsPanel.WorkBtn")); break;
    case Step::BeginWorking:
    case Step::BeginWorking2: control = Press(UiNeighbours::workingBtn(true)); break;
    // No press handler: a page signal 3 finishes this step.
    case Step::WaitWorking: control = UiNeighbours::workingProgress(); break;
    case Step::GetWorkingReward: control = Press(UiNeighbours::workingBtn(false)); break;
    case Step::ActiveBtn: control = Press(Child(Menu(), "BtnsPanel.ActiveBtn")); break;
    case Step::BeginActive:
      ModelHelper::ActiveBattleByGuide = true;
      control = Press(UiNeighbours::activeStartBtn());
      break;
    case Step::ShopGuideEnd:
    case Step::TalentLvUpSuccess:
    case Step::WaitQuestAnim:
      ui::Stage::Instance().onClick().Add(TapKey(), [] { OnClickCallBack(); });
      break;
    default: break;
  }
  if (!control && HasControl(step) && step != Step::None) {
    engine::Log::Warning("GuideMgr: step " + std::to_string(static_cast<int>(step)) + " finds no control to point at");
  }
  return control;
}

void GuideMgr::ResetForTesting() {
  // Routine and handlers go first, as they could still write the fields below; the window is only
  // forgotten, not hidden.
  Chain().Stop();
  Detach();
  mGuideWindow = nullptr;
  mWaitResult = 0;
  mCurIndex = 0;
  mJumpToLvUp = false;
  mNeedWait = false;
  mNeedJump = false;
  mCurChickId = -1;
  mTarget.reset();
}

}  // namespace XGame
