/*
 * Keeps the battle HUD's gift list in step with XBuffModel. UpdateBuffTime copies the model's
 * entries and compares their number with the last one seen: a change sets the list's item count,
 * and the list's renderer, RenderListItem, fills an entry and remembers it by gift type. While the
 * number stays the same, the remembered entries are updated in place, so a type must have been
 * rendered before its bar can move.
 */
#include "shooter/ui/battle/XBuffHeadUI.h"

#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Widgets.h"
#include "shooter/config/config.pb.h"
#include "shooter/live/XConfig.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

namespace ui = engine::ui;

namespace {
// Null when either child is missing. The raw pointer is good only while `item` keeps its children.
ui::Loader* AvatarLoader(ui::Component* item) {
  auto frame = item->GetChild<ui::Component>("n5");
  return frame ? frame->GetChild<ui::Loader>("n0").get() : nullptr;
}
}  // namespace

XBuffHeadUI::XBuffHeadUI(ui::Component* com) {
  if (auto holder = com ? com->GetChild<ui::Component>("n28") : nullptr) m_list = holder->GetChild<ui::List>("n0");
  if (!m_list) {
    engine::Log::Error("XBuffHeadUI: the HUD has no list n28.n0");
    return;
  }
  m_list->itemRenderer = [this](int index, ui::Node* item) { RenderListItem(index, item); };
  RefreshList(0);
}

XBuffHeadUI::~XBuffHeadUI() {
  // The renderer captured a raw `this`, and the list is shared, so it may live on after this
  // object.
  if (m_list) m_list->itemRenderer = nullptr;
}

std::string XBuffHeadUI::IconUrl(EBuffType type) {
  switch (type) {
    case EBuffType::ZhuFu: return "ui://Battle/祝福";
    case EBuffType::ZuZhou: return "ui://Battle/诅咒";
    case EBuffType::ChiBang: return "ui://Battle/灵巧";
    default: return "";
  }
}

void XBuffHeadUI::RefreshList(std::int32_t count) {
  engine::Log::Info("refresh list:" + std::to_string(count));
  if (m_list) m_list->SetNumItems(count);
}

void XBuffHeadUI::RenderListItem(std::int32_t index, ui::Node* node) {
  auto* item = dynamic_cast<ui::Component*>(node);
  // Entries are read by index, so m_listData must be set before the item count. An index past its
  // end or a null entry leaves the item untouched.
  if (!item || index < 0 || static_cast<std::size_t>(index) >= m_listData.size() || !m_listData[index]) return;
  const BuffHeadData& entry = *m_listData[static_cast<std::size_t>(index)];
  item->SetVisible(true);
  // An empty avatar tells UpdateBuffTime to fetch this sender's picture, so one from an earlier
  // render is not kept.
  if (ui::Loader* avatar = AvatarLoader(item)) avatar->SetTexture(nullptr);
  if (auto name = item->GetChild<ui::TextField>("n2")) name->SetText(entry.name);
  m_sliders[entry.type] = std::static_pointer_cast<ui::Component>(item->shared_from_this());
  if (auto icon = item->GetChild<ui::Loader>("n0")) {
    icon->SetUrl("");
    icon->SetUrl(IconUrl(entry.type));
  }
}

void XBuffHeadUI::UpdateBuffTime() {
  if (!m_list) return;
  const XBuffModel* model = XBuffModel::Ins();
  m_listData = model ? model->CurBuffData() : std::vector<std::shared_ptr<BuffHeadData>>{};
  const auto length = static_cast<std::int32_t>(m_listData.size());
  // A changed count only rebuilds; bars and avatars follow on the next call. buffCount starts at
  // 3, so a first call with three entries passes this test and rebuilds through the missing items
  // below.
  if (length != buffCount) {
    buffCount = length;
    RefreshList(length);
    return;
  }
  XUserModel* users = XUserModel::Ins();
  for (const auto& entry : m_listData) {
    if (!entry) continue;
    const auto found = m_sliders.find(entry->type);
    auto item = found != m_sliders.end() ? found->second.lock() : nullptr;
    // The rebuild reads m_listData without changing it, so this loop's iterators stay valid.
    if (!item || item->isDisposed()) {
      RefreshList(length);
      continue;
    }
    // With 15 seconds left the fill is about 0.5.
    if (auto bar = item->GetChild<ui::Image>("n3")) bar->SetFillAmount(entry->time * kFillPerSecond);
    if (auto name = item->GetChild<ui::TextField>("n2"); name && name->text().empty()) name->SetText(entry->name);
    ui::Loader* avatar = AvatarLoader(item.get());
    // A texture already set means the work is done, so the scaling does not run again every frame.
    if (!avatar || avatar->texture() || !users) continue;
    if (engine::Texture2D* icon = users->GetPlayerIcon(entry->pid)) {
      // The user model keeps the picture; the scaled copy is the item's own.
      const std::shared_ptr<engine::Texture2D> source(std::shared_ptr<void>{}, icon);
      if (auto scaled = XConfig::ScaleTexture(source, kAvatarSize, kAvatarSize)) {
        avatar->SetTexture(ui::Texture::FromPixels(std::move(scaled)));
      }
    }
  }
}

}  // namespace XGame
