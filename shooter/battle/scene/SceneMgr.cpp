/*
 * Decides which copy of a scene's settings document is used, stores newer ones sent by the server,
 * and picks and loads battle scenes. A load asks the server first, lets the answer arrive through
 * a core hook into UpdateSceneSetting, then reads the winning document into BattleSceneSetting and
 * loads the scene it names. The two version lists are read at first use and kept in function-local
 * statics, and each accepted update changes the download list and rewrites its file. Separate from
 * that, scenes are drawn per group, either for a whole run or by id, with the unused ids kept in
 * _DictGroupScenes between Save and Load.
 */
#include "shooter/battle/scene/SceneMgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/BuiltinResources.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/routine/Awaitables.h"
#include "engine/text/Format.h"
#include "shooter/battle/Random.h"
#include "shooter/battle/live/FrameModels.h"
#include "shooter/battle/live/XGameModel.h"
#include "shooter/battle/rules/ModelHelper.h"
#include "shooter/battle/scene/SceneArchive.h"
#include "shooter/config/CfgMgr.h"
#include "shooter/config/config.pb.h"
#include "shooter/config/hero/LevelTables.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/ShooterPrefs.h"
#include "shooter/core/net/MainClient.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace fs = std::filesystem;

std::string SceneMgr::current;
std::string SceneMgr::current_env;
std::map<std::int32_t, std::vector<std::string>> SceneMgr::_DictGroupScenes;
std::shared_ptr<const SceneSetting> SceneMgr::BattleSceneSetting;

namespace {

// An empty optional means the list has not been read yet, which differs from a list that was read
// and has no entries. Resetting it forces a new read.
std::optional<SceneVersions>& Downloaded() {
  static std::optional<SceneVersions> versions;
  return versions;
}
std::optional<SceneVersions>& Local() {
  static std::optional<SceneVersions> versions;
  return versions;
}
// The version keys of the requests waiting for the main server's answer.
std::vector<std::string>& Waiting() {
  // The same key may stand here more than once, one entry per request in progress.
  static std::vector<std::string> keys;
  return keys;
}

fs::path VersionFilePath() { return fs::path(SceneMgr::downloadPath() + SceneMgr::kVersionFile + ".txt"); }
fs::path DownloadFile(const std::string& name) { return fs::path(SceneMgr::downloadPath() + name + ".txt"); }

// Nothing when the file cannot be opened, but an empty text for an empty file. Binary mode keeps
// the bytes as stored.
std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// "key=version" lines, a later key replacing an earlier one; a line without "=" or with a
// version that is not a whole number is skipped (with a warning when `each` logs). `each`
// sees every pair read.
template <class Each>
void ParseVersions(std::string_view text, SceneVersions& into, Each each, bool warn) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t eq = line.find('=');
    std::int64_t version = 0;
    std::string_view number = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    const auto [end_, ec] = std::from_chars(number.data(), number.data() + number.size(), version);
    // The number must fill the rest of the line: "A.7z=12" gives 12, while "A.7z=12x" stops early
    // at the "x" and "A.7z= 12" fails on the space, so both are skipped. Only spaces and carriage
    // returns at the end of a line were trimmed before.
    if (eq == std::string_view::npos || number.empty() || ec != std::errc() || end_ != number.data() + number.size()) {
      if (warn) engine::Log::Warning("scene setting version line skipped: " + std::string(line));
      continue;
    }
    const std::string key(line.substr(0, eq));
    into.Set(key, version);
    each(key, number);
  }
}

std::optional<std::string> BuiltinVersionText() {
  return engine::BuiltinResources::Text(std::string(SceneMgr::kLocalPath) + SceneMgr::kVersionFile);
}

SceneVersions& DownloadVersions() {
  auto& versions = Downloaded();
  if (versions) return *versions;
  // Filled in before the reading, so a missing or unreadable text leaves an empty list that is not
  // read again, and Get then answers 0 for every key.
  versions.emplace();
  const std::string folder = SceneMgr::downloadPath();
  std::error_code ec;
  fs::create_directories(folder, ec);
  std::optional<std::string> text;
  if (fs::exists(VersionFilePath(), ec)) {
    engine::Log::Info("Read version from downloadPath: [" + folder + "]");
    text = ReadFile(VersionFilePath());
  } else {
    // The built-in list only seeds the one in memory here; the file first appears when an accepted
    // update writes the whole list.
    text = BuiltinVersionText();
    engine::Log::Info(std::string("Read version from localPath: [") + SceneMgr::kLocalPath + "]");
  }
  if (text) {
    ParseVersions(*text, *versions, [](const std::string& key, std::string_view number) {
      engine::Log::Info("Cache file version: " + key + ": " + std::string(number));
    }, true);
  }
  return *versions;
}

