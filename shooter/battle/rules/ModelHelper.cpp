/*
 * Answers questions about the player's roster by reading three sources afresh on most calls: the
 * player data store, the registered user data model and the config tables. The helpers in the
 * unnamed namespace do the checked lookups and log a failed one under the name of the calling
 * operation, so the public methods mostly combine their results and fall back to 0, false or an
 * empty value. Equipment bonuses are the exception: they are summed once into a static map and
 * kept until a flag or a new equipment generation forces a rebuild. Battle totals add that cached
 * sum to the talent value, while the upgrade and composition checks build on the shared cost and
 * grouping helpers.
 */
#include "shooter/battle/rules/ModelHelper.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/economy/EquipmentTables.h"
#include "shooter/config/hero/RosterTables.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {
namespace {

// Row id in `unlock_sys` that YokeUnLock reads its condition from.
constexpr std::int32_t kBondsSystem = 9;

// The equipment generation the cache was built for.
std::uint64_t cachedGeneration = 0;

void Error(const std::string& text) { engine::Log::Error("ModelHelper: " + text); }

// The operation name goes into the log so that a missing model can be traced to its caller. The
// result may be null, and callers test it before use.
UserDataModel* User(const char* operation) {
  UserDataModel* user = ModelHelper::GetUserData();
  if (!user) Error(std::string(operation) + ": no user data model is registered");
  return user;
}

// The pointer aims at the store's own entry, so use it at once and do not keep it across a change
// of the equipment.
const ExEquipment* Piece(std::int64_t id, const char* operation) {
  const auto& pieces = GameData::AllEquipment();
  const auto it = pieces.find(id);
  if (it == pieces.end()) {
    Error(std::string(operation) + ": no equipment piece " + std::to_string(id));
    return nullptr;
  }
  return &it->second;
}

std::shared_ptr<const Config::equipment::Record> PieceRow(const ExEquipment& piece) {
  return CfgMgr::GetRecordById(CfgMgr::GetTable<Config::equipment>(), piece.CfgId.Value());
}

// Index part type - 1 of a per-part list, or nothing (logged) outside it.
template <class List>
const typename List::value_type* PartEntry(const List& list, std::int32_t partType, const char* what) {
  // Part types count from 1, so part type 1 reads index 0 and a list of six takes 1 to 6. The
  // lower test matters for 0, which would pass the size test and then wrap when 1 is subtracted.
  if (partType < 1 || static_cast<std::size_t>(partType) > list.size()) {
    Error(std::string(what) + " holds no part type " + std::to_string(partType));
    return nullptr;
  }
  return &list[static_cast<std::size_t>(partType) - 1];
}

bool Worn(const UserDataModel& user, std::int64_t id) {
  return std::find(user.curEquipment.begin(), user.curEquipment.end(), id) != user.curEquipment.end();
}

// Picks which of the two price lists of a row the shared cost helpers read.
enum class CostList { Gold, Token };

// The quality-q cost list of the part type's row, or null (logged).
const google::protobuf::RepeatedField<std::int32_t>* Costs(std::int32_t partType, std::int32_t q, CostList which) {
  const auto row = CfgMgr::GetRecordByPartType(CfgMgr::GetTable<Config::equipment_cost>(), partType);
  if (!row) return nullptr;
  const auto* list = which == CostList::Gold ? EquipmentTables::CostGold(*row, q) : EquipmentTables::CostTokens(*row, q);
  if (!list) Error("equipment_cost has no quality " + std::to_string(q));
  return list;
}

// Shared by the four price getters: `refund` picks the total taken from the list at `curLv`,
// otherwise the single step at that level is read. A missing row, quality or entry gives 0.
std::int32_t Cost(std::int32_t partType, std::int32_t q, std::int32_t curLv, CostList which, bool refund) {
  const auto* list = Costs(partType, q, which);
  if (!list) return 0;
  const auto value = refund ? EquipmentTables::Total(*list, curLv) : EquipmentTables::Step(*list, curLv);
  if (!value) {
    Error(std::string(which == CostList::Gold ? "gold" : "token") + " list of part type " + std::to_string(partType) +
          " quality " + std::to_string(q) + " has " + std::to_string(list->size()) + " entries, too few for " +
          (refund ? "a refund" : "a step") + " at level " + std::to_string(curLv));
    return 0;
  }
  return static_cast<std::int32_t>(*value);
}

// The unequipped pieces grouped by CfgId x 100 + Quality, groups in the order first met.
std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> CompositionGroups(const UserDataModel& user) {
  std::vector<std::pair<std::int64_t, std::vector<std::int64_t>>> groups;
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    if (Worn(user, id)) continue;
    // Config id 1203 at quality 4 gives 120304. The key is unique only while qualities stay below
    // 100, and the id is widened first so that the product cannot overflow 32 bits.
    const std::int64_t key = std::int64_t{piece.CfgId.Value()} * 100 + piece.Quality.Value();
    auto it = std::find_if(groups.begin(), groups.end(), [key](const auto& g) { return g.first == key; });
    // Appending keeps the groups in the order first met. The iterator is taken from the insert
    // because growing the vector may invalidate older ones, and the next line writes through it.
    if (it == groups.end()) it = groups.insert(groups.end(), {key, {}});
    it->second.push_back(id);
  }
  return groups;
}

