/*
 * Draws a theme index by weight and switches mesh materials to match. ThemeMgr takes its weights
 * from the level's config or from Wt, and the result reaches the meshes through XFrameModel, not
 * by a direct call. Each Theme reads the model's current value once and then follows its change
 * event.
 */
#include "shooter/battle/flow/ThemeMgr.h"

#include <numeric>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "shooter/battle/Random.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/live/model/XUserModel.h"

namespace XGame {
namespace {

std::int64_t Sum(const std::vector<std::int32_t>& weights) {
  return std::accumulate(weights.begin(), weights.end(), std::int64_t{0});
}

}  // namespace

void ThemeMgr::Awake() {
  if (!_Ins) _Ins = this;
}

void ThemeMgr::Start() { RandomTheme(); }

void ThemeMgr::OnDestroy() {
  // A second manager never took the slot, so its end must not clear the first one's.
  if (_Ins == this) _Ins = nullptr;
}

void ThemeMgr::Draw(const std::vector<std::int32_t>& weights) {
  const std::int64_t total = Sum(weights);
  const std::int32_t a = total > 0 ? Random::Range(0, static_cast<std::int32_t>(total)) : 0;
  std::int64_t running = 0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    running += weights[i];
    // Weights 2, 0, 3 give a from 0 to 4: 0 and 1 pick index 0, 2 to 4 pick index 2, and a zero
    // weight is never picked. If all are zero, ThemeIndex keeps its value.
    if (running >= a + 1) {
      ThemeIndex = static_cast<std::int32_t>(i);
      return;
    }
  }
}

void ThemeMgr::RandomTheme() {
  std::vector<std::int32_t> weights = Wt;
  const std::string key =
      std::to_string(GameData::Chapter().Value()) + "-" + std::to_string(GameData::ChapterLv().Value());
  if (const auto table = CfgMgr::GetTable<Config::scenes_theme>()) {
    // The last row of a key answers, as the keyed lookups do.
    for (const auto& row : table->records()) {
      if (row.key() != key) continue;
      std::vector<std::int32_t> values(row.int_values().begin(), row.int_values().end());
      // A row without a positive sum is passed over, so an earlier usable row or Wt stays.
      if (Sum(values) > 0) weights = std::move(values);
    }
  }
  Draw(weights);
  if (XUserModel::IsAnchorClient()) XFrameModel::Theme(ThemeIndex);
}

void ThemeMgr::RandomThemeInEditor() {
  Draw(Wt);
  OnThemeChange.Raise(ThemeIndex);
}

void Theme::Awake() { MeshRenderer = gameObject()->GetComponent<engine::MeshModel>(); }

void Theme::Start() {
  // The event reports later changes only, so the present theme is applied by hand first.
  OnThemeChange(XFrameModel::Theme());
  changes = ThemeMgr::OnThemeChange.Connect([this](std::int32_t theme) { OnThemeChange(theme); });
}

// Drops the connection, whose callback holds this object's address.
void Theme::OnDestroy() { changes = {}; }

void Theme::OnThemeChange(std::int32_t theme) {
  if (theme < 0 || static_cast<std::size_t>(theme) >= Materials.size() || !MeshRenderer) return;
  MeshRenderer->SetSharedMaterial(Materials[static_cast<std::size_t>(theme)]);
}

TREVIK_REGISTER_COMPONENT(ThemeMgr, "XGame.ThemeMgr", .Field("Wt", &ThemeMgr::Wt));
TREVIK_REGISTER_COMPONENT(Theme, "XGame.Theme", .Field("Materials", &Theme::Materials));

}  // namespace XGame