// The version file, written whole to a temporary file renamed over the old one.
bool WriteVersionFile(const SceneVersions& versions) {
  std::string text;
  for (const auto& [key, version] : versions.entries()) text += key + "=" + std::to_string(version) + "\n";
  const fs::path file = VersionFilePath();
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing inside the block flushes the text, so a full disk is noticed before the rename can
    // replace the good file.
    out.close();
    if (!out) {
      engine::Log::Error("cannot write " + temporary.string());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    engine::Log::Error("cannot replace " + file.string() + ": " + ec.message());
    // Reuses `ec`, so the message above has to be built first.
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// A version key the server may name: no path separator, no "..", no control character.
bool IsPlainKey(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    // Where char is signed, bytes of UTF-8 text above 0x7f would be negative and wrongly count as
    // control characters without this cast.
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::shared_ptr<const Config::scenes> Scenes() { return CfgMgr::GetTable<Config::scenes>(); }

// Keeps empty parts: "a,,b" gives three parts and an empty text gives one empty part, so callers
// test for empty text themselves.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// Asks the main server with the path's version key; the answer is handed over through the
// core hook while the key is waiting.
engine::Routine AskForNewer(std::string scenePath) {
  MainClient* client = MainClient::Ins();
  const std::string key = SceneMgr::VersionKey(scenePath);
  if (!client) {
    engine::Log::Warning("no main client to ask for the scene setting " + key);
    co_return;
  }
  struct Waiter {
    std::string key;
    explicit Waiter(std::string k) : key(std::move(k)) { Waiting().push_back(key); }
    // Runs when the routine ends or is destroyed while suspended, so a key does not stay behind.
    // It removes one entry only, leaving a second request for the same key waiting.
    ~Waiter() {
      auto& keys = Waiting();
      for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (*it == key) {
          keys.erase(it);
          break;
        }
      }
    }
  } waiter(key);
  // Sends the version of the download list, not the built-in one. The result is not read here,
  // because the document comes in through the updateSceneSetting hook.
  auto request = client->ISceneSetting(key, SceneMgr::GetSceneSettingVersion(scenePath));
  co_await request;
}

}  // namespace

void SceneVersions::Set(const std::string& key, std::int64_t version) {
  // entries_.size() is the position the new pair is about to take: with two pairs stored, a new
  // key gets 2 and is then appended there. For a known key try_emplace changes nothing and the
  // pair is updated in place, so positions stay valid and the order is kept.
  const auto [it, added] = index_.try_emplace(key, entries_.size());
  if (added) {
    entries_.emplace_back(key, version);
  } else {
    entries_[it->second].second = version;
  }
}

std::int64_t SceneVersions::Get(const std::string& key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? 0 : entries_[it->second].second;
}

std::string SceneMgr::downloadPath() {
  return engine::Settings::application().persistentDataPath + "/SceneSettings/";
}

// The mapping does not reverse: "A/B" and "A.B" share one document name, and so one version and
// one file.
std::string SceneMgr::DocumentName(std::string_view scenePath) {
  std::string name(scenePath);
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  return name;
}

// The suffix is part of the key only; SceneArchive opens the data as a zip archive.
std::string SceneMgr::VersionKey(std::string_view scenePath) { return DocumentName(scenePath) + ".7z"; }

const SceneVersions& SceneMgr::DictVersions() { return DownloadVersions(); }

const SceneVersions& SceneMgr::LocalVersions() {
  auto& versions = Local();
  if (!versions) {
    versions.emplace();
    if (const auto text = BuiltinVersionText()) ParseVersions(*text, *versions, [](const std::string&, std::string_view) {}, false);
  }
  return *versions;
}

std::int64_t SceneMgr::GetSceneSettingVersion(std::string_view scenePath) {
  return DictVersions().Get(VersionKey(scenePath));
}

std::int64_t SceneMgr::GetSceneSettingLocalVersion(std::string_view scenePath) {
  return LocalVersions().Get(VersionKey(scenePath));
}

std::shared_ptr<const SceneSetting> SceneMgr::GetSceneSetting(std::string_view scenePath) {
  const std::int64_t d = GetSceneSettingVersion(scenePath);
  const std::int64_t l = GetSceneSettingLocalVersion(scenePath);
  engine::Log::Info("downloadVersion=" + std::to_string(d) + ", localVersion=" + std::to_string(l));
  const std::string name = DocumentName(scenePath);
  std::error_code ec;
  // The download has to be strictly newer. With download 5 and built-in 7, as when new game
  // content overtakes an old download, the built-in copy is read; equal versions also choose it. A
  // missing, unreadable or unparsable file falls through to the built-in copy.
  if (l < d && fs::exists(DownloadFile(name), ec)) {
    if (const auto text = ReadFile(DownloadFile(name))) {
      engine::Log::Info("GetSceneSetting from download: " + *text);
      if (auto setting = SceneSetting::Parse(*text, DownloadFile(name).string())) return setting;
    }
  }
  const auto text = XResources::LoadText(kLocalPath + name);
  if (!text) return nullptr;
  engine::Log::Info("GetSceneSetting from local");
  return SceneSetting::Parse(*text, kLocalPath + name);
}

std::string SceneMgr::PrevLoadBattleScene(std::string_view tableScenePath) {
  engine::Log::Warning("PrevLoadBattleScene: " + std::string(tableScenePath));
  // Replaces the previous battle's document even when none is found, so no stale layout stays
  // behind. An empty ScenePath in the document leads SceneAddress to the empty scene.
  BattleSceneSetting = GetSceneSetting(tableScenePath);
  if (!BattleSceneSetting) return std::string(tableScenePath);
  return BattleSceneSetting->ScenePath;
}

std::string SceneMgr::SceneAddress(std::string_view preparedPath) {
  if (preparedPath.empty()) return kEmptyScene;
  return kBattleSceneFolder + std::string(preparedPath);
}

std::shared_ptr<engine::AsyncOperation> SceneMgr::LoadSceneAsync(std::string_view scenePath, engine::LoadSceneMode mode) {
  const std::string address = SceneAddress(PrevLoadBattleScene(scenePath));
  auto handle = XResources::LoadSceneAsync(address, mode);
  // Blocks the caller until the load has ended, which is why the status can be tested right after
  // it.
  handle.WaitForCompletion();
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
    engine::Log::Error("cannot load the scene " + address);
    return nullptr;
  }
  return handle.Result().ActivateAsync();
}