// Unlike GetMemberById, an unknown chick gives null here without a log entry, and the callers turn
// that into 0.
std::shared_ptr<const Config::skin::Record> Skin(std::int32_t chickenId) {
  const auto& members = GameData::AllMember();
  const auto it = members.find(chickenId);
  if (it == members.end()) return nullptr;
  return RosterTables::WornSkin(CfgMgr::GetTable<Config::skin>(), it->second.SkinId.Value());
}

}  // namespace

void ModelHelper::ClearBattleData() {
  if (GetBattleData()) MainContainer::Instance().Unregister<BattleDataModel>();
}

// --- Members

std::map<std::int32_t, Msg::Member> ModelHelper::GetMyMembers() {
  std::map<std::int32_t, Msg::Member> members;
  const UserDataModel* user = User("GetMyMembers");
  if (!user) return members;
  for (const std::int32_t id : user->chickenIds) {
    if (auto member = GetMemberById(id)) members[id] = std::move(*member);
  }
  return members;
}

std::optional<Msg::Member> ModelHelper::GetMemberById(std::int32_t id) {
  const auto& all = GameData::AllMember();
  const auto it = all.find(id);
  if (it == all.end()) {
    Error("no member " + std::to_string(id));
    return std::nullopt;
  }
  return static_cast<Msg::Member>(it->second);
}

// Hands out a copy, so a list held by a caller does not show later additions.
std::vector<std::int32_t> ModelHelper::GetMyMemberIds() {
  const UserDataModel* user = User("GetMyMemberIds");
  return user ? user->chickenIds : std::vector<std::int32_t>{};
}

void ModelHelper::AddMyMember(std::int32_t id, bool needSave) {
  UserDataModel* user = User("AddMyMember");
  if (!user) return;
  auto& ids = user->chickenIds;
  // An id already held ends the call before AddNewChick, so an owned chick is not marked new a
  // second time.
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  ids.push_back(id);
  if (needSave) GameData::AddNewChick(id);
}

// --- Talents

std::vector<ETalent> ModelHelper::GetAllActiveTalentType() {
  std::vector<ETalent> types;
  for (const auto& [cfgId, talent] : GameData::AllTalents()) {
    // Talents still at level 0 are left out; the order is that of the store.
    if (talent.Lv.Value() > 0) types.push_back(static_cast<ETalent>(talent.CfgId.Value()));
  }
  return types;
}

// Adds up the levels of the talents, so levels 3, 0 and 2 give 5.
std::int32_t ModelHelper::GetTalentLvUpTimes() {
  std::int32_t sum = 0;
  for (const auto& [cfgId, talent] : GameData::AllTalents()) sum += talent.Lv.Value();
  return sum;
}

// Reads the store's separate value map, not the levels. A kind without an entry is normal and
// gives 0 without a log entry.
double ModelHelper::GetTalentValue(ETalent type) {
  const auto& values = GameData::AllTalentValues();
  const auto it = values.find(static_cast<int>(type));
  return it == values.end() ? 0.0 : it->second.Value();
}

