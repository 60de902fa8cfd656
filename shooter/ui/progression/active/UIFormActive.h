#pragma once
// The activity page ("Active"/"ActiveUI", over the lobby): the player's activities in the
// order of their ids, up to the first whose `active` row is missing or whose unlock chapter
// the player has not passed; a listed activity still locked on the server is unlocked as the
// page is built. While shown, the page's per-frame step runs the entries' countdowns up to
// the first whose refresh time has come, which refreshes every activity from the main
// server (one refresh at a time; one that got no answer is not tried again until the page
// is shown again, and an answered refresh is not asked again for the entry that called for
// it until then: an answer whose refresh time is 0 or already past would make the entry due
// at once, every frame). The guide finds the first entry's start button through GetStartBtn.
// Every opening builds a new page, which replaces the earlier one. Main thread only.
//
// Active1RulesWindow ("Common"/"Active1RulesWindow", full screen and modal): the rules text;
// hiding it sets the time scale back to 1 (the battle opens it with the game stopped).
//
//   auto* page = UIFormMgr::Instance().AddUIForm<XGame::UIFormActive>("Active", "ActiveUI", parent, false);
//   page->DoShow();

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/List.h"
#include "shooter/ui/framework/UIFormBase.h"
#include "shooter/ui/framework/WindowBase.h"
#include "shooter/ui/progression/active/ActiveItem.h"

namespace XGame {

class UIFormActive : public UIFormBase {
 public:
  ~UIFormActive() override;

  void RefreshList();
  // "Btn" of the first entry; none without entries.
  engine::ui::NodePtr GetStartBtn() const;
  // The per-frame step while shown.
  void OnUpdate();

  std::shared_ptr<engine::ui::List> mList;
  std::vector<std::shared_ptr<ActiveItem>> mItems;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;
  void OnDestroy() override;

 private:
  static engine::Routine DoUnLockAsync(std::int32_t id);
  static engine::Routine RefeshAsync(std::weak_ptr<bool> alive, UIFormActive* page, std::int32_t due);
  // The per-frame step and the shown-time subscriptions end.
  void Detach();

  std::vector<engine::Connection> mShown;
  bool mRefreshing = false;
  // A refresh got no answer: none again until the page is shown again.
  bool mRefreshStopped = false;
  // The activities whose due refresh was answered since the page was shown.
  std::set<std::int32_t> mRefreshed;
  std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

class Active1RulesWindow : public WindowBase {
 protected:
  void OnInit() override;
  void OnHide() override;
};

// The activity page by class name through UiNeighbours::addPage, its guide hook, the rules
// window and the entries bound by class; other pages go to the binding made before.
void BindActiveScreens();

}  // namespace XGame
