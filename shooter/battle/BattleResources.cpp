/*
 * Loads battle object templates by path, keeps them in a cache and hands out copies, through a
 * single current instance. A request builds its path in one shared buffer, looks it up in
 * loadedAssets, loads the document on a miss and then copies the template. Names given as text are
 * checked before they join a path, while numeric ids are written straight into it. As the next
 * request reuses the buffer, a path has to be used or copied before another is built.
 */
#include "shooter/battle/BattleResources.h"

#include <cctype>
#include <charconv>
#include <exception>
#include <optional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "shooter/core/CoreHooks.h"
#include "shooter/core/data/GameData.h"
#include "shooter/core/services/XResources.h"

namespace XGame {
namespace {

engine::Ref<BattleResources>& Current() {
  static engine::Ref<BattleResources> current;
  return current;
}

constexpr std::string_view kUnpooledEffect = "关斩";

void Append(std::string& to, std::string_view text) { to.append(text); }
void Append(std::string& to, char c) { to.push_back(c); }
void Append(std::string& to, std::int32_t number) {
  // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
  // returned end marks the length.
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  to.append(digits, end);
}

}  // namespace

BattleResources* BattleResources::Ins() { return Current().get(); }

// A second instance is logged as an error but still becomes the current one. Templates are built
// under an inactive child, so they are not active in the battle themselves.
void BattleResources::Awake() {
  if (Current()) engine::Log::Error("BattleResources 单例已经存在");
  Current() = this;
  engine::GameObject* templates = engine::GameObject::Create("Templates", gameObject());
  templates->SetActive(false);
  holder = templates;
}

void BattleResources::OnDestroy() {
  // Clears the current instance only if it is this one; an older instance destroyed late must not
  // unset its successor.
  if (Current().get() == this) Current() = nullptr;
}

// Refuses names that could lead out of their prefix: empty ones, a leading slash or backslash, a
// drive such as "C:", and ".." as a whole segment. "a/../b" is refused, while "a..b" passes.
bool BattleResources::IsSafeName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = name.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

engine::GameObject* BattleResources::Load(const std::string& path) {
  // Counts attempts, so failed loads are included.
  ++loads;
  const auto document = XResources::LoadMould(path);
  if (!document || !holder) return nullptr;
  try {
    engine::GameObject* templ = engine::Instantiate(*document, holder.get());
    // Copies are named after the template, as the document names it.
    if (templ->name().ends_with("(Clone)")) templ->SetName(templ->name().substr(0, templ->name().size() - 7));
    return templ;
  } catch (const std::exception& error) {
    engine::Log::Error("BattleResources: template " + path + " is not an object document: " + error.what());
    return nullptr;
  }
}

template <class... Parts>
const std::string& BattleResources::PathOf(const Parts&... parts) {
  // The result refers to the shared buffer and holds only until the next call. The parts are
  // joined from left to right: "Roles/", 7, '-', 2 gives "Roles/7-2".
  pathBuffer.clear();
  (Append(pathBuffer, parts), ...);
  return pathBuffer;
}

const BattleResources::TemplateRef& BattleResources::Template(const std::string& at, bool pool) {
  auto it = loadedAssets.find(at);
  if (it == loadedAssets.end()) {
    // `at` may be the path buffer, which a template's own components may use while it loads.
    std::string key = at;
    engine::GameObject* templ = Load(key);
    // A failed load is stored as an empty reference, so a missing template is tried once and not
    // at each request. `pool` counts only on this first load; later calls for the same path find
    // the entry and do not set up a pool.
    it = loadedAssets.emplace(std::move(key), TemplateRef(templ)).first;
    if (templ && pool) PoolInit(it->second, kPoolCapacity);
  }
  return it->second;
}

engine::GameObject* BattleResources::Make(const TemplateRef& templ, Copy copy) {
  if (copy == Copy::Pooled) return GameBehaviour::Instantiate(templ);
  return templ ? engine::Instantiate(templ.get()) : nullptr;
}

engine::GameObject* BattleResources::Common(const std::string& at, bool pool, Copy copy) {
  return Make(Template(at, pool), copy);
}

bool BattleResources::Checked(std::string_view prefix, std::string_view name) {
  if (!IsSafeName(name)) {
    engine::Log::Error("BattleResources: refused template name \"" + std::string(name) + "\" under " +
                       std::string(prefix));
    return false;
  }
  // On success the path is left in pathBuffer, where Named and LoadEffect pick it up; on refusal
  // the buffer keeps its old content and must not be used.
  PathOf(prefix, name);
  return true;
}

engine::GameObject* BattleResources::Named(std::string_view prefix, std::string_view name, bool pool, Copy copy) {
  return Checked(prefix, name) ? Common(pathBuffer, pool, copy) : nullptr;
}

engine::GameObject* BattleResources::LeaderIns(std::int32_t cfgID) {
  return Common(PathOf(std::string_view("Leaders/"), cfgID), false, Copy::Pooled);
}

engine::GameObject* BattleResources::RoleIns(std::int32_t cfgID) {
  PathOf(std::string_view("Roles/"), cfgID, '-', CoreHooks::SkinIndex(cfgID));
  engine::Log::Info(pathBuffer);
  return Common(pathBuffer, false, Copy::Pooled);
}

engine::GameObject* BattleResources::MonsterIns(std::int32_t cfgID) {
  return Common(PathOf(std::string_view("Monsters/"), cfgID), false, Copy::Pooled);
}

engine::GameObject* BattleResources::MiniBossIns(std::int32_t cfgID) {
  return Common(PathOf(std::string_view("MiniBoss/"), cfgID), false, Copy::Pooled);
}

engine::GameObject* BattleResources::BossIns(std::int32_t cfgID) {
  const TemplateRef& templ = Template(PathOf(std::string_view("Bosses/"), cfgID), false);
  // An empty template ends here with null and is not passed on to the pooled copy.
  return templ ? Make(templ, Copy::Pooled) : nullptr;
}

engine::GameObject* BattleResources::BulletInsRole(std::int32_t id) {
  PathOf(std::string_view("Bullets/Role/"), id, '-', GameData::GetRoleRank(id), '-', CoreHooks::SkinIndex(id));
  auto it = loadedAssets.find(pathBuffer);
  if (it == loadedAssets.end()) {
    std::string key = pathBuffer;
    engine::Log::Info("load bullet " + key);
    engine::GameObject* templ = Load(key);
    // Unlike Template, a failure is not stored here, so the next call loads again and logs again.
    if (!templ) {
      engine::Log::Error(key + " 加载的子弹为空");
      return nullptr;
    }
    it = loadedAssets.emplace(std::move(key), TemplateRef(templ)).first;
    PoolInit(it->second, kPoolCapacity);
  }
  return Make(it->second, Copy::Pooled);
}

engine::GameObject* BattleResources::BulletInsMonster(std::int32_t id) {
  return Common(PathOf(std::string_view("Bullets/Monster/"), id), true, Copy::Pooled);
}

engine::GameObject* BattleResources::BulletInsBoss(std::int32_t id, std::int32_t skill) {
  // The separator keeps keys apart: id 1 with skill 12 gives "1_12" and id 11 with skill 2 gives
  // "11_2", where plain joining would give "112" for both.
  return Common(PathOf(std::string_view("Bullets/Boss/"), id, '_', skill), true, Copy::Pooled);
}

engine::GameObject* BattleResources::BulletInsBuff(std::string_view n) {
  return Named("Bullets/Buff/", n, false, Copy::Pooled);
}

engine::GameObject* BattleResources::CircleIns() { return Common("Common/circle", false, Copy::Pooled); }
engine::GameObject* BattleResources::LineIns() { return Common("Common/line", false, Copy::Pooled); }
engine::GameObject* BattleResources::UIIns(std::string_view ui) { return Named("UIS/", ui, false, Copy::Pooled); }
engine::GameObject* BattleResources::PropIns(std::string_view prop) {
  return Named("Props/", prop, false, Copy::Pooled);
}
engine::GameObject* BattleResources::DropIns(std::string_view prop) {
  return Named("Props/", prop, false, Copy::Pooled);
}

void BattleResources::LoadEffect(std::string_view prop) {
  // Fills the cache without making a copy. The pooling rule must match the one in EffectIns, since
  // whichever runs first for a name decides whether it gets a pool.
  if (Checked("Effects/", prop)) Template(pathBuffer, prop.find(kUnpooledEffect) == std::string_view::npos);
}

engine::GameObject* BattleResources::EffectIns(std::string_view prop) {
  return Named("Effects/", prop, prop.find(kUnpooledEffect) == std::string_view::npos, Copy::Pooled);
}

engine::GameObject* BattleResources::XianJingIns(std::string_view prop) {
  // Shares the "Props/" templates with PropIns and DropIns, but makes a plain copy that does not
  // go through GameBehaviour::Instantiate.
  return Named("Props/", prop, false, Copy::Plain);
}
engine::GameObject* BattleResources::ObtIns(std::string_view prop) { return Named("Obts/", prop, false, Copy::Plain); }
engine::GameObject* BattleResources::NPCIns(std::string_view prop) { return Named("NPC/", prop, false, Copy::Plain); }
engine::GameObject* BattleResources::GrassIns(std::string_view prop) {
  return Named("Grass/", prop, false, Copy::Plain);
}

TREVIK_REGISTER_COMPONENT(BattleResources, "XGame.BattleResources");

}  // namespace XGame
