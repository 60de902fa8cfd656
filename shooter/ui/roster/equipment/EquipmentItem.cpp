/*
 * Draws pieces of equipment on item components and in attribute lists, taking looks and values
 * from the config tables and the UI helpers. An item looks up its controllers and registers one
 * click handler when it is constructed; each Init then redraws it and swaps the action behind that
 * handler, so pooled items can be used again. EquipmentItemS adds selection, lock and ad marks on
 * top of the same drawing. BindEquipmentItems ties the classes to their designs and has to run
 * before such items are created.
 */
#include "shooter/ui/roster/equipment/EquipmentItem.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Package.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"
#include "shooter/ui/framework/UIUrlHelper.h"
#include "shooter/ui/roster/equipment/Equipment10Item.h"

namespace XGame {

namespace ui = engine::ui;

namespace {

// Does nothing when the parent is null or has no loader of that name, so designs may leave out
// parts.
void SetUrl(const ui::Component* from, const char* child, const std::string& url) {
  if (const auto loader = from ? from->GetChild<ui::Loader>(child) : nullptr) loader->SetUrl(url);
}

}  // namespace

void ShowEquipmentQuality(const ui::Component* com, std::int32_t q, const char* badge, const char* background,
                          const char* border, bool large) {
  if (!com) return;
  if (q < 1 || q > 7) engine::Log::Warning("Equipment: quality " + std::to_string(q) + " is none of 1 to 7");
  const std::int32_t grade = UIHelper::GetShowEquipmentQLv(q);
  if (const auto loader = com->GetChild<ui::Loader>(badge)) {
    // Set both ways, because a reused item may still show the badge of the piece it drew before.
    loader->SetVisible(grade > 0);
    if (grade > 0) loader->SetUrl(UIUrlHelper::EquipmentQIcon(grade));
  }
  const std::int32_t frame = UIHelper::GetEquipmentQ(q);
  SetUrl(com, background, large ? UIUrlHelper::CardBg(frame) : UIUrlHelper::CardBgS(frame));
  if (const auto image = com->GetChild(border)) image->SetColor(UIHelper::GetEquipmentColorByQ(q));
}

std::int32_t EquipmentPartType(const ExEquipment& piece) {
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::equipment>(), piece.CfgId.Value());
  return row ? row->part_type() : 0;
}

void FillEquipmentAttrs(ui::List* list, const ExEquipment& piece, bool withStep, bool can) {
  if (!list) return;
  // Emptied before the row is looked up, so a piece without a row leaves an empty list and not the
  // lines of the piece shown before.
  list->RemoveChildrenToPool();
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::equipment>(), piece.CfgId.Value());
  if (!row) return;  // the store's logged miss
  const std::int32_t q = piece.Quality.Value();
  const std::int32_t lv = piece.Lv.Value();
  const bool atMax = lv >= ModelHelper::GetEquipmentMaxLv(q);
  const auto attributes = CfgMgr::GetTable<Config::equipment_add_value>();
  // The main attribute comes first, the sub attribute below it. An id of 0 means the piece has no
  // such attribute and is passed over without a lookup.
  for (const std::int32_t id : {row->main_id(), row->sub_id()}) {
    if (id <= 0) continue;
    const auto attribute = CfgMgr::GetRecordById(attributes, id);
    if (!attribute) continue;  // the store's logged miss
    auto item = std::dynamic_pointer_cast<ui::Component>(list->AddItemFromPool());
    if (!item) continue;
    const float value = ModelHelper::GetEquipmentAddValue(id, q, lv);
    UIHelper::SetText(item.get(), "title", LanguagesTool::GetString(attribute->title_key()));
    UIHelper::SetText(item.get(), "num", engine::text::Format(attribute->ui_des_value(), value));
    if (!withStep) continue;
    // At the maximum there is no next level to compare with, so the gain is not computed.
    if (atMax) {
      UIHelper::SetPage(item.get(), "state", 2);
      continue;
    }
    // The gain is the difference between two full values, not a table entry: 12 at this level and
    // 15 at the next give 3, which the pattern "{0}%" would show as "+3%".
    const float step = ModelHelper::GetEquipmentAddValue(id, q, lv + 1) - value;
    UIHelper::SetText(item.get(), "add", "+" + engine::text::Format(attribute->ui_des_value(), step));
    UIHelper::SetPage(item.get(), "state", can ? 1 : 0);
  }
}

// --- EquipmentItem

void EquipmentItem::ConstructFromDesign(const ui::ItemDesign& design) {
  ui::Button::ConstructFromDesign(design);
  mLvMax = GetController("lv_max");
  mShowDot = GetController("show_dot");
  mShowType = GetController("show_type");
  // Registered once for the life of the item. Init replaces only mOnClick, so repeated Init calls
  // do not pile up handlers.
  onClick().Add({this, "EquipmentItem"}, [this] { OnClick(); });
}