engine::Routine SceneMgr::AsyncLoadScene(std::string scenePath, engine::LoadSceneMode mode) {
  // Has to finish before the document is read, or an update arriving in answer would miss this
  // load.
  co_await AskForNewer(scenePath);
  const std::string address = SceneAddress(PrevLoadBattleScene(scenePath));
  auto handle = XResources::LoadSceneAsync(address, mode);
  // The lambda may hold `handle` by reference because both live in the coroutine's frame until the
  // wait ends.
  co_await engine::WaitUntil([&handle] { return handle.IsDone(); });
  if (handle.Status() != engine::AsyncOperationStatus::Succeeded) engine::Log::Error("cannot load the scene " + address);
}

engine::Routine SceneMgr::IE_GetSceneSetting(std::string scenePath) { co_await AskForNewer(std::move(scenePath)); }

bool SceneMgr::UpdateSceneSetting(const std::string& name, std::int64_t version, const std::string& datas) {
  if (!IsPlainKey(name)) {
    engine::Log::Error("scene setting update ignored: the name \"" + name + "\" is not a plain key");
    return false;
  }
  std::string document = name;
  // "Chapter1.Forest.7z" has 18 characters and is cut to 15, "Chapter1.Forest". The size test
  // leaves a bare ".7z" as it is, so the document name is never empty.
  if (document.size() > 3 && document.compare(document.size() - 3, 3, ".7z") == 0) document.resize(document.size() - 3);
  SceneVersions& versions = DownloadVersions();
  std::string why;
  // The old copy goes only once the new archive is accepted.
  const auto removeOld = [&document] {
    std::error_code ec;
    fs::remove(DownloadFile(document), ec);
  };
  if (!SceneArchive::Extract(datas, downloadPath(), why, removeOld)) {
    engine::Log::Error("scene setting " + name + " refused: " + why);
    return false;
  }
  // Recorded only after the files are in place; a version noted earlier could make GetSceneSetting
  // prefer a document that never arrived.
  versions.Set(name, version);
  return WriteVersionFile(versions);
}

