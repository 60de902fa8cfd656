#pragma once
// The viewer's four card slots behind the battle HUD: slot 0 the free card (item 0), slots 1
// and 2 cards drawn from the room's shop, slot 3 always item 3001; the selected slot, the
// slots' fly animations and start points, the card being sent, the name colours by grade and
// gift kind, the once-a-day rule prompt, and the use-items outcome on the HUD. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "shooter/live/model/XBuffModel.h"

namespace XGame {

class XBackPackageModel {
 public:
  static constexpr std::int32_t kFreeCard = 0;
  static constexpr std::int32_t kLastSlotCard = 3001;
  static constexpr const char* kLastTimeKey = "KorvantLastTime";

  XBackPackageModel() = default;
  ~XBackPackageModel();
  XBackPackageModel(const XBackPackageModel&) = delete;
  XBackPackageModel& operator=(const XBackPackageModel&) = delete;

  static XBackPackageModel* Ins();

  std::vector<std::int32_t> m_itemIds;
  std::int32_t m_selectIndex = -1;
  // Each slot's fly animation, given by the HUD.
  std::vector<std::function<void()>> m_fourAnims;
  std::vector<glm::vec3> StartPoint;
  std::int32_t SendItemId = 0;
  bool StartTouch = false;

  void Init();
  void Update() {}

  const std::vector<std::int32_t>& GetFourItemIds();
  void InitItemIds();
  // A shop card with `show` 1 that lies in no slot, drawn uniformly; none when there is none.
  std::optional<std::int32_t> RandomDiamondCard();
  void RefreshItemId();
  void RefreshSelectAnim();
  void PlayStarFlyAnim();
  void SetItemsFlyAnim(std::vector<std::function<void()>> anims) { m_fourAnims = std::move(anims); }
  // The item's grade: 0 monster, 1 mini boss, 2 boss, 3 gift; -1 without a row.
  static std::int32_t GetItemQuality(std::int32_t itemId);
  static EBuffType GetBuffType(std::int32_t itemId);
  // The name's colour by grade and gift kind ("#95eef4" for a monster, ...).
  static std::string NameColour(std::int32_t itemId);
  // "[color=<colour>]<name>[/color]"; "" without a row.
  static std::string GetDescStr(std::int32_t itemId);
  // True when a card was already sent today (local date); the first call of a day stores it.
  static bool IsSameDay();
  void CostDiamondAgain();
  void SendFourCardOk();
  void SendFourCardFaild();
  std::int32_t SelectIndex() const { return m_selectIndex; }
  void SelectIndex(std::int32_t index) { m_selectIndex = index; }

 private:
  bool SlotSelected() const { return m_selectIndex >= 0 && m_selectIndex <= 3; }
  void Draw(std::size_t slot);
};

}  // namespace XGame
