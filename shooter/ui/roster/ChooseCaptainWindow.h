#pragma once
// The captain list window ("ChooseRole"/"ChooseCaptainWindow"): one item of "main"/"List"
// per captain of the player (in the roster's order) and an extra last item showing only its
// "c1" page. An item shows the captain's model, name, skill, hit points and level, and offers
// the gem purchase of a locked captain ("GemBtn"), its unlock by ads ("AdBtn"), making an
// owned captain the current one ("EquipBtn") and its level-up window ("LvUpBtn"). Each
// request runs under the input lock against the main server; a purchase answer that never
// arrived changes nothing, not even the gems. While shown the list redraws on
// CaptainChangeEvent and takes no drags while a guide shows; showing and hiding drive the
// captain-change guide (NetMsgEvent). Models are made once per captain id and kept for the
// life of the window. Shown and hidden without tweens. Main thread only.
//
//   UIHelper::ShowWindow<ChooseCaptainWindow>();

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Widgets.h"
#include "shooter/messages/msg.pb.h"
#include "shooter/ui/framework/WindowBase.h"

namespace engine::ui {
class List;
}

namespace XGame {

class ChooseCaptainWindow : public WindowBase {
 public:
  std::vector<Msg::Leader> mList;
  std::map<std::int32_t, std::shared_ptr<engine::ui::ObjectWrapper>> mWrappers;
  std::shared_ptr<engine::ui::List> mListView;

  // mList from the roster, and every item drawn again.
  void RefreshList();
  // The position of captain `id` in mList; 0 when it is not there.
  int GetIndexById(std::int32_t id) const;

  engine::Routine BuyCaptainAsync(std::int32_t id, std::int32_t price);
  engine::Routine WatchAdAsync(std::int32_t id);
  engine::Routine EquipAsync(std::int32_t id);

 protected:
  void OnInit() override;
  void OnShown() override;
  void OnHide() override;
  void DoShowAnimation() override;
  void DoHideAnimation() override;

 private:
  void RenderListItem(int index, engine::ui::Node* item);

  engine::Connection mCaptainChange, mGuideShow;
};

}  // namespace XGame
