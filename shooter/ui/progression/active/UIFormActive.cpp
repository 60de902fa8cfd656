/*
 * Runs the activity page: it builds the list from the player's records and config rows, then
 * drives the entries once per frame while shown. OnShow hooks the frame step and the bus, and
 * Detach undoes both on hiding, on destruction and on the event that hides the page. OnUpdate
 * starts a refresh when an entry is due, and the refresh rebuilds the list through RefreshList
 * whether or not it was answered. The flags mRefreshing and mRefreshStopped and the set mRefreshed
 * keep the frame step from asking again and again.
 */
#include "shooter/ui/progression/active/UIFormActive.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Package.h"
#include "engine/ui/Root.h"
#include "engine/ui/ScrollPane.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/Events.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/MainContainer.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UiNeighbours.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
constexpr const char* kPage = "UIFormActive";
}  // namespace

// The frame step and the subscriptions hold a bare this, so they have to end with the page even
// when OnHide never ran.
UIFormActive::~UIFormActive() { Detach(); }

void UIFormActive::OnInit() {
  ui::Component* page = mCom.get();
  if (auto back = page->GetChild("ReturnBtn")) back->onClick().Set([this] { DoHide(); });
  mList = page->GetChild<ui::List>("List");
  if (!mList) engine::Log::Error(std::string(kPage) + ": no List in ActiveUI");
  RefreshList();
}

