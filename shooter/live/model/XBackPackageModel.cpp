/*
 * Keeps the ids of the four card slots and turns the selected slot into calls on the HUD. The ids
 * are filled on first use and redrawn one slot at a time from the user model's shop items, so that
 * a drawn card differs from those already in the slots. XUseItemsCmd calls back into this model
 * with the outcome of a send, or to resend a card once the user accepts its diamond cost. The
 * static helpers derive grade, gift kind and coloured name from a card's config row.
 */
#include "shooter/live/model/XBackPackageModel.h"

#include <algorithm>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/text/Format.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/live/LiveHooks.h"
#include "shooter/live/items/XItemCmds.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

// Set by Init, not by the constructor, so Ins returns null until Init has run.
XBackPackageModel* g_ins = nullptr;

std::shared_ptr<const Config::item::Record> Row(std::int32_t itemId) {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::item>(), itemId);
}

}  // namespace

XBackPackageModel::~XBackPackageModel() {
  // Only the registered instance clears the pointer; a model replaced by a later Init must not
  // unregister its successor.
  if (g_ins == this) g_ins = nullptr;
}

XBackPackageModel* XBackPackageModel::Ins() { return g_ins; }

void XBackPackageModel::Init() { g_ins = this; }

const std::vector<std::int32_t>& XBackPackageModel::GetFourItemIds() {
  InitItemIds();
  return m_itemIds;
}

void XBackPackageModel::InitItemIds() {
  // A filled list is left alone, which keeps the cards stable however often the getter runs.
  if (!m_itemIds.empty()) return;
  m_itemIds = {kFreeCard};
  for (int i = 0; i < 2; ++i) {
    // Each card is added before the next draw, so the second draw can't repeat the first. When no
    // candidate is left, the slot falls back to the free card.
    const auto card = RandomDiamondCard();
    m_itemIds.push_back(card.value_or(kFreeCard));
  }
  m_itemIds.push_back(kLastSlotCard);
}

std::optional<std::int32_t> XBackPackageModel::RandomDiamondCard() {
  std::vector<std::int32_t> candidates;
  if (const auto* user = XUserModel::Ins()) {
    for (const auto& item : user->GameData.items) {
      // The slot being redrawn still holds its old card here, so that card is excluded too. With
      // slots {0, 12, 15, 3001} and only 12 and 15 on show, nothing can be drawn.
      if (item.show == 1 && std::find(m_itemIds.begin(), m_itemIds.end(), item.id) == m_itemIds.end()) {
        candidates.push_back(item.id);
      }
    }
  }
  if (candidates.empty()) {
    engine::Log::Warning("<live> no shop card left to draw: the slot keeps its card");
    return std::nullopt;
  }
  const int index = LiveHooks::Random().Range(0, static_cast<int>(candidates.size()));
  engine::Log::Info("随机卡牌：" + std::to_string(index));
  // The clamp guards the access should the hook return its upper bound: with 4 candidates, index 4
  // becomes 3.
  return candidates[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(candidates.size()) - 1))];
}

void XBackPackageModel::Draw(std::size_t slot) {
  // Writes by index, so InitItemIds must have filled the list before.
  if (const auto card = RandomDiamondCard()) m_itemIds[slot] = *card;
}

void XBackPackageModel::RefreshItemId() {
  // The free slot never changes its card. With no selection (-1) the list is still filled below,
  // but no slot is redrawn.
  if (m_selectIndex == 0) return;
  engine::Log::Info("索引：" + std::to_string(m_selectIndex));
  InitItemIds();
  if (m_selectIndex == 3) {
    m_itemIds[3] = kLastSlotCard;
  } else if (m_selectIndex == 1 || m_selectIndex == 2) {
    Draw(static_cast<std::size_t>(m_selectIndex));
  }
}

void XBackPackageModel::RefreshSelectAnim() {
  engine::Log::Info("刷新：" + std::to_string(m_selectIndex));
  if (m_selectIndex >= 0) LiveHooks::Hud().RefreshCardState(m_selectIndex);
}