void SceneMgr::InstallHooks() {
  CoreHooks::updateSceneSetting = [](const std::string& name, std::int64_t version, const std::string& datas) {
    const auto& keys = Waiting();
    // Only this hook checks that an answer was asked for; a direct call of UpdateSceneSetting
    // passes it by. The key stays in the list until the asking routine ends, so the hook must run
    // before that.
    if (std::find(keys.begin(), keys.end(), name) == keys.end()) {
      engine::Log::Error("scene setting answer ignored: \"" + name + "\" was not asked for");
      return;
    }
    UpdateSceneSetting(name, version, datas);
  };
  CoreHooks::scenePath = [](std::int32_t chapter, std::int32_t level, bool isContinue) {
    std::pair<std::string, std::string> scene;
    GetScenePath(chapter, level, scene.first, scene.second, isContinue);
    return scene;
  };
  CoreHooks::getSceneSetting = [](std::string scenePath) { return IE_GetSceneSetting(std::move(scenePath)); };
  // The flag is ignored and the load uses the default mode, Single.
  CoreHooks::loadBattleScene = [](std::string scenePath, bool) { return AsyncLoadScene(std::move(scenePath)); };
  CoreHooks::setOtherAccountInfo = [](std::optional<OtherAccountInfo> info) {
    ModelHelper::otherAccountInfo = std::move(info);
  };
}

TREVIK_BEFORE_SCENE_LOAD(InstallSceneMgrHooks, 0) { SceneMgr::InstallHooks(); }

std::vector<std::string> SceneMgr::GetScenePath(std::int32_t) {
  const auto table = Scenes();
  std::vector<const Config::scenes::Record*> rows;
  // The pointers lead into the table's records, so `table` is held until the function returns.
  for (const auto& row : table->records()) rows.push_back(&row);
  std::vector<std::string> result;
  for (std::int32_t group = 1;; ++group) {
    std::vector<const Config::scenes::Record*> candidates;
    // Moves the rows of this group out of `rows` into `candidates` in one pass, so what remains
    // belongs to other groups.
    std::erase_if(rows, [&](const Config::scenes::Record* row) {
      if (row->group() != group) return false;
      candidates.push_back(row);
      return true;
    });
    // Groups must be numbered from 1 without gaps, since the first one without candidates ends the
    // list. A group whose rows were all left out for their themes ends it too.
    if (candidates.empty()) return result;
    // Game time in milliseconds, for example 12.5 s gives 12500. Seeding restarts the shared
    // generator, so its other users continue from this seed as well.
    const auto seed = static_cast<std::int32_t>(std::llround(engine::Time::time() * 1000.0));
    engine::Random::Shared().Seed(static_cast<std::uint32_t>(seed));
    // Relies on Range leaving out its upper bound; an index equal to the size would be past the
    // end.
    const auto* drawn = candidates[static_cast<std::size_t>(
        engine::Random::Shared().Range(0, static_cast<int>(candidates.size())))];
    // Say group 1 holds A (theme x) and group 2 holds B (theme x) and C (theme y). Drawing A
    // removes B, so level 2 can only be C.
    std::erase_if(rows, [drawn](const Config::scenes::Record* row) { return row->theme() == drawn->theme(); });
    result.push_back(drawn->path() + ";" + drawn->path_env());
  }
}

void SceneMgr::GetScenePath(std::int32_t chapter, std::int32_t chapterLv, std::string& path, std::string& envPath,
                            bool /*continueBattle*/) {
  XFrameModel::Clear();
  std::string entry;
  // The room's model takes precedence, and an empty entry from it does not fall back to the stage
  // row. Only without a model is the row looked up, and without that row both results end up
  // empty.
  if (const XGameModel* model = XGameModel::Ins()) {
    entry = model->GetScenePath(chapterLv);
  } else if (const auto row = CfgMgr::GetRecordById(Scenes(), LevelTables::StageAddress(chapter, chapterLv))) {
    // A stand-alone battle has no room to name its scenes: the stage's own row does.
    entry = row->path() + ";" + row->path_env();
  } else {
    engine::Log::Error(engine::text::Format("the chapter lv [{0}] path = null", chapterLv));
  }
  engine::Log::Info(engine::text::Format("GetScenePath [{0}-{1}] {2} ", chapter, chapterLv, entry));
  const std::size_t cut = entry.find(';');
  path = entry.substr(0, cut);
  // For "A;B;C" the cut is 1 and the next ";" is at 3, so the length is 3 - 1 - 1 = 1 and the
  // result "B". Without a second ";" the length becomes huge and substr clamps it to the end of
  // the text.
  envPath = cut == std::string::npos ? std::string() : entry.substr(cut + 1, entry.find(';', cut + 1) - cut - 1);
}

