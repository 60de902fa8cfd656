#pragma once
// The live-room battle's gift head list: one entry of list "n0" in the HUD's "n28" per gift in
// force (XBuffModel's head list) with the gift's icon, the sender's name and avatar and a bar
// that empties with the gift's seconds left. The list is built again when the number of gifts
// changes and otherwise refreshed in place every frame; names and avatars that arrive late
// are filled in without a rebuild.
//
//   XBuffHeadUI heads(hud);
//   heads.UpdateBuffTime();   // every battle frame
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Component.h"
#include "engine/ui/List.h"
#include "shooter/live/model/XBuffModel.h"

namespace XGame {

class XBuffHeadUI {
 public:
  // Sides of a sender's avatar in the list.
  static constexpr int kAvatarSize = 65;
  // The bar's fill per second left (full at 30 seconds).
  static constexpr float kFillPerSecond = 0.033333335f;

  explicit XBuffHeadUI(engine::ui::Component* com);
  // The list stops calling back into this object.
  ~XBuffHeadUI();
  XBuffHeadUI(const XBuffHeadUI&) = delete;
  XBuffHeadUI& operator=(const XBuffHeadUI&) = delete;

  void RefreshList(std::int32_t count);
  void RenderListItem(std::int32_t index, engine::ui::Node* item);
  void UpdateBuffTime();

  // The icon address of a gift type ("" for none).
  static std::string IconUrl(EBuffType type);

  std::int32_t BuffCount() const { return buffCount; }
  engine::ui::List* List() const { return m_list.get(); }

 private:
  engine::ui::Ptr<engine::ui::List> m_list;
  std::map<EBuffType, std::weak_ptr<engine::ui::Component>> m_sliders;
  std::vector<std::shared_ptr<BuffHeadData>> m_listData;
  std::int32_t buffCount = 3;
};

}  // namespace XGame