void XBackPackageModel::PlayStarFlyAnim() {
  // The HUD may have given fewer than four animations, or an empty one; both cases fall back to
  // resetting the points.
  if (SlotSelected() && static_cast<std::size_t>(m_selectIndex) < m_fourAnims.size() && m_fourAnims[m_selectIndex]) {
    m_fourAnims[m_selectIndex]();
  } else {
    LiveHooks::Hud().ResetFourPoint();
  }
}

std::int32_t XBackPackageModel::GetItemQuality(std::int32_t itemId) {
  const auto row = Row(itemId);
  if (!row) return -1;
  if (row->table_name() == "monsters") return 0;
  if (row->table_name() == "mini_bosses") return 1;
  if (row->table_name() == "bosses") return 2;
  return 3;
}

EBuffType XBackPackageModel::GetBuffType(std::int32_t itemId) {
  const auto row = Row(itemId);
  if (row && row->table_name() == "buffs" && row->table_id() == 7) return EBuffType::MianBao;
  if (row && row->table_name() == "buffs" && row->table_id() == 11) return EBuffType::ChiBang;
  if (row && row->table_name() == "teji" && row->table_id() == 1) return EBuffType::ZhuFu;
  // Everything unmatched ends up here, including an item without a row, so a result of ZuZhou
  // doesn't prove that the item is a known gift.
  return EBuffType::ZuZhou;
}

std::string XBackPackageModel::NameColour(std::int32_t itemId) {
  static constexpr const char* kGrades[] = {"#95eef4", "#ffd27a", "#ff614f"};
  const std::int32_t grade = GetItemQuality(itemId);
  // Grades 3 and -1 both go on to the gift colours; an item without a row therefore gets
  // "#c066ff".
  if (grade >= 0 && grade <= 2) return kGrades[grade];
  switch (GetBuffType(itemId)) {
    case EBuffType::MianBao:
      return "#64e580";
    case EBuffType::ChiBang:
      return "#fdd4ff";
    case EBuffType::ZhuFu:
      return "#fff4a2";
    default:
      return "#c066ff";
  }
}

std::string XBackPackageModel::GetDescStr(std::int32_t itemId) {
  const auto row = Row(itemId);
  if (!row) return "";
  // The text key joins table and row id: table "buffs" with id 7 looks up "buffs_name_7".
  const std::string name =
      LiveHooks::Ui().GetString(row->table_name() + "_name_" + std::to_string(row->table_id()));
  return "[color=" + NameColour(itemId) + "]" + name + "[/color]";
}

bool XBackPackageModel::IsSameDay() {
  const std::time_t now = std::chrono::system_clock::to_time_t(engine::Time::UtcNow());
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0. Month and day get two decimal digits each, so
  // different days can't give the same number.
  const int today = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  if (engine::Prefs::GetInt(kLastTimeKey, 0) == today) return true;
  ShooterPrefs::SetInt(kLastTimeKey, today);
  engine::Prefs::Save();
  return false;
}

void XBackPackageModel::CostDiamondAgain() {
  auto cmd = XUseItemsCmd::New();
  // SendItemId is read now, not when the prompt opened, so it must still hold the card the user
  // was asked about.
  cmd->Request().Reset(3, SendItemId, 1);
  cmd->Send();
}

void XBackPackageModel::SendFourCardOk() {
  // Outside slots 0 to 3 there is no card to mark, so the HUD's points are reset instead.
  if (SlotSelected()) {
    engine::Log::Info("发送成功");
    LiveHooks::Hud().SendFourCardOk(m_selectIndex);
  } else {
    LiveHooks::Hud().ResetFourPoint();
  }
}

void XBackPackageModel::SendFourCardFaild() {
  if (SlotSelected()) {
    LiveHooks::Hud().SendFourCardFaild(m_selectIndex);
  } else {
    LiveHooks::Hud().ResetFourPoint();
  }
}

}  // namespace XGame
