#pragma once
// The shooter's process-wide store of the player's state: sign-in identities and the device
// id, the server's notices, the roster and progress as protected records, the answers of a
// few queries, the battle team and chapter, the audio volumes, and the small local flags,
// marks and counters that survive restarts in the engine's preference store.
//
// A static class: the store is set up at its first use (InitInfo runs then) and lives for the
// process. Fields are reached through accessors that give a reference (`GameData::Chapter() =
// 3;`); a property reads with `X()` and writes with `X(value)`, doing what its comment says.
// Economy values are held as protected values and stored through ExPrefs; flags, volumes, ids
// and texts are stored plain, flags as the ints 1 and 0. Every write goes through the
// shooter's preference layer (ShooterPrefs.h), and the bound account id is a secret of the
// engine's protected store. Main thread only.
//
// A change of player on the device (LastPlayerId) deletes the shooter's preferences except
// the bound account id and name, the language and the notice choice, and loads the store
// again.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shooter/config/economy/TextTables.h"
#include "shooter/core/data/ExRecords.h"
#include "shooter/core/data/ExValues.h"
#include "shooter/core/data/ProgressRecords.h"
#include "shooter/core/data/ServerTime.h"
#include "shooter/messages/MsgTypes.h"

namespace XGame {

// Ids with a count, in the order they were added (the order they are stored in).
class IdCounts {
 public:
  using Entry = std::pair<int, int>;
  bool Contains(int id) const;
  // The count of `id`, or null.
  int* Find(int id);
  const int* Find(int id) const;
  // Adds `id` with `count` unless it is there; true when added.
  bool Add(int id, int count);
  bool Remove(int id);
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  bool operator==(const IdCounts&) const = default;

 private:
  std::vector<Entry> entries_;
};

class GameData {
 public:
  // Preference keys of the account and of the bound sign-in.
  static constexpr std::string_view kLastPlayerId = "last_player_id";
  static constexpr std::string_view kLastLoginId = "last_login_id";
  static constexpr std::string_view kLastLoginName = "last_login_name";
  static constexpr std::string_view kOpenNotice = "open_notice";
  // Texts put around the device's unique identifier to make the device id.
  static constexpr std::string_view kDevicePrefix = "DV-";
  static constexpr std::string_view kDeviceSuffix = "Editor";

  // --- Session and server notices
  static bool& IsIosAudit();
  static bool& OtherLogin();
  // Seconds left before maintenance (the notice writes both; the banner counts down from
  // MaintainEnd).
  static int& MaintainBegin();
  static int& MaintainEnd();
  // Sets both maintenance fields from the server's notice.
  static void SetMaintain(int secondsLeft);

  // --- Identity and sign-in
  static std::string& DeviceID();
  // The bound account id (a secret) and its display name; a setter of the same value does
  // nothing.
  static const std::string& LastLoginID();
  static void LastLoginID(std::string_view id);
  static const std::string& LastLoginName();
  static void LastLoginName(std::string_view name);
  // The player id of the last player-info answer; a different one after another is an
  // account switch. While the live room's mock manager lives (MockMgr.h) the setter does
  // nothing.
  static const std::string& LastPlayerId();
  static void LastPlayerId(std::string_view id);
  static bool OpenNotice();
  static void OpenNotice(bool value);
  // True when "has_login" exists, else when LastPlayerId is known; false deletes the key.
  static bool HasLogin();
  static void HasLogin(bool value);
  static bool HasReadUserProtocol();
  // Stores the mark and saves at once.
  static void ReadUserProtocol();
  // Writes the preferences to disk; false when that failed.
  static bool Save();

  // --- Roster and progress
  static std::optional<ExPlayer>& MyInfo();
  static std::map<int, ExLeader>& AllLeader();
  static std::map<int, ExMember>& AllMember();
  static std::map<int, ExTalent>& AllTalents();
  static std::map<int, ExDouble>& AllTalentValues();
  static std::map<int, ExWorkingInfo>& AllWorkingInfo();
  static std::map<int, ExActiveInfo>& AllActiveInfo();
  static std::map<int, ExSkin>& AllSkin();
  static std::map<std::int64_t, ExEquipment>& AllEquipment();
  // The one invalidation entry of the equipment data: whoever loads or changes AllEquipment
  // or the worn pieces (UserDataModel::curEquipment) calls it. Readers that cache sums over
  // them compare the generation, which grows with every call (and with a new store).
  static void EquipmentChanged();
  static std::uint64_t EquipmentGeneration();
  static std::optional<MyBpInfo>& BPInfo();
  static std::optional<Msg::ActiveQuestInfosA>& ActiveQuestInfo();
  static std::optional<Moment>& ActiveQuestEndTime();
  static std::optional<Msg::QuestInfosA>& DailyQuestInfo();
  static std::optional<Moment>& QuestRefreshTime();
  static std::optional<MyAdPromotionInfo>& AdPromotionInfo();
  // The quality of member `cfgId` of AllMember; 0 with a warning when it is not there.
  static int GetRoleRank(int cfgId);
  static void SetRoleRank(int cfgId, int rank);
  static std::map<int, int>& roleRanks();

