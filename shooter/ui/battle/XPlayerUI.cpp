/*
 * Shows a sender's name and picture on a plate that is turned to the camera. SetPlayer blanks the
 * plate, fills in what XUserModel already holds and asks it for what is missing; Update then polls
 * the model until the data arrives. m_wait marks missing player info, while a disabled m_icon
 * marks a missing picture.
 */
#include "shooter/ui/battle/XPlayerUI.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Sprite.h"
#include "shooter/battle/ui/OverheadLabels.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {

// Switches the icon's parent object, not the icon's own; an icon without a parent leaves just the
// frame to switch.
void XPlayerUI::SetIconHolderActive(bool active) {
  if (m_icon) {
    if (engine::Transform* parent = m_icon->gameObject()->transform().parent()) parent->gameObject()->SetActive(active);
  }
  if (m_frame) m_frame->SetActive(active);
}

bool XPlayerUI::ShowIcon() {
  XUserModel* model = XUserModel::Ins();
  if (!model || !m_icon) return false;
  const auto it = model->m_playerIcons.find(m_playerId);
  // A null picture under a known id counts as not arrived, so the holder stays hidden and a later
  // call can try again.
  if (it == model->m_playerIcons.end() || !it->second) return false;
  SetIconHolderActive(true);
  m_icon->SetEnabled(true);
  std::shared_ptr<const engine::Texture2D> picture = it->second;
  m_icon->sprite = engine::Sprite::Whole("player_" + std::to_string(m_playerId), picture, {0.0f, 0.0f});
  m_icon->SetVerticesDirty();
  return true;
}

// Update's retry calls ShowIcon directly, so a late picture is not requested again every frame.
void XPlayerUI::ShowIconOrAsk() {
  if (ShowIcon()) return;
  if (XUserModel* model = XUserModel::Ins()) model->WantPlayerIcon(m_playerId);
}

void XPlayerUI::SetPlayer(std::int32_t playerId) {
  // Hidden before any lookup, so a reused plate does not show the former sender while the new
  // one's data is awaited.
  SetIconHolderActive(false);
  if (m_icon) m_icon->SetEnabled(false);
  if (m_name) m_name->SetEnabled(false);
  if (playerId == 0) {
    // A plate used again for an object nobody sent never brings back a former sender.
    m_playerId = 0;
    m_wait = false;
    return;
  }
  m_playerId = playerId;
  XUserModel* model = XUserModel::Ins();
  const XServerData::PlayerInfo* info = model ? model->GetPlayerInfo(playerId) : nullptr;
  if (!info) {
    m_wait = true;
    if (model) model->WantPlayerInfo(playerId);
    return;
  }
  m_wait = false;
  if (m_name) {
    m_name->SetEnabled(true);
    m_name->text = info->Nick();
  }
  ShowIconOrAsk();
}

void XPlayerUI::Update() {
  XUserModel* model = XUserModel::Ins();
  if (!model) return;
  if (m_wait) {
    if (const XServerData::PlayerInfo* info = model->GetPlayerInfo(m_playerId)) {
      m_wait = false;
      if (m_name) {
        m_name->SetEnabled(true);
        m_name->text = info->Nick();
      }
      ShowIconOrAsk();
    }
  }
  // Runs even while m_wait is set, so the picture can appear before the name. ShowIcon enables the
  // icon, which ends the retries.
  if (m_playerId >= 1 && m_icon && !m_icon->enabled()) ShowIcon();
}

void XPlayerUI::LateUpdate() { FaceCamera(gameObject()->transform()); }

TREVIK_REGISTER_COMPONENT(XPlayerUI, "XGame.XPlayerUI",
                          .Field("m_name", &XPlayerUI::m_name)
                              .Field("m_icon", &XPlayerUI::m_icon)
                              .Field("m_frame", &XPlayerUI::m_frame));

}  // namespace XGame
