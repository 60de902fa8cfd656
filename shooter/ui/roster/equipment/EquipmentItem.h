#pragma once
// How the roster's equipment screens draw a piece: the two item components of the
// "ChooseRole" package (bound to their classes by BindEquipmentItems), the quality look they
// share with the other equipment lists, the attribute lines of a piece and the display record.
//
//   item->Init(GameData::AllEquipment()[id], [id] { UIHelper::ShowWindow<EquipmentLvupWindow>(ExLong(id)); });
//
// A quality is drawn as: the badge EquipmentQIcon(GetShowEquipmentQLv(q)), visible only for
// q 7; the background CardBgS (CardBg on the larger cards) of GetEquipmentQ(q); the border in
// GetEquipmentColorByQ(q). A quality outside 1 to 7 is logged and drawn as the helpers give
// it. A click plays the button sound and runs the click action; without one it does nothing.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Widgets.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/messages/msg.pb.h"

namespace engine::ui {
class List;
}

namespace XGame {

// The badge, background and border of quality q on the children named; `large` takes the
// large card background.
void ShowEquipmentQuality(const engine::ui::Component* com, std::int32_t q, const char* badge, const char* background,
                          const char* border, bool large = false);

// The attribute lines of a piece: the list emptied, then one item for the `main_id` and one
// for the `sub_id` row of its `equipment` row (each above 0), "title" the row's title text,
// "num" its `ui_des_value` pattern with the value at the piece's quality and level. With
// `withStep`, below the quality's maximum level "add" is "+" and the pattern applied to the
// next level's gain and the item's "state" is 1 when `can`, else 0; at the maximum "state" is
// 2 and "add" is left alone. A piece without a row, or a row id without an attribute row,
// adds nothing for it (logged).
void FillEquipmentAttrs(engine::ui::List* list, const ExEquipment& piece, bool withStep, bool can);

// The part type of a piece (its `equipment` row's), 0 without a row (logged by the store).
std::int32_t EquipmentPartType(const ExEquipment& piece);

class EquipmentItem : public engine::ui::Button {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  void Init(const ExEquipment& piece, std::function<void()> onClick = {});
  void ShowDot(bool show);
  void ShowLv(bool show);

  engine::ui::Controller* mLvMax = nullptr;
  engine::ui::Controller* mShowDot = nullptr;
  engine::ui::Controller* mShowType = nullptr;
  std::function<void()> mOnClick;

 protected:
  // The children common to both items; `border` is the border image's name.
  void Draw(const ExEquipment& piece, const char* border);
  void OnClick();
};

class EquipmentItemS : public EquipmentItem {
 public:
  void ConstructFromDesign(const engine::ui::ItemDesign& design) override;
  void Init(const ExEquipment& piece, std::function<void()> onClick = {});
  bool Selected() const;
  void Selected(bool selected);
  bool Lock() const;
  void Lock(bool locked);
  bool IsAdPromotion() const;
  void IsAdPromotion(bool ad);

  engine::ui::Controller* mSelected = nullptr;
  engine::ui::Controller* mIsAdPromotion = nullptr;
};

// A piece as a display record; no screen reads it.
struct MyEquipment4UI {
  std::int32_t CfgId = 0;
  std::int32_t Lv = 0;
  std::int32_t Quality = 0;
  std::int32_t Num = 0;

  static MyEquipment4UI Parse(const Msg::Equipment& equipment);
};

// "ui://ChooseRole/EquipmentItem", "ui://ChooseRole/EquipmentItemS" and
// "ui://ChooseRole/Equipment10Item" made as their classes.
void BindEquipmentItems();

}  // namespace XGame