  // --- Battle team and continuation
  static ExInt& Leader();
  static void SetLeader(int id);
  static std::vector<int>& Roles();
  static void AddRole(int id, int count);
  // Empties Roles and clears HasLastHP.
  static void ClearRole();
  static ExInt& Chapter();
  static ExInt& ChapterLv();
  static bool HasLastHP();
  static void HasLastHP(bool value);
  // Read again from "last_hp" at each read.
  static std::int64_t LastHP();
  static void LastHP(std::int64_t value);
  // True while the battle mark is set and the leader is alive.
  static bool InBattle();
  static void InBattle(bool value);
  static bool LeaderDie();
  static void LeaderDie(bool value);
  static int LastChapter();
  static void LastChapter(int value);
  static int LastChapterLv();
  static void LastChapterLv(int value);
  static int LastPickRoleChapter();
  static void LastPickRoleChapter(int value);
  static int LastPickRoleChapterLv();
  static void LastPickRoleChapterLv(int value);
  static int LastMovieRoleChapter();
  static void LastMovieRoleChapter(int value);
  static int LastMovieRoleChapterLv();
  static void LastMovieRoleChapterLv(int value);
  // Read again from "last_roles" at each read; the setter only writes the preference.
  static const std::vector<int>& LastRoles();
  static void LastRoles(const std::vector<int>& ids);
  // Read again from "battle_gold" at each read.
  static int BattleGold();
  static void BattleGold(int value);
  static int FailedCount();
  static void FailedCount(int value);
  static int& MaxDropCountToday();

  // --- Marks and counters, read from the preferences at every access
  static float GoldRate();
  static void GoldRate(float value);
  static float TeJiRate();
  static void TeJiRate(float value);
  static bool CurrentGoldGroupShown();
  static void CurrentGoldGroupShown(bool value);
  static bool CurrentTeJiGroupShown();
  static void CurrentTeJiGroupShown(bool value);
  // Setting it true also sets XianDanActivated.
  static bool IsXianDanActive();
  static void IsXianDanActive(bool value);
  static bool XianDanActivated();
  static void XianDanActivated(bool value);
  static bool HardMode();
  static void HardMode(bool value);
  static int GoldXianDanCount();
  static void GoldXianDanCount(int value);
  static int GoldMangHeCount();
  static void GoldMangHeCount(int value);
  static int CamIndex();
  static void CamIndex(int value);

  // --- Flags
  static bool HasLookedYoke();
  static void HasLookedYoke(bool value);
  static bool HasGuideFailTips();
  static void HasGuideFailTips(bool value);
  static bool RefusedLocal();
  static void RefusedLocal(bool value);
  static bool HasRate();
  static void HasRate(bool value);

  // --- Volumes
  static float& MainVolume();
  // Stored, applied to the music player; MainVolume follows.
  static float MusicVolume();
  static void MusicVolume(float value);
  static float EffectVolume();
  static void EffectVolume(float value);
  // Stored; sets EffectVolume alike and applies to the sound player; MainVolume follows.
  static float UIVolume();
  static void UIVolume(float value);
  // For this run only (nothing stored, MainVolume unchanged): the music volume, applied to
  // the music player; effect and UI volume, applied to nothing.
  static void SetMusicVolume(float volume);
  static void SetSoundVolume(float volume);

  // --- New marks and seen lists
  static IdCounts& NewChick();
  static void AddNewChick(int id);
  static void RemoveNewChick(int id);
  static void AddNewChickCount(int id);
  static void LoadNewChick();
  static void SaveNewChick();
  static std::vector<int>& NewLeader();
  static void AddNewLeader(int id);
  static void RemoveNewLeader(int id);
  static void LoadNewLeader();
  static std::vector<int>& HasLookedYokeChicken();
  static void LookYoke(int id);
  static void LoadHasLookedYokeChicken();
  static std::vector<int>& HasLookedNotice();
  static void LookedNotice();
  static void LoadHasLookedNotice();

  // The current language of the shooter's texts (the text lookup works on it). It does not
  // set the store up, so the host's language (`sdkLanguage`) can be given before the store's
  // first use, which then takes it.
  static TextTables::LanguageState& Language();

  // Loads every stored field from the preferences (at the first use, and after an account
  // switch).
  static void InitInfo();

  // Drops the whole store, so that the next use sets it up again (a new process). Tests only.
  static void ResetForTesting();
};

}  // namespace XGame