// --- Bonds

std::int32_t ModelHelper::GetRolesNum(std::int32_t id) {
  const auto& roles = GameData::Roles();
  // Repeated ids count each time; the bond level is built on this number.
  return static_cast<std::int32_t>(std::count(roles.begin(), roles.end(), id));
}

bool ModelHelper::YokeUnLock() {
  const UserDataModel* user = User("YokeUnLock");
  if (!user) return false;
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::unlock_sys>(), kBondsSystem);
  return row && user->curLevelIndex >= row->unlock_condition();
}

// The level is one less than the number of copies, capped by the lua row: four copies with a cap
// of 2 give min(3, 2) = 2. A single copy or none gives 0 before the unlock check is made.
std::int32_t ModelHelper::YokeLv(std::int32_t id) {
  const std::int32_t n = GetRolesNum(id);
  if (n <= 1 || !YokeUnLock()) return 0;
  const auto lua = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::lua>(), 1);
  if (!lua) return 0;
  return std::min(n - 1, lua->max_yoke_lv());
}

// Exactly one copy is held, so a second would bring the count to the 2 that YokeLv needs for a
// level.
bool ModelHelper::YokeWillActive(std::int32_t id) { return YokeUnLock() && GetRolesNum(id) == 1; }

std::int32_t ModelHelper::ChickenAvgLv() {
  const auto& members = GameData::AllMember();
  if (members.empty()) return 0;
  std::int64_t sum = 0;
  for (const auto& [id, member] : members) sum += member.Lv.Value();
  // Integer division drops the fraction: levels 3, 4 and 4 sum to 11 and give 3. The empty case
  // has returned above, so the divisor is not 0, and its cast keeps the division signed.
  return static_cast<std::int32_t>(sum / static_cast<std::int64_t>(members.size()));
}

// --- Bonuses

float ModelHelper::GetEquipAddValue(ETotalAdd type) {
  // A changed generation is turned into the flag, so both reasons for a rebuild share the one
  // block below.
  if (cachedGeneration != GameData::EquipmentGeneration()) {
    cachedGeneration = GameData::EquipmentGeneration();
    NeedRefreshEquipmentAdd = true;
  }
  if (NeedRefreshEquipmentAdd) {
    NeedRefreshEquipmentAdd = false;
    mEquipmentAdd.clear();
    if (const UserDataModel* user = User("GetEquipAddValue")) {
      const auto pieces = CfgMgr::GetTable<Config::equipment>();
      const auto kinds = CfgMgr::GetTable<Config::equipment_add_value>();
      for (const std::int64_t id : user->curEquipment) {
        // Ids below 1 are empty slots. Skipping them here keeps Piece from logging an error for
        // each.
        if (id < 1) continue;
        const ExEquipment* piece = Piece(id, "GetEquipAddValue");
        if (!piece) continue;
        for (const auto& [kind, value] : EquipmentTables::AttributeBonuses(pieces, kinds, piece->CfgId.Value(),
                                                                           piece->Quality.Value(), piece->Lv.Value())) {
          // Bonuses of the same kind add up across pieces: 10 from one and 5 from another give 15.
          // A new key starts at 0, and kind 0, the Null kind, is dropped.
          if (kind > 0) mEquipmentAdd[kind] += value;
        }
      }
    }
  }
  const auto it = mEquipmentAdd.find(static_cast<std::int32_t>(type));
  return it == mEquipmentAdd.end() ? 0.0f : it->second;
}

double ModelHelper::GetTotalAddValue(ETotalAdd type) {
  std::optional<ETalent> talent;
  // Kinds are matched to talents one by one, not by casting the number, so the two enums need not
  // share values. A new kind needs a case here or it gives 0.
  switch (type) {
    case ETotalAdd::AddHp: talent = ETalent::AddHp; break;
    case ETotalAdd::AddAct: talent = ETalent::AddAct; break;
    case ETotalAdd::AddDef: talent = ETalent::AddDef; break;
    case ETotalAdd::AddCrit: talent = ETalent::AddCrit; break;
    case ETotalAdd::AddCritDamage: talent = ETalent::AddCritDamage; break;
    // These kinds take no talent part, so their total is the equipment sum alone.
    case ETotalAdd::AddMiss:
    case ETotalAdd::AddActSpeed:
    case ETotalAdd::AddActRange: break;
    default: return 0.0;
  }
  const double talentPart = talent ? GetTalentValue(*talent) : 0.0;
  return talentPart + static_cast<double>(GetEquipAddValue(type));
}

