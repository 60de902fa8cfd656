// The roster display values of UIHelper: names, quality colours, shown levels and costs.

#include <exception>
#include <optional>
#include <string>

#include "engine/core/BuiltinResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/text/Format.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/config/hero/RosterTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/framework/LanguagesTool.h"
#include "shooter/ui/framework/UIHelper.h"

namespace XGame {
namespace {

namespace ui = engine::ui;

// Stands in wherever the chick, the table or its colour is missing, so callers need no error case.
const ui::Color kNeutral = ui::Color::White();

// The table, or null after one error line when the store has none.
template <class T>
std::shared_ptr<const T> Table() {
  try {
    return CfgMgr::GetTable<T>();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
}

// The player's chick, or none after one warning.
const ExMember* Chick(std::int32_t id) {
  // The result points into the roster, so use it at once and do not keep it across roster changes.
  const auto& members = GameData::AllMember();
  const auto it = members.find(id);
  if (it != members.end()) return &it->second;
  engine::Log::Warning("UIHelper: chick " + std::to_string(id) + " is not in the roster");
  return nullptr;
}

// Null for a missing table as well as for a missing row.
std::shared_ptr<const Config::roles_quality::Record> Grade(std::int32_t quality) {
  const auto grades = Table<Config::roles_quality>();
  return grades ? CfgMgr::GetRecordByQuality(grades, quality) : nullptr;  // a missing row is logged
}

ui::Color Or(const std::optional<ui::Color>& colour) { return colour.value_or(kNeutral); }

constexpr const char* kWingModel = "3DModels/chicken/chicken_wing";

// Makes a new instance per call. Skins count from 0 but model names from 1: id 3 with skin 0 loads
// "3DModels/chicken/chicken3_1".
engine::Transform* ChickModel(std::int32_t id, std::int32_t skinId, bool wings) {
  // A missing model is logged by the resources.
  engine::GameObject* model =
      engine::BuiltinResources::Instantiate(engine::text::Format("3DModels/chicken/chicken{0}_{1}", id, skinId + 1));
  if (!model) return nullptr;
  // The result is not looked at: if the wings cannot be made, the chick is still returned.
  if (wings) engine::BuiltinResources::Instantiate(kWingModel, model);
  return &model->transform();
}

}  // namespace

// The id matters for types 10, 13, 16 and 17 only. An unlisted type, or a leader or skin without a
// row, gives an empty text.
std::string UIHelper::GetNameByType(std::int32_t type, std::int32_t id) {
  switch (type) {
    case 1: return LanguagesTool::GetString("gold");
    case 2: return LanguagesTool::GetString("gem");
    case 5: return LanguagesTool::GetString("energy");
    case 6: return LanguagesTool::GetString("chicken_pack");
    case 7: return LanguagesTool::GetString("super_chicken_pack");
    case 8: return LanguagesTool::GetString("equipment_pack");
    case 9: return LanguagesTool::GetString("super_equipment_pack");
    case 10: return GetChickenName(id);
    case 13: {
      const auto leaders = Table<Config::leaders>();
      const auto leader = leaders ? CfgMgr::GetRecordById(leaders, id) : nullptr;
      // The table holds a language key, not the name to show.
      return leader ? LanguagesTool::GetString(leader->name()) : "";
    }
    case 15: return LanguagesTool::GetString("skin_pack");
    // The number is added to the translated word, so id 12 ends in "12".
    case 16: return LanguagesTool::GetString("equipment_name") + std::to_string(id);
    case 17: {
      const auto skins = Table<Config::skin>();
      const auto skin = skins ? CfgMgr::GetRecordById(skins, id) : nullptr;
      // A skin goes by the name of the chick it belongs to.
      return skin ? GetChickenName(skin->chicken_id()) : "";
    }
    case 18:
    case 19:
    case 20:
    case 21: return LanguagesTool::GetString("equipment_token_name");
    default: return "";
  }
}

std::string UIHelper::GetChickenName(std::int32_t id) {
  // The "_1" is fixed, so id 5 looks up "chicken_name5_1" whatever skin is worn.
  return LanguagesTool::GetString("chicken_name" + std::to_string(id) + "_1");
}

ui::Color UIHelper::GetChickenColorById(std::int32_t id) {
  const ExMember* chick = Chick(id);
  // Without a chick the table is not fetched, so a missing chick logs its one warning and nothing
  // more.
  const auto grades = chick ? Table<Config::roles_quality>() : nullptr;
  return grades ? Or(RosterTables::ChickQualityColor(grades, chick->Quality)) : kNeutral;
}

ui::Color UIHelper::GetChickenNameColorById(std::int32_t id) {
  const ExMember* chick = Chick(id);
  const auto grades = chick ? Table<Config::roles_quality>() : nullptr;
  return grades ? Or(RosterTables::ChickNameColor(grades, chick->Quality)) : kNeutral;
}

ui::Color UIHelper::GetEquipmentColorByQ(std::int32_t q) {
  const auto grades = Table<Config::roles_quality>();
  return grades ? Or(RosterTables::EquipmentQualityColor(grades, q)) : kNeutral;
}

// Equipment has one step that the quality table lacks, at 2, so higher qualities move down by one:
// 1 reads row 1, 3 reads row 2 and 5 reads row 4. Quality 2 and those from 6 up have fixed colours
// and must be sorted out before the table is read.
ui::Color UIHelper::GetEquipmentNameColorByQ(std::int32_t q) {
  if (q == 2) return RosterTables::kEquipmentQuality2Color;
  if (q >= 6) return RosterTables::kEquipmentTopQualityColor;
  if (q < 1) {
    engine::Log::Warning("UIHelper: no equipment quality " + std::to_string(q));
    return kNeutral;
  }
  const auto grades = Table<Config::roles_quality>();
  return grades ? Or(RosterTables::ChickNameColor(grades, q > 2 ? q - 1 : q)) : kNeutral;
}

// The results for 1 to 6 are 1, 0, 2, 3, 4, 5, and anything above 6 also gives 5. Values below 1
// come back unchanged, so 0 can mean quality 2 or an input of 0.
std::int32_t UIHelper::GetEquipmentQ(std::int32_t q) {
  if (q == 2) return 0;
  if (q > 5) return 5;
  return q > 2 ? q - 1 : q;
}

// Lv runs on through the qualities, while the shown level starts again in each. If the row for
// quality 2 has max_level 20, a chick of quality 3 at Lv 25 shows 5. Quality 1 has nothing below
// it and shows Lv itself; a missing chick or row gives 0.
std::int32_t UIHelper::GetChickenShowLv(std::int32_t id) {
  const ExMember* chick = Chick(id);
  if (!chick) return 0;
  if (chick->Quality == 1) return chick->Lv;
  const auto below = Grade(chick->Quality - 1);
  return below ? chick->Lv - below->max_level() : 0;
}

std::int32_t UIHelper::GetChickenNextLvNeedCard(std::int32_t id) {
  const ExMember* chick = Chick(id);
  const auto grade = chick ? Grade(chick->Quality) : nullptr;
  // Takes the running Lv, not the shown one. Here -1 stands for a missing chick or row.
  return grade ? RosterTables::NextLevelCards(*grade, chick->Lv) : -1;
}

std::int32_t UIHelper::GetChickenNextLvNeedGold(std::int32_t id) {
  const ExMember* chick = Chick(id);
  const auto grade = chick ? Grade(chick->Quality) : nullptr;
  return grade ? RosterTables::NextLevelGold(*grade, chick->Lv) : -1;
}

engine::Transform* UIHelper::GetChickenModel(std::int32_t id, std::int32_t skinId) {
  // -1 asks for the skin index that ModelHelper has for this chick; other values are used as
  // given.
  if (skinId == -1) skinId = ModelHelper::GetSkinIndex(id);
  return ChickModel(id, skinId, ModelHelper::SubscriptionBuffId() > 0);
}

// The wings come on regardless of the subscription. Here -1 has no special meaning, so pass a real
// skin index, from 0.
engine::Transform* UIHelper::GetChickenModelWithWing(std::int32_t id, std::int32_t skinId) {
  return ChickModel(id, skinId, true);
}

}  // namespace XGame
