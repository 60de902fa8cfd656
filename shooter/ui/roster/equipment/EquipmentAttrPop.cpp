/*
 * Lists the player's equipment bonuses that are not zero, recomputed at each show. DoShowAnimation
 * fills the list through OnShown before it starts "t0", so the rows are there while the window
 * moves in. Hiding plays the same transition backwards and removes the window only when that ends.
 */
#include "shooter/ui/roster/equipment/EquipmentAttrPop.h"

#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "engine/ui/List.h"
#include "engine/ui/Root.h"
#include "engine/ui/Transition.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/ListedRows.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
constexpr const char* kName = "EquipmentAttrPop";
}

void EquipmentAttrPop::OnInit() {
  ui::Component* content = SetFullScreenModalContent("ChooseRole", kName);
  if (!content) return;
  const float top = static_cast<float>(UIHelper::TopDistance());
  // Keeps the content below the top margin with its lower edge on the screen's: at height 1600 and
  // a margin of 80 it is 1520 tall and starts at y 80.
  content->SetSize(ui::Root::Instance()->width(), ui::Root::Instance()->height() - top);
  content->SetXY(0, top);
  UIHelper::RecursiveSetLanguage(content, false);
  mList = content->GetChildByPath<ui::List>("n4.n3");
  if (const auto close = content->GetChild("n5")) {
    close->onClick().Add({this, kName}, [this] {
      SoundHelper::PlayBtnOnSound();
      Hide();
    });
  }
}

void EquipmentAttrPop::OnShown() {
  if (!mList) {
    engine::Log::Warning("EquipmentAttrPop: the pop-up has no list n4.n3; nothing is listed");
    return;
  }
  // The window can be shown again, so the old rows go back to the pool first; otherwise they would
  // be listed twice.
  mList->RemoveChildrenToPool();
  // The row id is cast straight to ETotalAdd, so the table's ids have to match that enum's values.
  const auto value = [](const Config::equipment_add_value::Record& row) {
    return ModelHelper::GetEquipAddValue(static_cast<ETotalAdd>(row.id()));
  };
  for (const auto& row : ListedRows(CfgMgr::GetTable<Config::equipment_add_value>(),
                                    [&](const auto& r) { return value(r) != 0; })) {
    const auto item = std::dynamic_pointer_cast<ui::Component>(mList->AddItemFromPool());
    if (!item) break;
    UIHelper::SetText(item.get(), "n3", LanguagesTool::GetString(row->title_key()));
    // The row supplies its own format pattern, so each bonus can be worded differently.
    UIHelper::SetText(item.get(), "n4", engine::text::Format(row->ui_des_value(), value(*row)));
  }
}

void EquipmentAttrPop::DoShowAnimation() {
  ui::Component* content = contentPane();
  if (!content) {
    WindowBase::DoShowAnimation();  // logs and stays hidden
    return;
  }
  // Undoes the touch block that DoHideAnimation leaves on the content; without it a reopened
  // window would not react to taps.
  content->SetTouchable(true);
  OnShown();
  if (ui::Transition* t0 = content->GetTransition("t0")) t0->Play();
}

void EquipmentAttrPop::DoHideAnimation() {
  ui::Transition* t0 = contentPane() ? contentPane()->GetTransition("t0") : nullptr;
  // Without the transition there is no end callback to wait for, so the window goes at once.
  if (!t0) {
    HideImmediately();
    return;
  }
  // Blocks taps while the reverse plays, so the close button can't be pressed a second time.
  if (ui::Component* content = contentPane()) content->SetTouchable(false);
  const std::weak_ptr<ui::Node> weak = weak_from_this();
  t0->PlayReverse([weak] {
    // A show during the reverse keeps the window.
    const auto self = std::static_pointer_cast<EquipmentAttrPop>(weak.lock());
    if (self && !self->isDisposed() && self->hiding()) self->HideImmediately();
  });
}

}  // namespace XGame