float ModelHelper::GetSkinAddValue(std::int32_t chickenId) {
  const auto skin = Skin(chickenId);
  return skin ? skin->add_act() : 0.0f;
}

std::int32_t ModelHelper::GetSkinIndex(std::int32_t chickenId) {
  const auto skin = Skin(chickenId);
  return skin ? skin->skin_index() : 0;
}

// --- Equipment

std::int32_t ModelHelper::GetEquipmentNum(std::int32_t id, std::int32_t q) {
  std::int32_t count = 0;
  for (const auto& [pieceId, piece] : GameData::AllEquipment()) {
    // Quality 0 matches every quality. Worn pieces are counted too.
    if (piece.CfgId.Value() == id && (q == 0 || piece.Quality.Value() == q)) ++count;
  }
  return count;
}

// Here `id` is a row of `equipment_add_value`, that is a bonus kind, not the config id of a piece.
float ModelHelper::GetEquipmentAddValue(std::int32_t id, std::int32_t q, std::int32_t lv) {
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::equipment_add_value>(), id);
  if (!row) return 0.0f;
  const auto* list = EquipmentTables::AddValues(*row, q);
  // The level is used directly as the index, so level 0 reads the first entry and a list of five
  // covers levels 0 to 4.
  if (!list || lv < 0 || lv >= list->size()) {
    Error("equipment_add_value " + std::to_string(id) + " has no bonus for quality " + std::to_string(q) +
          " level " + std::to_string(lv));
    return 0.0f;
  }
  return list->Get(lv);
}

std::int32_t ModelHelper::GetEquipmentMaxLv(std::int32_t q) {
  return EquipmentTables::MaxLevel(CfgMgr::GetTable<Config::equipment_add_value>(), q);
}

std::int32_t ModelHelper::GetEquipmentNeedGold(std::int32_t partType, std::int32_t q, std::int32_t curLv) {
  return Cost(partType, q, curLv, CostList::Gold, false);
}

std::int32_t ModelHelper::GetEquipmentNeedToken(std::int32_t partType, std::int32_t q, std::int32_t curLv) {
  return Cost(partType, q, curLv, CostList::Token, false);
}

std::int32_t ModelHelper::GetEquipmentGetGold(std::int32_t partType, std::int32_t q, std::int32_t curLv) {
  return Cost(partType, q, curLv, CostList::Gold, true);
}

std::int32_t ModelHelper::GetEquipmentGetToken(std::int32_t partType, std::int32_t q, std::int32_t curLv) {
  return Cost(partType, q, curLv, CostList::Token, true);
}

bool ModelHelper::EquipmentCanLvUp(std::int64_t equipmentId) {
  const ExEquipment* piece = Piece(equipmentId, "EquipmentCanLvUp");
  const UserDataModel* user = User("EquipmentCanLvUp");
  // Tested only after both lookups, so that a missing piece and a missing model are each logged.
  if (!piece || !user) return false;
  const std::int32_t q = piece->Quality.Value();
  const std::int32_t lv = piece->Lv.Value();
  // A piece at its cap stops here, before a price for a further level is looked up.
  if (lv >= GetEquipmentMaxLv(q)) return false;
  const auto row = PieceRow(*piece);
  if (!row) return false;
  const std::int32_t partType = row->part_type();
  // Tokens are held per part type, while gold is one shared amount. Having exactly the price is
  // enough for both.
  const int* tokens = PartEntry(user->equipmentToken, partType, "equipmentToken");
  if (!tokens) return false;
  if (user->gold < GetEquipmentNeedGold(partType, q, lv)) return false;
  return *tokens >= GetEquipmentNeedToken(partType, q, lv);
}

