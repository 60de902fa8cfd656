#pragma once
// The live room's rank page at the end of a battle ("Battle"/"BattleRankUI"), made through
// UIFormMgr::AddUIForm under the UI root and shown with DoShow: the gift, bullet-comment and
// damage rankings of the last result on three tabs, each entry with its place, avatar, name,
// value and a follow button for players who are not yet the user's friends. Every 0.2 s while
// shown it fills in names and avatars that have arrived since. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Component.h"
#include "shooter/live/records/SharedRecords.h"
#include "shooter/ui/framework/UIFormBase.h"

namespace engine::ui {
class Controller;
class List;
class Node;
class TextField;
class Transition;
}  // namespace engine::ui

namespace XGame {

class XRankPanel : public UIFormBase {
 public:
  static constexpr float kRefreshInterval = 0.2f;
  static constexpr int kAvatarSize = 70;
  ~XRankPanel() override;

  void RefreshList1();
  void RefreshList2();
  void RefreshList3();
  void RenderItemUI(int kind, std::int32_t id, std::int32_t rank, const std::string& avatar, const std::string& openid,
                    std::int32_t value, engine::ui::Component* item);
  void OnUpdate();
  void SetUserName(std::int32_t id, engine::ui::TextField* field);

  engine::ui::Controller* m_tapControl = nullptr;
  std::map<std::int32_t, engine::ui::Ptr<engine::ui::Component>> m_totalItems;
  bool m_isAnchor = false;
  engine::ui::Ptr<engine::ui::List> m_list1, m_list2, m_list3;
  engine::ui::Ptr<engine::ui::Component> m_tips;
  engine::ui::Transition* m_tipsAnim = nullptr;
  engine::ui::Controller* m_emptyCtr = nullptr;
  int m_curTap = 0;
  float m_deltaTime = 0;

 protected:
  void OnInit() override;
  void OnShow() override;
  void OnHide() override;

 private:
  void RenderListItem(int kind, int index, engine::ui::Node* item);
  void RefreshList(int kind);
  void ShowFollowed();
  // Gone with the page: a host answer after that changes nothing.
  std::shared_ptr<bool> alivePage_ = std::make_shared<bool>(true);
};

// The ranking of a kind (1 gifts, 2 bullet comments, 3 damage) in the live-room game model;
// none without one.
const std::vector<XServerData::Rank>* Ranking(int kind);

}  // namespace XGame
