/*
 * Keeps one State object on the heap, loads it from the preferences and hands out its fields.
 * Accessors go through S(), which runs InitInfo when there is no State yet; setters of stored
 * values then write both the field and its preference. Three patterns sit side by side: fields
 * loaded once and read from memory, fields read again from the preferences at each get, and marks
 * that have no field at all. The id lists are loaded by merging, the new_chick counts by replacing
 * at their first use. Writes go to ShooterPrefs or ExPrefs, and the language and the equipment
 * generation live outside State, so they outlast it.
 */
#include "shooter/core/data/GameData.h"

#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/prefs/Prefs.h"
#include "shooter/core/data/ExPrefs.h"
#include "shooter/core/data/Masking.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/data/TextLists.h"
#include "shooter/core/services/MockMgr.h"
#include "shooter/core/services/SoundHelper.h"
#include "shooter/core/services/XSdkMgr.h"
#include "shooter/messages/msg.pb.h"

namespace XGame {

bool IdCounts::Contains(int id) const { return Find(id) != nullptr; }

// Linear search in insertion order. The pointer leads into the vector, so it holds only until the
// next Add or Remove; use it at once, as AddNewChickCount does.
int* IdCounts::Find(int id) {
  for (auto& [key, count] : entries_) {
    if (key == id) return &count;
  }
  return nullptr;
}

// The cast is sound because the other overload changes nothing itself, and the result becomes a
// pointer to const again on return.
const int* IdCounts::Find(int id) const { return const_cast<IdCounts*>(this)->Find(id); }

// An id that is already there keeps its count: with 7 at 3, Add(7, 0) returns false and 7 stays at
// 3. LoadNewChick relies on this to detect repeated ids in the stored text.
bool IdCounts::Add(int id, int count) {
  if (Contains(id)) return false;
  entries_.emplace_back(id, count);
  return true;
}

// Erasing keeps the order of the remaining entries, which is also the order SaveNewChick writes.
// An unknown id changes nothing and returns false, so callers can skip the save.
bool IdCounts::Remove(int id) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.first == id; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

namespace {

// Preference keys (the account's are in GameData.h).
constexpr std::string_view kLanguage = TextTables::kLanguagePreference;
// These strings name data already stored on devices. Changing one leaves the old value unread
// under its old name, and the property starts again from its default.
constexpr std::string_view kRefusedLocal = "refused_local";
constexpr std::string_view kHasLookedYoke = "has_looked_yoke";
constexpr std::string_view kGuideFail = "guide_fail";
constexpr std::string_view kHasRate = "has_rate";
constexpr std::string_view kHasLastHP = "has_last_hp";
constexpr std::string_view kInBattle = "in_battle";
constexpr std::string_view kLeaderDie = "leader_die";
constexpr std::string_view kHasLogin = "has_login";
constexpr std::string_view kReadUserProtocol = "read_user_protocol";
constexpr std::string_view kMusicVolume = "music_volume";
constexpr std::string_view kEffectVolume = "effect_volume";
constexpr std::string_view kUIVolume = "ui_volume";
constexpr std::string_view kCamIndex = "CamIndex";
constexpr std::string_view kLastRoles = "last_roles";
constexpr std::string_view kNewChick = "new_chick";
constexpr std::string_view kNewLeader = "new_leader";
constexpr std::string_view kHasLookedYokeChicken = "has_looked_yoke_chicken";
constexpr std::string_view kHasLookedNotice = "has_looked_notice";
constexpr std::string_view kLastHP = "last_hp";
constexpr std::string_view kFailedCount = "failed_count";
constexpr std::string_view kBattleGold = "battle_gold";
constexpr std::string_view kLastChapter = "last_chapter";
constexpr std::string_view kLastChapterLv = "last_chapterlv";
constexpr std::string_view kLastPickRoleChapter = "last_pickrole_chapter";
constexpr std::string_view kLastPickRoleChapterLv = "last_pickrole_chapterlv";
constexpr std::string_view kLastMovieRoleChapter = "last_movierole_chapter";
constexpr std::string_view kLastMovieRoleChapterLv = "last_movierole_chapterlv";
constexpr std::string_view kGoldRate = "GoldRate";
constexpr std::string_view kTeJiRate = "TeJiRate";
// The words stand in another order than in the TeJi key below; the stored name is what counts, not
// the pattern.
constexpr std::string_view kCurrentGoldGroupShown = "CurrentGroupShownGold";
constexpr std::string_view kCurrentTeJiGroupShown = "CurrentTeJiGroupShown";
constexpr std::string_view kIsXianDanActive = "IsXianDanActive";
constexpr std::string_view kXianDanActivated = "XianDanActivated";
constexpr std::string_view kHardMode = "HardMode";
constexpr std::string_view kGoldXianDanCount = "GoldXianDanCount";
constexpr std::string_view kGoldMangHeCount = "GoldMangHeCount";

// The store in memory. Fields with no preference behind them, such as the roster maps, Roles and
// Chapter, start from the defaults given here in each new State; the stored ones are overwritten
// by InitInfo. A new stored field needs a key, a line in InitInfo and a setter that writes both
// places.
struct State {
  bool IsIosAudit = false;
  bool OtherLogin = false;
  int MaintainBegin = 0;
  int MaintainEnd = 0;
  std::string DeviceID;
  std::string ssid;
  std::string accountName;
  std::string lastPlayerId;
  bool openNotice = false;
  std::optional<ExPlayer> MyInfo;
  std::map<int, ExLeader> AllLeader;
  std::map<int, ExMember> AllMember;
  std::map<int, ExTalent> AllTalents;
  std::map<int, ExDouble> AllTalentValues;
  std::map<int, ExWorkingInfo> AllWorkingInfo;
  std::map<int, ExActiveInfo> AllActiveInfo;
  std::map<int, ExSkin> AllSkin;
  std::map<std::int64_t, ExEquipment> AllEquipment;
  std::optional<MyBpInfo> BPInfo;
  std::optional<Msg::ActiveQuestInfosA> ActiveQuestInfo;
  std::optional<Moment> ActiveQuestEndTime;
  std::optional<Msg::QuestInfosA> DailyQuestInfo;
  std::optional<Moment> QuestRefreshTime;
  std::optional<MyAdPromotionInfo> AdPromotionInfo;
  ExInt Leader = 1;
  std::vector<int> Roles;
  std::vector<int> HasLookedNotice;
  // Copy of the last value read or written. The LastHP setter compares against it to decide
  // whether to write.
  ExLong lastHP;
  bool hasLastHP = false;
  ExInt Chapter = 1;
  ExInt ChapterLv = 1;
  bool hasLookedYoke = false;
  bool hasRate = false;
  int failedCount = 0;
  bool hasGuideFailTips = false;
  bool refusedLocal = false;
  // Derived from musicVolume and uiVolume by RecomputeMainVolume and not stored. MainVolume()
  // gives a writable reference, but a value put there lasts only until the next recomputation.
  float mainVolume = 1;
  float musicVolume = 1;
  float effectVolume = 1;
  float uiVolume = 1;
  bool inBattle = false;
  bool leaderDie = false;
  ExInt LastMovieRoleChapter;
  ExInt LastMovieRoleChapterLv;
  ExInt LastPickRoleChapter;
  ExInt LastPickRoleChapterLv;
  ExInt LastChapter;
  ExInt LastChapterLv;
  std::vector<int> lastRoles;
  ExInt battleGold;
  // Empty means not loaded yet, which differs from a loaded list without entries. NewChick() tells
  // the two apart to decide whether to read the preference.
  std::optional<IdCounts> newChick;
  std::vector<int> NewLeader;
  std::vector<int> HasLookedYokeChicken;
  std::map<int, int> roleRanks;
  int MaxDropCountToday = 0;
};

// A function-local static is built at the first call, so the store can be used during the start-up
// of other static objects. It is a pointer so that ResetForTesting can drop the State and S() can
// notice its absence.
std::unique_ptr<State>& Holder() {
  static std::unique_ptr<State> state;
  return state;
}

// The store, set up at its first use.
State& S() {
  // InitInfo puts a State into the holder before it calls any accessor, so the nested S() calls
  // made while loading find it and do not start InitInfo again.
  if (!Holder()) GameData::InitInfo();
  return *Holder();
}

// The current language lives apart from the store: the host may name its language before the
// store is first used.
TextTables::LanguageState& LanguageHolder() {
  static TextTables::LanguageState language;
  return language;
}

int StoredInt(std::string_view key, int defaultValue = 0) { return engine::Prefs::GetInt(key, defaultValue); }
void StoreFlag(std::string_view key, bool value) { ShooterPrefs::SetInt(key, value ? 1 : 0); }
// Anything above 0 counts as true, unlike the plain flags in InitInfo, which test for exactly 1 or
// for not 0.
bool ProtectedFlag(std::string_view key) { return ExPrefs::GetInt(key) > 0; }
void StoreProtectedFlag(std::string_view key, bool value) { ExPrefs::SetInt(key, value ? 1 : 0); }

// Only logs. The bad part stays in the stored text until the list is next saved, because a save
// writes the whole list from memory.
void SkipPart(std::string_view key, std::string_view part) {
  engine::Log::Warning("GameData: \"" + std::string(key) + "\" holds \"" + std::string(part) +
                       "\", which is not an entry; it is skipped");
}

// The ids stored under `key` (decimal, joined by ","); a part that is not a number is skipped.
std::vector<int> LoadIds(std::string_view key) {
  return ParseList<int>(engine::Prefs::GetString(key), [key](std::string_view part) { SkipPart(key, part); });
}

void SaveIds(std::string_view key, const std::vector<int>& ids) { ShooterPrefs::SetString(key, JoinList(ids)); }

// Appends each stored id the list lacks.
void MergeIds(std::vector<int>& list, std::string_view key) {
  // The list in memory keeps its order and its ids: {4, 2} merged with a stored "2,9" becomes {4,
  // 2, 9}. Repeats within the stored text collapse too, since ids just added are checked as well.
  // Nothing is ever removed here, so a list that must start afresh has to be cleared first.
  for (int id : LoadIds(key)) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  }
}

bool Contains(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

// A switch, not a level: music 0 with UI 0.3 gives 1, and only both at 0 give 0. The effect volume
// has no say.
void RecomputeMainVolume(State& s) { s.mainVolume = s.musicVolume > 0 || s.uiVolume > 0 ? 1.0f : 0.0f; }

// Validates the language, makes it current and stores it.
void ResetLanguage(std::string_view name) {
  TextTables::ResetLanguage(LanguageHolder(), name);
  ShooterPrefs::Register(kLanguage);
}

}  // namespace

// --- Session and server notices

bool& GameData::IsIosAudit() { return S().IsIosAudit; }
bool& GameData::OtherLogin() { return S().OtherLogin; }
int& GameData::MaintainBegin() { return S().MaintainBegin; }
int& GameData::MaintainEnd() { return S().MaintainEnd; }

void GameData::SetMaintain(int secondsLeft) {
  S().MaintainBegin = secondsLeft;
  S().MaintainEnd = secondsLeft;
}

// --- Identity and sign-in

std::string& GameData::DeviceID() { return S().DeviceID; }

const std::string& GameData::LastLoginID() { return S().ssid; }
void GameData::LastLoginID(std::string_view id) {
  State& s = S();
  // An unchanged id costs no write to the secret store.
  if (s.ssid == id) return;
  s.ssid = id;
  ShooterPrefs::SetSecret(kLastLoginId, id);
}

const std::string& GameData::LastLoginName() { return S().accountName; }
void GameData::LastLoginName(std::string_view name) {
  State& s = S();
  if (s.accountName == name) return;
  s.accountName = name;
  ShooterPrefs::SetString(kLastLoginName, name);
}

const std::string& GameData::LastPlayerId() { return S().lastPlayerId; }
void GameData::LastPlayerId(std::string_view id) {
  State& s = S();
  // With "A" known, "A" again does nothing, while "B" clears the preferences and reloads. An empty
  // id after "A" also counts as a change.
  if (s.lastPlayerId == id) return;
  // The live room's canned player is not the device's player: while the mock manager lives
  // nothing is switched or written.
  if (MockMgr::Ins()) return;
  // With no earlier player there is nothing to clear, so preferences written before the first
  // sign-in, such as the protocol mark or the volumes, carry over to that player.
  if (!s.lastPlayerId.empty()) {
    // Another player on this device: the shooter's preferences start again, but for the bound
    // account, the language, the notice choice and the store purchases not yet confirmed (paid
    // on this device: the server tells by their order whose they are); the new-marks and seen
    // lists are the previous player's and go with them. The kept keys are never deleted, so
    // nothing needs writing back; the other games' keys are not the shooter's and stay.
    ShooterPrefs::DeleteRegisteredExcept(
        {kLastLoginId, kLastLoginName, kLanguage, kOpenNotice, XSdkMgr::kKeptReceiptsKey});
    // Has to happen before InitInfo: its load steps for the three lists only append, so the
    // previous player's ids would otherwise remain. The new-chick counts are not loaded by
    // InitInfo; resetting them makes the next NewChick() read the preference again.
    s.newChick.reset();
    s.NewLeader.clear();
    s.HasLookedYokeChicken.clear();
    s.HasLookedNotice.clear();
    InitInfo();
  }
  // Set after InitInfo, which loads this field from the preferences and would overwrite an id
  // assigned earlier. The reference s is still valid, because InitInfo reuses the existing State.
  s.lastPlayerId = id;
  ShooterPrefs::SetString(kLastPlayerId, id);
}

bool GameData::OpenNotice() { return S().openNotice; }
void GameData::OpenNotice(bool value) {
  S().openNotice = value;
  StoreFlag(kOpenNotice, value);
}

// Only the presence of the key counts, not its value. Setting HasLogin to false deletes the key,
// yet this still returns true as long as a last player id is known.
bool GameData::HasLogin() { return engine::Prefs::HasKey(kHasLogin) || !LastPlayerId().empty(); }
void GameData::HasLogin(bool value) {
  // Sets the store up first, so that InitInfo has run before the key changes.
  S();
  if (value) {
    ShooterPrefs::SetInt(kHasLogin, 1);
  } else {
    ShooterPrefs::DeleteKey(kHasLogin);
  }
}

bool GameData::HasReadUserProtocol() {
  S();
  return engine::Prefs::HasKey(kReadUserProtocol);
}

void GameData::ReadUserProtocol() {
  S();
  ShooterPrefs::SetInt(kReadUserProtocol, 1);
  ShooterPrefs::Save();
}

bool GameData::Save() {
  S();
  return ShooterPrefs::Save();
}

// --- Roster and progress

std::optional<ExPlayer>& GameData::MyInfo() { return S().MyInfo; }
// The roster accessors hand out the maps themselves. Changes made through them stay in memory and
// write no preference. References to single entries survive insertions of other keys, as std::map
// guarantees.
std::map<int, ExLeader>& GameData::AllLeader() { return S().AllLeader; }
std::map<int, ExMember>& GameData::AllMember() { return S().AllMember; }
std::map<int, ExTalent>& GameData::AllTalents() { return S().AllTalents; }
std::map<int, ExDouble>& GameData::AllTalentValues() { return S().AllTalentValues; }
std::map<int, ExWorkingInfo>& GameData::AllWorkingInfo() { return S().AllWorkingInfo; }
std::map<int, ExActiveInfo>& GameData::AllActiveInfo() { return S().AllActiveInfo; }
std::map<int, ExSkin>& GameData::AllSkin() { return S().AllSkin; }
std::map<std::int64_t, ExEquipment>& GameData::AllEquipment() { return S().AllEquipment; }

namespace {
// Process-wide, so that a store set up again never repeats a generation seen before.
std::uint64_t equipmentGeneration = 0;
}  // namespace

void GameData::EquipmentChanged() { ++equipmentGeneration; }
// Does not set the store up. A generation taken before the first use is outdated once InitInfo has
// run, since that counts one up; a cache keyed on it then simply computes its sums again.
std::uint64_t GameData::EquipmentGeneration() { return equipmentGeneration; }
std::optional<MyBpInfo>& GameData::BPInfo() { return S().BPInfo; }
std::optional<Msg::ActiveQuestInfosA>& GameData::ActiveQuestInfo() { return S().ActiveQuestInfo; }
std::optional<Moment>& GameData::ActiveQuestEndTime() { return S().ActiveQuestEndTime; }
std::optional<Msg::QuestInfosA>& GameData::DailyQuestInfo() { return S().DailyQuestInfo; }
std::optional<Moment>& GameData::QuestRefreshTime() { return S().QuestRefreshTime; }
std::optional<MyAdPromotionInfo>& GameData::AdPromotionInfo() { return S().AdPromotionInfo; }

// Looks up with find because operator[] would insert an empty member for an unknown id. The answer
// comes from AllMember; ranks set through SetRoleRank are kept in roleRanks and do not affect it.
int GameData::GetRoleRank(int cfgId) {
  const auto& members = S().AllMember;
  const auto it = members.find(cfgId);
  if (it == members.end()) {
    engine::Log::Warning("GameData GetRoleRank: no member " + std::to_string(cfgId));
    return 0;
  }
  return it->second.Quality;
}

void GameData::SetRoleRank(int cfgId, int rank) { S().roleRanks[cfgId] = rank; }
std::map<int, int>& GameData::roleRanks() { return S().roleRanks; }

// --- Battle team and continuation

ExInt& GameData::Leader() { return S().Leader; }
void GameData::SetLeader(int id) { S().Leader = id; }
std::vector<int>& GameData::Roles() { return S().Roles; }

// Repetition is how the team expresses a count: AddRole(5, 3) appends 5, 5, 5. A count of zero or
// less adds nothing, and ids already present are not merged.
void GameData::AddRole(int id, int count) {
  auto& roles = S().Roles;
  for (int i = 0; i < count; ++i) roles.push_back(id);
}

// Clears only the mark that an HP is to be restored; the number under last_hp stays stored.
void GameData::ClearRole() {
  S().Roles.clear();
  HasLastHP(false);
}

ExInt& GameData::Chapter() { return S().Chapter; }
ExInt& GameData::ChapterLv() { return S().ChapterLv; }

bool GameData::HasLastHP() { return S().hasLastHP; }
void GameData::HasLastHP(bool value) {
  State& s = S();
  if (s.hasLastHP == value) return;
  s.hasLastHP = value;
  StoreFlag(kHasLastHP, value);
}

std::int64_t GameData::LastHP() {
  State& s = S();
  s.lastHP = ExPrefs::GetLong(kLastHP, 0);
  return s.lastHP;
}

// The comparison is with the copy in memory, which InitInfo and the getter refresh from the
// preference.
void GameData::LastHP(std::int64_t value) {
  State& s = S();
  if (s.lastHP.Value() == value) return;
  s.lastHP = value;
  ExPrefs::SetLong(kLastHP, value);
}

// The two marks are independent. With both set this is false, though the stored battle mark stays
// 1; LeaderDie(false) alone makes it true again.
bool GameData::InBattle() {
  const State& s = S();
  return s.inBattle && !s.leaderDie;
}

void GameData::InBattle(bool value) {
  S().inBattle = value;
  StoreFlag(kInBattle, value);
}

bool GameData::LeaderDie() { return S().leaderDie; }
void GameData::LeaderDie(bool value) {
  S().leaderDie = value;
  StoreFlag(kLeaderDie, value);
}

// Makes a getter that reads memory and a setter that writes memory and the protected preference.
// The State field must bear the property's name. The getter does not go back to the preference, so
// a property added here also needs its load line in step 9 of InitInfo.
#define XGAME_PROTECTED_PROPERTY(Name, key)    \
  int GameData::Name() { return S().Name; }    \
  void GameData::Name(int value) {             \
    S().Name = value;                          \
    ExPrefs::SetInt(key, value);               \
  }
XGAME_PROTECTED_PROPERTY(LastChapter, kLastChapter)
XGAME_PROTECTED_PROPERTY(LastChapterLv, kLastChapterLv)
XGAME_PROTECTED_PROPERTY(LastPickRoleChapter, kLastPickRoleChapter)
XGAME_PROTECTED_PROPERTY(LastPickRoleChapterLv, kLastPickRoleChapterLv)
XGAME_PROTECTED_PROPERTY(LastMovieRoleChapter, kLastMovieRoleChapter)
XGAME_PROTECTED_PROPERTY(LastMovieRoleChapterLv, kLastMovieRoleChapterLv)
#undef XGAME_PROTECTED_PROPERTY

const std::vector<int>& GameData::LastRoles() {
  // The result refers to a field that the next call refills, so a caller who needs the old list
  // must copy it. The setter leaves this field alone; a reference held across it shows the former
  // ids until the next read.
  State& s = S();
  s.lastRoles = LoadIds(kLastRoles);
  return s.lastRoles;
}

void GameData::LastRoles(const std::vector<int>& ids) {
  S();
  const std::string text = JoinList(ids);
  engine::Log::Info(text);
  ShooterPrefs::SetString(kLastRoles, text);
}

int GameData::BattleGold() {
  State& s = S();
  s.battleGold = ExPrefs::GetInt(kBattleGold, 0);
  return s.battleGold;
}

// Writes without comparing. InitInfo also comes through here with the value it has just read, so
// battle_gold is written back at each load, as 0 when nothing was stored.
void GameData::BattleGold(int value) {
  S().battleGold = value;
  ExPrefs::SetInt(kBattleGold, value);
}

int GameData::FailedCount() { return S().failedCount; }
void GameData::FailedCount(int value) {
  State& s = S();
  if (s.failedCount == value) return;
  s.failedCount = value;
  ExPrefs::SetInt(kFailedCount, value);
}

// Memory only: it starts at 0 in each new State, and InitInfo does not reset it on an account
// switch.
int& GameData::MaxDropCountToday() { return S().MaxDropCountToday; }

// --- Marks and counters

// Properties kept in the preferences only.
#define XGAME_STORED_PROPERTY(Type, Name, read, write) \
  Type GameData::Name() {                              \
    S();                                               \
    return read;                                       \
  }                                                    \
  void GameData::Name(Type value) {                    \
    S();                                               \
    write;                                             \
  }
// The read and write arguments are pasted in as expressions, and write must call the new value
// `value`, the name of the setter's parameter. The S() call in the macro makes InitInfo run before
// the first access. CamIndex differs from the others: it is stored plain and reads -1 when nothing
// is stored.
XGAME_STORED_PROPERTY(float, GoldRate, ExPrefs::GetFloat(kGoldRate, 0), ExPrefs::SetFloat(kGoldRate, value))
XGAME_STORED_PROPERTY(float, TeJiRate, ExPrefs::GetFloat(kTeJiRate, 0), ExPrefs::SetFloat(kTeJiRate, value))
XGAME_STORED_PROPERTY(bool, CurrentGoldGroupShown, ProtectedFlag(kCurrentGoldGroupShown),
                      StoreProtectedFlag(kCurrentGoldGroupShown, value))
XGAME_STORED_PROPERTY(bool, CurrentTeJiGroupShown, ProtectedFlag(kCurrentTeJiGroupShown),
                      StoreProtectedFlag(kCurrentTeJiGroupShown, value))
XGAME_STORED_PROPERTY(bool, XianDanActivated, ProtectedFlag(kXianDanActivated),
                      StoreProtectedFlag(kXianDanActivated, value))
XGAME_STORED_PROPERTY(bool, HardMode, ProtectedFlag(kHardMode), StoreProtectedFlag(kHardMode, value))
XGAME_STORED_PROPERTY(int, GoldXianDanCount, ExPrefs::GetInt(kGoldXianDanCount, 0),
                      ExPrefs::SetInt(kGoldXianDanCount, value))
XGAME_STORED_PROPERTY(int, GoldMangHeCount, ExPrefs::GetInt(kGoldMangHeCount, 0),
                      ExPrefs::SetInt(kGoldMangHeCount, value))
XGAME_STORED_PROPERTY(int, CamIndex, StoredInt(kCamIndex, -1), ShooterPrefs::SetInt(kCamIndex, value))
#undef XGAME_STORED_PROPERTY

bool GameData::IsXianDanActive() {
  S();
  return ProtectedFlag(kIsXianDanActive);
}

void GameData::IsXianDanActive(bool value) {
  S();
  StoreProtectedFlag(kIsXianDanActive, value);
  // One way only: setting false leaves XianDanActivated as it was, so it keeps telling that the
  // state was active at some time.
  if (value) XianDanActivated(true);
}

// --- Flags

#define XGAME_CHANGED_FLAG(Name, field, key)   \
  bool GameData::Name() { return S().field; }  \
  void GameData::Name(bool value) {            \
    State& s = S();                            \
    if (s.field == value) return;              \
    s.field = value;                           \
    StoreFlag(key, value);                     \
  }
// These setters skip the write when the value is unchanged, so the field must match the preference
// from the start; InitInfo sees to that by loading all three.
XGAME_CHANGED_FLAG(HasLookedYoke, hasLookedYoke, kHasLookedYoke)
XGAME_CHANGED_FLAG(HasGuideFailTips, hasGuideFailTips, kGuideFail)
XGAME_CHANGED_FLAG(RefusedLocal, refusedLocal, kRefusedLocal)
#undef XGAME_CHANGED_FLAG

bool GameData::HasRate() { return S().hasRate; }
void GameData::HasRate(bool value) {
  S().hasRate = value;
  StoreFlag(kHasRate, value);
}

// --- Volumes

float& GameData::MainVolume() { return S().mainVolume; }
float GameData::MusicVolume() { return S().musicVolume; }

// The level applies in full for this run but comes back as on or off: after 0.4, the next InitInfo
// loads 1. The field is set before RecomputeMainVolume, which reads it.
void GameData::MusicVolume(float value) {
  State& s = S();
  s.musicVolume = value;
  RecomputeMainVolume(s);
  SoundHelper::SetMusicVolume(value);
  ShooterPrefs::SetFloat(kMusicVolume, value);
}

float GameData::EffectVolume() { return S().effectVolume; }
// Stores the level but neither calls SoundHelper nor touches the main volume; UIVolume does both.
void GameData::EffectVolume(float value) {
  S().effectVolume = value;
  ShooterPrefs::SetFloat(kEffectVolume, value);
}

float GameData::UIVolume() { return S().uiVolume; }
// Writes two preferences, effect_volume through EffectVolume and ui_volume here. UIVolume(0.5)
// puts both at 0.5; a later EffectVolume(0.2) changes the effect level alone, and both are loaded
// separately.
void GameData::UIVolume(float value) {
  State& s = S();
  s.uiVolume = value;
  RecomputeMainVolume(s);
  EffectVolume(value);
  SoundHelper::SetSoundVolume(value);
  ShooterPrefs::SetFloat(kUIVolume, value);
}

// The temporary level sits in the same field that RecomputeMainVolume reads. After
// SetMusicVolume(0), a later UIVolume(0) therefore turns the main volume to 0, even if the stored
// music volume is 1.
void GameData::SetMusicVolume(float volume) {
  S().musicVolume = volume;
  SoundHelper::SetMusicVolume(volume);
}

void GameData::SetSoundVolume(float volume) {
  State& s = S();
  s.effectVolume = volume;
  s.uiVolume = volume;
}

// --- New marks and seen lists

IdCounts& GameData::NewChick() {
  State& s = S();
  // LoadNewChick fills the optional even when nothing is stored, so the dereference below always
  // finds a list.
  if (!s.newChick) LoadNewChick();
  return *s.newChick;
}

void GameData::AddNewChick(int id) {
  if (NewChick().Add(id, 0)) SaveNewChick();
}

void GameData::RemoveNewChick(int id) {
  if (NewChick().Remove(id)) SaveNewChick();
}

// Counts only ids that AddNewChick has put in; an unknown id is ignored, not added.
void GameData::AddNewChickCount(int id) {
  int* count = NewChick().Find(id);
  if (!count) return;
  ++*count;
  SaveNewChick();
}

void GameData::LoadNewChick() {
  State& s = S();
  // Replaces what is in memory, unlike the merging loads of the other lists. It comes before the
  // early return so that an empty text still leaves a loaded, empty list.
  s.newChick.emplace();
  // Must outlive the loop: the parts are views into this string.
  const std::string text = engine::Prefs::GetString(kNewChick);
  if (text.empty()) return;
  for (std::string_view part : SplitList(text)) {
    if (part.empty()) continue;
    const std::size_t colon = part.find(':');
    const auto id = colon == std::string_view::npos ? std::nullopt : ParseDecimal<int>(part.substr(0, colon));
    const auto count = colon == std::string_view::npos ? std::nullopt : ParseDecimal<int>(part.substr(colon + 1));
    // Add runs only when both numbers parsed, and its false marks a repeated id. From "7:2,8,7:5"
    // the list keeps 7 with count 2; "8" has no colon and "7:5" repeats 7, so both are logged and
    // dropped.
    if (!id || !count || !s.newChick->Add(*id, *count)) SkipPart(kNewChick, part);
  }
}

void GameData::SaveNewChick() {
  std::string text;
  // Each entry brings its own leading comma and the first is cut off below: 7 with 2 and 9 with 0
  // give ",7:2,9:0", stored as "7:2,9:0". Going through NewChick() loads the stored marks first if
  // need be, so an early save does not wipe them.
  for (const auto& [id, count] : NewChick()) text += "," + std::to_string(id) + ":" + std::to_string(count);
  if (!text.empty()) text.erase(0, 1);
  engine::Log::Info(text);
  ShooterPrefs::SetString(kNewChick, text);
}

std::vector<int>& GameData::NewLeader() { return S().NewLeader; }

void GameData::AddNewLeader(int id) {
  auto& list = S().NewLeader;
  if (Contains(list, id)) return;
  list.push_back(id);
  SaveIds(kNewLeader, list);
}

// Saves at once, which keeps a later LoadNewLeader from merging the id back in. An id erased
// directly through NewLeader() would return that way.
void GameData::RemoveNewLeader(int id) {
  auto& list = S().NewLeader;
  const auto it = std::find(list.begin(), list.end(), id);
  if (it == list.end()) return;
  list.erase(it);
  SaveIds(kNewLeader, list);
}

void GameData::LoadNewLeader() { MergeIds(S().NewLeader, kNewLeader); }

std::vector<int>& GameData::HasLookedYokeChicken() { return S().HasLookedYokeChicken; }

void GameData::LookYoke(int id) {
  auto& list = S().HasLookedYokeChicken;
  if (Contains(list, id)) return;
  list.push_back(id);
  SaveIds(kHasLookedYokeChicken, list);
}

void GameData::LoadHasLookedYokeChicken() { MergeIds(S().HasLookedYokeChicken, kHasLookedYokeChicken); }

std::vector<int>& GameData::HasLookedNotice() { return S().HasLookedNotice; }
// Callers add ids to the list through HasLookedNotice() and then call this to store it; unlike
// LookYoke it takes no id and checks for no duplicates.
void GameData::LookedNotice() { SaveIds(kHasLookedNotice, S().HasLookedNotice); }
void GameData::LoadHasLookedNotice() { MergeIds(S().HasLookedNotice, kHasLookedNotice); }

// --- Language and start-up

TextTables::LanguageState& GameData::Language() { return LanguageHolder(); }

void GameData::InitInfo() {
  // On an account switch the existing State is kept, so references to its fields stay valid and
  // fields not loaded below keep their values.
  if (!Holder()) Holder() = std::make_unique<State>();
  EquipmentChanged();
  State& s = *Holder();
  // 1. The device id.
  s.DeviceID = std::string(kDevicePrefix) + engine::Settings::device().deviceUniqueIdentifier + std::string(kDeviceSuffix);
  engine::Log::Info("GameData InitInfo DeviceID = " + MaskId(s.DeviceID));
  // 2. The language: the stored one, else the host's, else the system's.
  std::string language;
  // ResetLanguage stores its result, so from the next load on this first branch applies and the
  // host's or system's language no longer decides.
  if (engine::Prefs::HasKey(kLanguage)) {
    language = engine::Prefs::GetString(kLanguage);
  } else if (Language().sdkLanguage.empty()) {
    language = engine::Settings::device().systemLanguage;
  } else {
    language = Language().sdkLanguage;
  }
  ResetLanguage(language);
  // 3. The account.
  s.lastPlayerId = engine::Prefs::GetString(kLastPlayerId);
  s.ssid = ShooterPrefs::GetSecret(kLastLoginId);
  s.accountName = engine::Prefs::GetString(kLastLoginName);
  // 4. Flags and the failure count.
  s.refusedLocal = StoredInt(kRefusedLocal) == 1;
  s.hasLookedYoke = StoredInt(kHasLookedYoke) == 1;
  s.failedCount = ExPrefs::GetInt(kFailedCount, 0);
  s.hasGuideFailTips = StoredInt(kGuideFail) == 1;
  s.openNotice = StoredInt(kOpenNotice) == 1;
  s.hasRate = StoredInt(kHasRate) == 1;
  // 5. Volumes: music only on or off.
  s.musicVolume = engine::Prefs::GetFloat(kMusicVolume, 1) > 0 ? 1.0f : 0.0f;
  s.effectVolume = engine::Prefs::GetFloat(kEffectVolume, 1);
  s.uiVolume = engine::Prefs::GetFloat(kUIVolume, 1);
  // Needs the music and UI volumes loaded above. Loading applies nothing to the players;
  // SoundHelper is not called here.
  RecomputeMainVolume(s);
  // 6. The leader's HP to restore.
  s.lastHP = ExPrefs::GetLong(kLastHP, 0);
  s.hasLastHP = StoredInt(kHasLastHP) == 1;
  // 7.
  SetLeader(1);
  // 8. The battle to continue.
  s.inBattle = StoredInt(kInBattle) != 0;
  // Here and for the battle mark any value but 0 is true, while the flags of step 4 need exactly
  // 1. For the 1 and 0 that StoreFlag writes, both tests agree.
  s.leaderDie = StoredInt(kLeaderDie) != 0;
  // 9.
  s.LastChapter = ExPrefs::GetInt(kLastChapter, 0);
  s.LastChapterLv = ExPrefs::GetInt(kLastChapterLv, 0);
  s.LastPickRoleChapter = ExPrefs::GetInt(kLastPickRoleChapter, 0);
  s.LastPickRoleChapterLv = ExPrefs::GetInt(kLastPickRoleChapterLv, 0);
  s.LastMovieRoleChapter = ExPrefs::GetInt(kLastMovieRoleChapter, 0);
  s.LastMovieRoleChapterLv = ExPrefs::GetInt(kLastMovieRoleChapterLv, 0);
  // 10.
  BattleGold(ExPrefs::GetInt(kBattleGold, 0));
  // 11. The new-marks of captains, then the seen lists, so that they survive a restart.
  LoadNewLeader();
  LoadHasLookedYokeChicken();
  LoadHasLookedNotice();
}

void GameData::ResetForTesting() {
  // References obtained from accessors before this call dangle afterwards.
  Holder().reset();
  EquipmentChanged();
  // The language is held outside State, so dropping the store alone would carry it over into the
  // next set-up.
  LanguageHolder() = {};
}

}  // namespace XGame