// Leaving out the action clears the one from an earlier Init, which makes a reused item ignore
// clicks.
void EquipmentItem::Init(const ExEquipment& piece, std::function<void()> onClick) {
  Draw(piece, "n8");
  mOnClick = std::move(onClick);
}

// Switches the dot off, so ShowDot has to be called after Init. The page set by ShowLv is not
// touched here and stays from one Init to the next.
void EquipmentItem::Draw(const ExEquipment& piece, const char* border) {
  const std::int32_t q = piece.Quality.Value();
  const std::int32_t lv = piece.Lv.Value();
  SetUrl(this, "icon", UIUrlHelper::EquipmentIconUrl(piece.CfgId.Value()));
  ShowEquipmentQuality(this, q, "n1", "n0", border);
  UIHelper::SetText(this, "lvText", LanguagesTool::GetString("common_lv", {std::to_string(lv)}));
  if (mLvMax) mLvMax->SetSelectedIndex(lv >= ModelHelper::GetEquipmentMaxLv(q) ? 1 : 0);
  if (mShowDot) mShowDot->SetSelectedIndex(0);
}

void EquipmentItem::ShowDot(bool show) {
  if (mShowDot) mShowDot->SetSelectedIndex(show ? 1 : 0);
}

// The pages run opposite to those of ShowDot: page 0 shows the level, page 1 does not.
void EquipmentItem::ShowLv(bool show) {
  if (mShowType) mShowType->SetSelectedIndex(show ? 0 : 1);
}

// Runs a copy of the action, since an Init from inside it assigns mOnClick and would destroy the
// function while it is still running.
void EquipmentItem::OnClick() {
  if (!mOnClick) return;
  SoundHelper::PlayBtnOnSound();
  const auto action = mOnClick;  // the action may initialise the item again
  action();
}

// --- EquipmentItemS

void EquipmentItemS::ConstructFromDesign(const ui::ItemDesign& design) {
  // The base call finds the shared controllers and registers the click; without it the item would
  // not answer clicks.
  EquipmentItem::ConstructFromDesign(design);
  mSelected = GetController("selected");
  mIsAdPromotion = GetController("is_ad_promotion");
  UIHelper::SetText(this, "ReceiveText", LanguagesTool::GetString("receive"));
}

// Hides the base Init but does not override it, as neither is virtual: a call through an
// EquipmentItem pointer would draw the border on "n8" and leave selection, lock and ad mark as
// they were.
void EquipmentItemS::Init(const ExEquipment& piece, std::function<void()> onClick) {
  Draw(piece, "n9");
  mOnClick = std::move(onClick);
  IsAdPromotion(piece.IsAdPromotion.Value());
  if (mSelected) mSelected->SetSelectedIndex(0);
}

// Selection and lock are pages of one controller: 0 neither, 1 selected, 2 locked. They exclude
// each other, and setting either to false returns to page 0, so Selected(false) on a locked item
// also unlocks it. Without the controller both read as false.
bool EquipmentItemS::Selected() const { return mSelected && mSelected->selectedIndex() == 1; }
void EquipmentItemS::Selected(bool selected) {
  if (mSelected) mSelected->SetSelectedIndex(selected ? 1 : 0);
}
bool EquipmentItemS::Lock() const { return mSelected && mSelected->selectedIndex() == 2; }
void EquipmentItemS::Lock(bool locked) {
  if (mSelected) mSelected->SetSelectedIndex(locked ? 2 : 0);
}
// Kept in a controller of its own, so the ad mark can stand together with a selection or a lock.
bool EquipmentItemS::IsAdPromotion() const { return mIsAdPromotion && mIsAdPromotion->selectedIndex() == 1; }
void EquipmentItemS::IsAdPromotion(bool ad) {
  if (mIsAdPromotion) mIsAdPromotion->SetSelectedIndex(ad ? 1 : 0);
}

MyEquipment4UI MyEquipment4UI::Parse(const Msg::Equipment& equipment) {
  // A message describes a single piece, hence the count of 1.
  return {equipment.cfgid(), equipment.lv(), equipment.quality(), 1};
}

// The factory picks the class when it creates an object. Items made before this call would be
// plain components, and lookups such as GetChild<EquipmentItem> would not find them.
void BindEquipmentItems() {
  ui::ObjectFactory::SetExtension<EquipmentItem>("ui://ChooseRole/EquipmentItem");
  ui::ObjectFactory::SetExtension<EquipmentItemS>("ui://ChooseRole/EquipmentItemS");
  ui::ObjectFactory::SetExtension<Equipment10Item>("ui://ChooseRole/Equipment10Item");
}

}  // namespace XGame