// Only needs a yes or no, so it counts and stops at the third matching piece instead of building
// the groups. Its key and its skipping of worn pieces must stay the same as in CompositionGroups,
// or it would disagree with GetCanCompositionEquipments.
bool ModelHelper::HasCanCompositionEquipments() {
  const UserDataModel* user = User("HasCanCompositionEquipments");
  if (!user) return false;
  std::map<std::int64_t, std::int32_t> counts;
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    if (Worn(*user, id)) continue;
    if (++counts[std::int64_t{piece.CfgId.Value()} * 100 + piece.Quality.Value()] > 2) return true;
  }
  return false;
}

std::vector<std::int64_t> ModelHelper::GetCanCompositionEquipments() {
  std::vector<std::int64_t> ids;
  const UserDataModel* user = User("GetCanCompositionEquipments");
  if (!user) return ids;
  for (const auto& [key, group] : CompositionGroups(*user)) {
    // A group of three or more is returned whole: five equal pieces give five ids, two give none.
    // Ids of one group stay next to each other in the result.
    if (group.size() > 2) ids.insert(ids.end(), group.begin(), group.end());
  }
  return ids;
}

bool ModelHelper::HasCanLvupEquipment() {
  const UserDataModel* user = User("HasCanLvupEquipment");
  if (!user) return false;
  return std::any_of(user->curEquipment.begin(), user->curEquipment.end(),
                     [](std::int64_t id) { return id > 0 && EquipmentCanLvUp(id); });
}

bool ModelHelper::HasEquipmentCanEquip() {
  const UserDataModel* user = User("HasEquipmentCanEquip");
  if (!user) return false;
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    const auto row = PieceRow(piece);
    if (!row) continue;
    const std::int64_t* slot = PartEntry(user->curEquipment, row->part_type(), "curEquipment");
    // A slot value of 0 or less means nothing is worn there, so an owned piece of that part type
    // is enough for true.
    if (slot && *slot <= 0) return true;
  }
  return false;
}

// Despite the `Has` prefix this gives the id of the first marked piece in store order, or 0 when
// there is none.
std::int64_t ModelHelper::HasEquipmentAdPromotion() {
  for (const auto& [id, piece] : GameData::AllEquipment()) {
    if (piece.IsAdPromotion.Value()) return id;
  }
  return 0;
}

// --- Battle tests

std::int32_t ModelHelper::SubscriptionBuffId() {
  const auto& pass = GameData::BPInfo();
  const UserDataModel* user = User("SubscriptionBuffId");
  // Either the pass or a running subscription is enough. The end time is tested for presence
  // before it is read, and an end time equal to now counts as over.
  const bool subscribed = (pass && pass->IsVip) ||
                          (user && user->subscriptionEndTime && *user->subscriptionEndTime > ServerTime::Now());
  if (!subscribed) return 0;
  const auto row = CfgMgr::GetRecordById(CfgMgr::GetTable<Config::subscription>(), 1);
  return row ? row->buff_id() : 0;
}

bool ModelHelper::CanShowFirstFreeChicken() {
  const std::int32_t chapter = GameData::Chapter().Value();
  // Chapter 0 is answered before the table is read.
  if (chapter == 0) return false;
  const auto row = CfgMgr::GetRecordByChapter(CfgMgr::GetTable<Config::level_config>(), chapter);
  return row && row->first_chicken_ad() != 0;
}

void ModelHelper::ResetForTesting() { EndSession(); }

// These values must match the initialisers in the class. A new session flag has to be added here
// as well, or its value would carry over into the next run.
void ModelHelper::EndSession() {
  HasLookFreeGem = HasLookChickenPack = HasLookEquipmentPack = HasLookGoldPack = false;
  ActiveBattleByGuide = NeedCheckShowGuan = HardMode = false;
  NeedCheckShowNotice = NeedCheckShowAdPromotion = NeedShowEquipmentAdPromotion = true;
  NeedChickenWeekGuide = NeedTalentWeekGuide = NeedEquipmentGuide = true;
  otherAccountInfo.reset();
  NeedCheckShowRate = 0;
  mEquipmentAdd.clear();
  NeedRefreshEquipmentAdd = true;
  // The raised flag already forces a rebuild on the next read; taking the current generation just
  // leaves no older one behind.
  cachedGeneration = GameData::EquipmentGeneration();
}

}  // namespace XGame
