/*
 * Edits the squad, roster, pickups, level and special skill for the debug window. Edits to
 * qualities and pickups first collect in the tool's own lists; ResetAllRoles and PropRoleAddRole
 * then carry them into GameData and the running battle, while the squad's ids, the level and the
 * skill change at once. Init should come first, because it lines rqs up with GameData::Roles, and
 * the index-based calls rely on that pairing. The single instance is found through Live, which Ins
 * fills and OnDestroy clears.
 */
#include "shooter/battle/debug/BattleGMTool.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/text/Format.h"
#include "shooter/battle/PVPMgr.h"
#include "shooter/battle/TeJiMgr.h"
#include "shooter/battle/level/Transporter.h"
#include "shooter/battle/props/Prop.h"
#include "shooter/battle/team/Leader.h"
#include "shooter/core/ShooterSession.h"
#include "shooter/core/data/GameData.h"

namespace XGame {
namespace {

// A plain pointer that owns nothing; the world owns the object, so OnDestroy has to clear it.
BattleGMTool*& Live() {
  static BattleGMTool* live = nullptr;
  return live;
}

void Warn(std::string_view pattern, std::int32_t a, std::int32_t b) {
  engine::Log::Warning(engine::text::Format(pattern, a, b));
}

// Pads `list` with 1 up to `index` and sets that entry.
void SetPadded(std::vector<std::int32_t>& list, std::int32_t index, std::int32_t value) {
  // Must precede the cast, which would turn a negative index into a huge size. Setting entry 2 of
  // an empty list to 5 gives 1, 1, 5.
  if (index < 0) return;
  const auto at = static_cast<std::size_t>(index);
  if (list.size() <= at) list.resize(at + 1, 1);
  list[at] = value;
}

// The roster record of chick `id`, made when there is none, with `quality`.
void WriteQuality(std::int32_t id, std::int32_t quality) {
  // An existing record keeps its other fields; only the quality is overwritten. A new record gets
  // its CfgId here.
  auto [it, made] = GameData::AllMember().try_emplace(id);
  if (made) it->second.CfgId = id;
  it->second.Quality = quality;
}

}  // namespace

// Fetch the tool anew for each use: a kept pointer dangles once the object has destroyed itself.
BattleGMTool* BattleGMTool::Ins() {
  if (!Live()) {
    auto* object = engine::GameObject::Create(kObjectName);
    ShooterSession::KeepAcrossLoads(object);
    Live() = object->AddComponent<BattleGMTool>();
  }
  return Live();
}

BattleGMTool* BattleGMTool::Existing() { return Live(); }

void BattleGMTool::Update() {
  // The first frame ends the tool: its state lasts only until then.
  engine::World::Destroy(gameObject());
}

void BattleGMTool::OnDestroy() {
  // The comparison keeps the end of one instance from clearing the entry of another.
  if (Live() == this) Live() = nullptr;
}

void BattleGMTool::Init() {
  rqs.clear();
  const auto& members = GameData::AllMember();
  for (const int id : GameData::Roles()) {
    const auto it = members.find(id);
    // The 1 for a chick that isn't owned keeps rqs as long as the squad, entry for entry.
    rqs.push_back(it != members.end() && static_cast<bool>(it->second.Owned) ? static_cast<int>(it->second.Quality) : 1);
  }
  prs.clear();
  collected_ = false;
}

const std::vector<engine::Ref<PropRole>>& BattleGMTool::PRs() {
  // A flag and not a test for emptiness, so a scene without pickups is searched only once. The
  // order found here gives the indices of prids and prqs and holds until Init asks for a new
  // search.
  if (!collected_) {
    collected_ = true;
    prs.clear();
    for (PropRole* pickup : engine::World::FindObjectsOfType<PropRole>()) prs.emplace_back(pickup);
  }
  return prs;
}

void BattleGMTool::SetPropRoleId(std::int32_t index, std::int32_t id) {
  Warn("SetPropRoleId: {0}, {1}", index, id);
  SetPadded(prids, index, id);
}

void BattleGMTool::SetPropRoleQuality(std::int32_t index, std::int32_t quality) {
  Warn("SetPropRoleQuality: {0}, {1}", index, quality);
  SetPadded(prqs, index, quality);
}

void BattleGMTool::PropRoleAddRole(PropRole* pickup, std::int32_t count) {
  const auto& pickups = PRs();
  const auto it = std::find_if(pickups.begin(), pickups.end(), [pickup](const auto& p) { return p.get() == pickup; });
  const auto index = static_cast<std::size_t>(it - pickups.begin());
  // The lists may be shorter than the pickups. For the pickup at index 1, with prids {3} and prqs
  // {1, 4}, the id falls back to 1 and the quality is 4. An unknown pickup gets 1 for both.
  const std::int32_t id = it != pickups.end() && index < prids.size() ? prids[index] : 1;
  const std::int32_t quality = it != pickups.end() && index < prqs.size() ? prqs[index] : 1;
  Warn("PropRoleAddRole: {0}, {1}", id, quality);
  // The quality goes into the roster before the chick is handed to the battle and the squad, so
  // the record already exists by then.
  WriteQuality(id, quality);
  if (PVPMgr* pvp = PVPMgr::Ins()) pvp->PickRole(id, count);
  GameData::AddRole(id, count);
}

void BattleGMTool::AddRole(std::int32_t id) {
  engine::Log::Warning("GM: AddRole: " + std::to_string(id));
  GameData::Roles().push_back(id);
  // Grows together with the squad, so that equal indices still mean the same chick.
  rqs.push_back(1);
}

void BattleGMTool::RemoveRole() {
  if (!GameData::Roles().empty()) GameData::Roles().pop_back();
  if (!rqs.empty()) rqs.pop_back();
}

void BattleGMTool::SetRoleId(std::int32_t index, std::int32_t id) {
  Warn("SetRoleId: {0}, {1}", index, id);
  auto& roles = GameData::Roles();
  if (index >= 0 && static_cast<std::size_t>(index) < roles.size()) roles[static_cast<std::size_t>(index)] = id;
}

void BattleGMTool::SetRoleQuality(std::int32_t index, std::int32_t quality) {
  Warn("SetRoleQuality: {0}, {1}", index, quality);
  SetPadded(rqs, index, quality);
}

void BattleGMTool::ResetAllRoles() {
  PVPMgr* pvp = PVPMgr::Ins();
  // Null outside a battle; the roster and ranks are then still written and only the captain's
  // steps are skipped.
  Leader* leader = pvp ? pvp->Leader.get() : nullptr;
  if (leader) leader->RemoveAllRole();
  const auto& roles = GameData::Roles();
  // With five squad chicks and three qualities, only the first three are written and brought back,
  // though RemoveAllRole was called for the whole following.
  const std::size_t n = std::min(roles.size(), rqs.size());
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t id = roles[i];
    WriteQuality(id, rqs[i]);
    GameData::SetRoleRank(id, rqs[i]);
    engine::Log::Info(engine::text::Format("AddRole - Id: {0}, Rank: {1}", id, rqs[i]));
    if (leader) leader->AddRole(id, false, 1);
  }
}

void BattleGMTool::SwitchLv(std::int32_t index) {
  engine::Log::Warning("SwitchLv: " + std::to_string(index - 1));
  // Index 5 stores 4, while 1 and 0 are stored as they are. The level is set before the portal is
  // made.
  GameData::ChapterLv() = index > 1 ? index - 1 : index;
  Transporter::CreateTransporter(glm::vec3(0.0f));
}

void BattleGMTool::SwitchTeJiState(std::int32_t id) {
  // Only the current skill is switched off; any other id takes the adding branch.
  if (TeJiMgr::GetCurrentID() == id) {
    TeJiMgr::RemoveTeJi(id);
  } else {
    TeJiMgr::AddTeJi(id, 2.0f, false);
  }
}

}  // namespace XGame
