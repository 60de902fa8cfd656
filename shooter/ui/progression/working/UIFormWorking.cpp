/*
 * Builds the page's list of jobs from the player's working records and keeps it moving while the
 * page is shown. The list is made once, in OnInit, and ends with the first job the player's level
 * has not passed; jobs already passed but still locked are requested from the main client. OnShow
 * hooks a per-frame step and two event handlers, and Detach undoes this on hide, on destruction
 * and when the page is told to disappear. Between these, a change event for one job makes just
 * that job's item check its state again.
 */
#include "shooter/ui/progression/working/UIFormWorking.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
constexpr const char* kPage = "UIFormWorking";
}  // namespace

// The stage and bus handlers capture `this`, so they must be gone before the object is. Detach can
// run repeatedly, which lets hide, destroy and the destructor all call it.
UIFormWorking::~UIFormWorking() { Detach(); }

void UIFormWorking::OnInit() {
  ui::Component* page = mCom.get();
  if (auto back = page->GetChild("ReturnBtn")) back->onClick().Set([this] { DoHide(); });
  mList = page->GetChild<ui::List>("List");
  if (!mList) {
    engine::Log::Error(std::string(kPage) + ": no List in WorkingUI");
    return;
  }
  std::vector<ExWorkingInfo> records;
  for (const auto& [id, record] : GameData::AllWorkingInfo()) records.push_back(record);
  // The early break in the loop below depends on this order: it expects the unlock chapters not to
  // fall as the ids rise.
  std::sort(records.begin(), records.end(), [](const ExWorkingInfo& a, const ExWorkingInfo& b) { return a.Id < b.Id; });

  std::shared_ptr<const Config::working> table;
  try {
    table = CfgMgr::GetTable<Config::working>();
  } catch (const std::exception& e) {
    // The table stays null, so each record below is logged and left out and the page shows an
    // empty list.
    engine::Log::Error(e.what());
  }
  const UserDataModel* user = ModelHelper::GetUserData();
  // Without player data the level counts as 0.
  const std::int32_t level = user ? user->curLevelIndex : 0;
  for (const ExWorkingInfo& record : records) {
    const std::int32_t id = record.Id;
    const auto row = table ? CfgMgr::GetRecordById(table, id) : nullptr;
    if (!row) {
      engine::Log::Error(std::string(kPage) + ": job " + std::to_string(id) + " has no working row; it is left out");
      continue;
    }
    auto item = std::dynamic_pointer_cast<WorkingItem>(mList->AddItemFromPool());
    if (!item) {
      engine::Log::Error(std::string(kPage) + ": the List item is not a WorkingItem");
      return;
    }
    item->InitInfo(id);
    mItems.push_back(item);
    mItemDic[id] = item;
    if (row->unlock_chapter() < level && !record.IsUnLocked) engine::StartRoutine(DoUnLockAsync(id));
    // The first job not yet passed is still added, then the list ends. At level 5, unlock chapters
    // 2, 4, 5 and 8 give three items: 2 and 4 are requested if still locked, 5 is shown without a
    // request, and 8 gets no item.
    if (row->unlock_chapter() >= level) break;
  }
  AddRegister(MainContainer::Instance().Bus().Subscribe<WorkingInfoChangeEvent>([this](WorkingInfoChangeEvent& e) {
    const auto it = mItemDic.find(e.id);
    if (it != mItemDic.end() && it->second) it->second->CheckState();
  }));
}

// Nothing of the page is used after the wait, and the answer is not read here; an item follows
// through WorkingInfoChangeEvent.
engine::Routine UIFormWorking::DoUnLockAsync(std::int32_t id) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; job " + std::to_string(id) + " is not unlocked");
    co_return;
  }
  auto ask = client->IUnlockWorking(id);
  co_await ask;
}

void UIFormWorking::OnShow() {
  UIHelper::ShowFullWindow(false);
  engine::Log::Info("UIFormWorking OnShow");
  // Detach removes the step by the same pair of `this` and kPage, so the two keys must stay equal.
  ui::Stage::Instance().onUpdate().Add({this, kPage}, [this] { OnUpdate(); });
  for (const auto& item : mItems) {
    if (item && item->page() == WorkingItem::kWorking && !item->animPlaying()) item->PlayAnim();
  }
  auto& bus = MainContainer::Instance().Bus();
  // Dropping the old registration first keeps a repeated OnShow from leaving two handlers behind.
  mGuideRegistration.Disconnect();
  mGuideRegistration = bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    if (ui::ScrollPane* pane = mList ? mList->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
  });
  mHideRegistration.Disconnect();
  mHideRegistration = bus.Subscribe<HidePageAndBottomEvent>([this](HidePageAndBottomEvent&) {
    if (mCom) mCom->SetVisible(false);
    Detach();
  });
}

void UIFormWorking::OnHide() {
  Detach();
  UIHelper::HideFullWindow(false);
  engine::Log::Info("UIFormWorking OnHide");
}

void UIFormWorking::OnDestroy() { Detach(); }

void UIFormWorking::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kPage});
  mGuideRegistration.Disconnect();
  mHideRegistration.Disconnect();
  for (const auto& item : mItems) {
    if (item) item->StopAnim();
  }
}

void UIFormWorking::OnUpdate() {
  // A step may publish events whose handlers change the items; walk a copy.
  const std::vector<std::shared_ptr<WorkingItem>> items = mItems;
  for (const auto& item : items) {
    // An earlier item's step may have disposed of this one during the same walk; the copy keeps
    // the object alive but not usable.
    if (item && !item->isDisposed() && item->page() == WorkingItem::kWorking) item->ChangeProgess();
  }
}

ui::NodePtr UIFormWorking::GetWorkingBtn(bool begin) const {
  // The first item is the job with the lowest id that was built; the result is null while there is
  // none.
  if (mItems.empty() || !mItems.front()) return nullptr;
  return mItems.front()->GetChild(begin ? "BeginBtn" : "ReceiveBtn");
}

ui::NodePtr UIFormWorking::GetWorkingProgress() const {
  if (mItems.empty() || !mItems.front()) return nullptr;
  return mItems.front()->GetChild("n7");
}

}  // namespace XGame
