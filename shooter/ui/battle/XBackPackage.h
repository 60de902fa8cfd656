#pragma once
// The viewer's card strip and bag on the battle HUD (child "n27"): four card slots (slot 0 the
// free card with its 10-second cool-down, slots 1 and 2 shop cards, slot 3 item 3001) and the
// list of owned cards. A card goes out by a double tap on the selected slot, its send button,
// or a drag up into the battle area; the first send of a local day asks first, the last wave
// refuses. The answers come back through the HUD manager (the live room's IHudHook). The card
// model (XBackPackageModel) holds the slot ids, the selection and the card being sent.
// Main thread only.
//
//   m_backPackage = std::make_unique<XBackPackage>(hudComponent);
//   m_backPackage->SendFourCardOk(index);   // the live room's outcome for slot `index`

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Component.h"
#include "engine/ui/List.h"
#include "engine/ui/Transition.h"
#include "engine/ui/Widgets.h"

namespace XGame {

class XBackPackage;

// One card slot.
class XBackPackageItem {
 public:
  // The name and description lines are centred up to this width and scroll beyond it.
  static constexpr float kNameWidth = 154;
  static constexpr float kScrollSpeed = 60;  // UI units per second
  // A drag released above this y (in HUD coordinates) sends the card.
  static constexpr float kSendLine = 575;
  static constexpr float kCoolDownSeconds = 10;

  XBackPackageItem(XBackPackage& owner, engine::ui::Ptr<engine::ui::Component> com, std::int32_t index);
  ~XBackPackageItem();
  XBackPackageItem(const XBackPackageItem&) = delete;
  XBackPackageItem& operator=(const XBackPackageItem&) = delete;

  void InitUI(engine::ui::Ptr<engine::ui::Component> com, std::int32_t index);
  void SendOk();
  void SendFaild();
  void SendFreeCardFaild();
  void CountDownTime();
  void UpdateSelectState();
  void ResetPoint();
  void OnSendClick();
  void OnSelectClick();
  void SendCard(std::int32_t costType, std::int32_t itemId);
  void CardNameAnim(engine::ui::TextField* field);
  // 1 for a count card, 2 for a price card (and for a slot without a shop entry).
  std::int32_t GetCardType() const;
  // Touches and dragging as the drag state and the cool-down allow; `keepDrag` leaves the
  // slot's own dragging alone (the slot being dragged).
  void ApplyTouch(bool keepDrag = false);

  std::int32_t m_index = 0;
  engine::ui::Ptr<engine::ui::Component> m_Com;
  std::int32_t m_itemId = 0;
  engine::ui::Transition* m_selectAnim = nullptr;
  engine::TweenPtr m_tween;
  glm::vec3 m_startPos{0, 0, 0};
  bool CoolingDown() const { return m_coolDown != nullptr; }

 private:
  void OnTap(engine::ui::EventContext& context);
  void Send();
  void GoBack();  // SendItemId and SelectIndex of this slot, then SendFaild
  void RenderPaid();
  engine::Routine FinishAfterFrames();
  engine::ui::Node* TapTarget() const;

  XBackPackage& m_owner;
  bool m_usable = false;  // the card has its rows and may be sent
  engine::TweenPtr m_coolDown;
  std::vector<engine::RoutineHandle> m_routines;
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

class XBackPackage {
 public:
  explicit XBackPackage(engine::ui::Component* hud);
  ~XBackPackage();
  XBackPackage(const XBackPackage&) = delete;
  XBackPackage& operator=(const XBackPackage&) = delete;

  // The HUD's forwards.
  void RefreshList2();
  void RefreshCardState(std::int32_t index);
  void SendFourCardOk(std::int32_t index);
  void SendFourCardFaild(std::int32_t index);
  void SendFreeFaild(std::int32_t index);
  void ResetFourPoint();
  void FreeCardRespon();

  void RefreshItemUI(int index, engine::ui::Node* entry);
  void OnClickItem(int index, engine::ui::Component* entry);
  void OnSendClick(std::int32_t itemId);
  void SendCard(std::int32_t costType, std::int32_t itemId);
  static std::int32_t GetBackNumberById(std::int32_t itemId);
  // The battle is on its last wave: a card sent now would come too late.
  static bool LastWave();
  // The card's name in its colour and stroke, once the card model exists (the wait ends
  // with the field); the item's row is looked up without the store's error line (a missing
  // row logs one line and empties the field). The handle of the routine that sets it.
  static engine::RoutineHandle UpdateNameColor(engine::ui::Ptr<engine::ui::TextField> field, std::int32_t itemId);
  // Runs `send` at once when a card already went out today, else stores today and asks;
  // `cancel` runs when the viewer declines.
  static void ConfirmDaily(std::function<void()> send, std::function<void()> cancel);

  XBackPackageItem* Slot(std::size_t index) { return index < m_fourItems.size() ? m_fourItems[index].get() : nullptr; }
  // Touches and dragging of every slot but `dragged` follow the drag state.
  void ApplyTouch(const XBackPackageItem* dragged);

  engine::ui::Ptr<engine::ui::Component> m_backPackageComp;
  engine::ui::Ptr<engine::ui::List> m_list2;
  engine::ui::Controller* m_emptyCtr = nullptr;
  engine::ui::Ptr<engine::ui::Node> m_closeBtn;
  bool m_isBag = false;
  std::int32_t m_selectIndex = -1;
  std::vector<std::unique_ptr<XBackPackageItem>> m_fourItems;
  std::vector<engine::ui::Transition*> m_fourAnims;
  std::vector<std::int32_t> m_itemsData;

 private:
  void CloseBag(bool refresh);
  bool ValidSlot(std::int32_t index) const;
  std::weak_ptr<engine::ui::Node> m_bagBtn;  // the HUD's "n24"
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace XGame