void SceneMgr::Initialize() {
  // Cleared first, so calling it again starts the groups afresh instead of listing ids twice.
  _DictGroupScenes.clear();
  for (const auto& row : Scenes()->records()) _DictGroupScenes[row.group()].push_back(row.id());
}

void SceneMgr::Save() {
  ShooterPrefs::SetString("current_scene", current);
  ShooterPrefs::SetString("current_env", current_env);
  std::string groups;
  for (const auto& [group, ids] : _DictGroupScenes) {
    if (!groups.empty()) groups += ";";
    groups += std::to_string(group) + ":";
    // Ids are joined without escaping, so they must not contain "," or ";". A group with all its
    // ids used is written as "2:" and keeps its place.
    for (std::size_t i = 0; i < ids.size(); ++i) groups += (i ? "," : "") + ids[i];
  }
  ShooterPrefs::SetString("group_scenes", groups);
  engine::Log::Info(groups);
}

void SceneMgr::Load(std::string_view id) {
  const auto row = CfgMgr::GetRecordById(Scenes(), id);
  // The table row only supplies the default for a preference that is not stored; an unknown id
  // simply makes that default empty.
  current = engine::Prefs::GetString("current_scene", row ? row->path() : std::string());
  current_env = engine::Prefs::GetString("current_env", row ? row->path_env() : std::string());
  const std::string groups = engine::Prefs::GetString("group_scenes", "");
  engine::Log::Info(groups);
  // With nothing saved, the groups already in memory stay as they are.
  if (groups.empty()) return;
  std::map<std::int32_t, std::vector<std::string>> parsed;
  for (const std::string& part : Split(groups, ';')) {
    const std::size_t colon = part.find(':');
    std::int32_t group = 0;
    // Without a colon the range has length 0 and from_chars fails. The test below checks for the
    // missing colon first, so the pointer past the group number is never formed from npos.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + (colon == std::string::npos ? 0 : colon), group);
    if (colon == std::string::npos || ec != std::errc() || end != part.data() + colon) {
      engine::Log::Warning("group_scenes part skipped: " + part);
      continue;
    }
    auto& ids = parsed[group];
    // "2:" leaves the list empty. Splitting its empty rest would instead give one empty id that
    // could later be drawn.
    if (colon + 1 < part.size()) ids = Split(std::string_view(part).substr(colon + 1), ',');
  }
  // Replaced in one step after the loop; groups absent from the saved text disappear.
  _DictGroupScenes = std::move(parsed);
}

std::string SceneMgr::GetScenePath(std::string_view id, bool isContinue) {
  engine::Log::Info("GetScenePath " + std::string(id));
  // A continued battle also restores the groups, so its later draws go on from the saved ids. The
  // id only matters as the source of defaults.
  if (isContinue) {
    Load(id);
    return current;
  }
  const auto row = CfgMgr::GetRecordById(Scenes(), id);
  if (!row) {
    engine::Log::Error("没找到id[" + std::string(id) + "]的数据!");
    return {};
  }
  std::string path = row->path();
  // operator[] adds an empty list for a group not yet known, which then counts as used up and
  // leaves the row's own path in force.
  auto& ids = _DictGroupScenes[row->group()];
  if (!ids.empty()) {
    const auto index = static_cast<std::size_t>(Random::Range(0, static_cast<std::int32_t>(ids.size())));
    path = ids[index];
    // Taken out so that the same entry is not drawn again until Initialize or Load refills the
    // groups. `path` is a copy and outlives the erase.
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(index));
  }
  current = path;
  return current;
}

void SceneMgr::ResetForTesting() {
  current.clear();
  current_env.clear();
  _DictGroupScenes.clear();
  BattleSceneSetting.reset();
  // Emptying the optionals makes the next use read both version texts again, which an empty list
  // would not.
  Downloaded().reset();
  Local().reset();
  // Routines still suspended are unaffected: on ending, their Waiter looks for its key, finds none
  // and removes nothing.
  Waiting().clear();
}

}  // namespace XGame