void UIFormActive::RefreshList() {
  mItems.clear();
  if (!mList) return;
  mList->RemoveChildrenToPool();
  std::vector<std::int32_t> ids;
  for (const auto& [id, record] : GameData::AllActiveInfo()) ids.push_back(record.Id);
  std::sort(ids.begin(), ids.end());
  if (ids.empty()) engine::Log::Warning(std::string(kPage) + ": no activities; the list is empty");
  std::shared_ptr<const Config::active> table;
  try {
    table = CfgMgr::GetTable<Config::active>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  const UserDataModel* user = ModelHelper::GetUserData();
  const std::int32_t level = user ? user->curLevelIndex : 0;
  for (const std::int32_t id : ids) {
    const auto row = table ? CfgMgr::GetRecordById(table, id) : nullptr;
    // Stops, not skips: the ids are sorted and the list ends at the first one not open yet. At
    // level 5, unlock chapters 3, 5 and 2 show only the first, since 5 is not below 5.
    if (!row || row->unlock_chapter() >= level) break;
    auto item = std::dynamic_pointer_cast<ActiveItem>(mList->AddItemFromPool());
    if (!item) {
      engine::Log::Error(std::string(kPage) + ": the List item is not an ActiveItem");
      return;
    }
    mItems.push_back(item);
    item->InitInfo(id);
    const auto it = GameData::AllActiveInfo().find(id);
    // Started on its own and not waited for. The routine does not read the answer or set
    // IsUnLocked, so a later rebuild asks again while the record still says locked.
    if (it != GameData::AllActiveInfo().end() && !it->second.IsUnLocked) engine::StartRoutine(DoUnLockAsync(id));
  }
}

engine::Routine UIFormActive::DoUnLockAsync(std::int32_t id) {
  MainClient* client = MainClient::Ins();
  if (!client) {
    engine::Log::Warning(std::string(kPage) + ": no main client; activity " + std::to_string(id) + " is not unlocked");
    co_return;
  }
  auto ask = client->IUnlockActive(id);
  co_await ask;
}

void UIFormActive::OnShow() {
  UIHelper::ShowFullWindow(false);
  mRefreshStopped = false;
  mRefreshed.clear();
  // The pair of this and kPage is the key Detach removes by; both places must use the same one.
  ui::Stage::Instance().onUpdate().Add({this, kPage}, [this] { OnUpdate(); });
  auto& bus = MainContainer::Instance().Bus();
  mShown.clear();
  mShown.push_back(bus.Subscribe<HidePageAndBottomEvent>([this](HidePageAndBottomEvent&) {
    if (mCom) mCom->SetVisible(false);
    Detach();
  }));
  mShown.push_back(bus.Subscribe<ShowGuideEvent>([this](ShowGuideEvent& e) {
    if (ui::ScrollPane* pane = mList ? mList->scrollPane() : nullptr) pane->SetTouchEffect(!e.isShow);
  }));
}

void UIFormActive::OnHide() {
  UIHelper::HideFullWindow(false);
  Detach();
}

void UIFormActive::OnDestroy() { Detach(); }

void UIFormActive::Detach() {
  ui::Stage::Instance().onUpdate().Remove({this, kPage});
  for (auto& c : mShown) c.Disconnect();
  mShown.clear();
}

void UIFormActive::OnUpdate() {
  // Goes over a copy: a refresh started in the loop ends in RefreshList, which clears mItems and
  // would invalidate a loop over the member.
  const std::vector<std::shared_ptr<ActiveItem>> items = mItems;
  for (const auto& item : items) {
    if (!item || item->isDisposed()) continue;
    // A due entry ends the step even while a refresh is running or stopped. With the second of
    // three entries due, the first keeps counting down and the other two stand still. Once its id
    // is in mRefreshed, it is updated like the rest.
    if (item->NeedRefresh() && !mRefreshed.count(item->mId)) {
      if (!mRefreshing && !mRefreshStopped) engine::StartRoutine(RefeshAsync(mAlive, this, item->mId));
      return;
    }
    item->UpdateCountdown();
  }
}

engine::Routine UIFormActive::RefeshAsync(std::weak_ptr<bool> alive, UIFormActive* page, std::int32_t due) {
  page->mRefreshing = true;
  UIHelper::Lock(true);
  bool answered = false;
  if (MainClient* client = MainClient::Ins()) {
    auto ask = client->IAllActiveInfos();
    answered = (co_await ask).answered;
  } else {
    engine::Log::Warning(std::string(kPage) + ": no main client; the activities are not refreshed");
  }
  // The page may be destroyed during the wait. The page holds the owning pointer mAlive, so its
  // expiry tells this, and the raw page pointer must not be touched before the check. UnLock stays
  // outside it, since the lock has to be released either way.
  if (!alive.expired()) {
    page->mRefreshing = false;
    if (!answered) {
      engine::Log::Warning(std::string(kPage) + ": the activities' refresh got no answer; it is not tried again while shown");
      page->mRefreshStopped = true;
    } else {
      page->mRefreshed.insert(due);
    }
    page->RefreshList();
  }
  UIHelper::UnLock();
}

ui::NodePtr UIFormActive::GetStartBtn() const {
  if (mItems.empty() || !mItems.front()) return nullptr;
  return mItems.front()->GetChild("Btn");
}

// --- The rules window

void Active1RulesWindow::OnInit() {
  ui::Component* content = SetFullScreenModalContent("Common", "Active1RulesWindow");
  if (!content) return;
  UIHelper::SetText(content, "n7", LanguagesTool::GetString("active_help_text1"));
  if (auto close = content->GetChild("n3")) close->onClick().Set([this] { Hide(); });
}

void Active1RulesWindow::OnHide() { engine::Time::SetTimeScale(1.0); }

// --- Binding

void BindActiveScreens() {
  ui::ObjectFactory::SetExtension<ActiveItem>("ui://Active/ActiveItem");
  auto pages = UiNeighbours::addPage.call();
  UiNeighbours::addPage.Bind([pages](const std::string& page, const std::string& package, const std::string& component,
                                     ui::Component* parent) -> UIFormBase* {
    if (page != kPage) return pages ? pages(page, package, component, parent) : nullptr;
    if (!ui::Package::GetByName(package)) {
      engine::Log::Warning("lobby: the UI package " + package + " is not loaded; " + page + " is not opened");
      return nullptr;
    }
    return UIFormMgr::Instance().AddUIForm<UIFormActive>(package, component, parent, false);
  });
  UiNeighbours::activeStartBtn.Bind([]() -> ui::NodePtr {
    // Looked up on each call, as a new opening may have replaced the page.
    const UIFormActive* page = UIFormMgr::Instance().GetUIForm<UIFormActive>();
    return page ? page->GetStartBtn() : nullptr;
  });
  UiNeighbours::openActive1RulesWindow.Bind([] { UIHelper::ShowWindow<Active1RulesWindow>(); });
}

}  // namespace XGame
