/*
 * Loads the avatar defaults from a content document and keeps one shared copy of them with the
 * load it came from. Both getters return the copy if it is there, else wait for the load under
 * way, and turn to NextLoad when that gives nothing. The content system builds the object through
 * FromDocument, which reads both genders with the same ReadAvatarConfig. Release empties the
 * shared state, so the next getter starts over.
 */
#include "avatar/scene/DefaultAvatarConfig.h"

#include "engine/core/RuntimeHooks.h"

namespace Lumo {
namespace {

using Handle = DataAssetHandle<DefaultAvatarConfig>;

// The load handle stays here after success too, because Release needs it to let go of the asset.
struct Shared {
  DefaultAvatarConfig::Ptr instance;
  Handle loading;
};

Shared& shared() {
  static Shared s;
  return s;
}

// Takes the result of a load that ended into the shared instance.
void Take(const Handle& handle) {
  // A load that did not succeed leaves the instance as it was, so callers test the instance, not
  // the handle.
  if (handle.Status() == engine::AsyncOperationStatus::Succeeded) shared().instance = handle.Result();
}

// The load to wait for after `awaited` (invalid: none) failed or gave nothing: the one that
// another caller, done with the same failed load, has started already, or a new one in its
// place.
Handle NextLoad(const Handle& awaited) {
  Shared& s = shared();
  // Example: A and B both wait for load 1 and it fails. A resumes first, releases 1 and stores
  // load 2; B still holds 1, sees that 2 differs and joins it. Without this test B would release
  // the load A is waiting for.
  if (s.loading.IsValid() && !(s.loading == awaited)) return s.loading;
  DataAssets::Release(s.loading);
  s.loading = DataAssets::Load<DefaultAvatarConfig>(DefaultAvatarConfig::kAddress);
  return s.loading;
}

DefaultAvatarConfig::AvatarConfig ReadAvatarConfig(const nlohmann::json& doc, const std::string& what) {
  using namespace document;
  // Builds the label handed to the readers, such as "FemaleConfig.DefaultSkinColor".
  auto where = [&](const char* member) { return what + "." + member; };
  auto wearable = [](const nlohmann::json& v, const std::string& w) {
    return Enum<WearableItemType>(v, WearableItemConfig::kTypeNames, w);
  };
  auto makeup = [](const nlohmann::json& v, const std::string& w) {
    return Enum<FaceMakeup::FaceMakeupType>(v, FaceMakeup::kTypeNames, w);
  };
  auto key = [](const nlohmann::json& v, const std::string& w) { return String(v, w); };
  auto color = [](const nlohmann::json& v, const std::string& w) { return Color(v, w); };

  DefaultAvatarConfig::AvatarConfig c;
  // The spelled-out reference return type matters: a deduced one would copy the json subtree.
  auto member = [&](const char* name) -> const nlohmann::json& { return Member(doc, name, what); };
  c.DefaultWearables =
      Map<WearableItemType, std::string>(member("DefaultWearables"), where("DefaultWearables"), wearable, key);
  c.DefaultFaceMakeups = Map<FaceMakeup::FaceMakeupType, std::string>(member("DefaultFaceMakeups"),
                                                                      where("DefaultFaceMakeups"), makeup, key);
  c.DefaultSkinColor = Color(member("DefaultSkinColor"), where("DefaultSkinColor"));
  c.DefaultHairColor = Color(member("DefaultHairColor"), where("DefaultHairColor"));
  c.DefaultFaceMakeupColor = Map<FaceMakeup::FaceMakeupType, glm::vec4>(
      member("DefaultFaceMakeupColor"), where("DefaultFaceMakeupColor"), makeup, color);
  return c;
}

}  // namespace

const DefaultAvatarConfig::AvatarConfig& DefaultAvatarConfig::GetGenderConfig(Gender gender) const {
  return gender == Norbrix::Gender::Male ? MaleConfig : FemaleConfig;
}

const DefaultAvatarConfig::Ptr& DefaultAvatarConfig::Instance() { return shared().instance; }

const DataAssetHandle<DefaultAvatarConfig>& DefaultAvatarConfig::defaultAvatarConfigLoading() {
  return shared().loading;
}

// Waits for at most two loads, then returns what is there, perhaps null. A failed load stays in
// the shared state, so a later call passes through it and tries afresh.
engine::Task<DefaultAvatarConfig::Ptr> DefaultAvatarConfig::GetInstanceAsync() {
  Shared& s = shared();
  if (s.instance) co_return s.instance;
  Handle awaited;
  // The local copy remembers which load was waited for, since the shared handle may be replaced
  // while this coroutine is suspended.
  if (s.loading.IsValid()) {
    // A load was started and not released: wait for it with every other caller.
    awaited = s.loading;
    co_await awaited;
    Take(awaited);
    if (s.instance) co_return s.instance;
  }
  Handle next = NextLoad(awaited);
  co_await next;
  Take(next);
  co_return s.instance;
}

DefaultAvatarConfig::Ptr DefaultAvatarConfig::GetInstance() {
  Shared& s = shared();
  if (s.instance) return s.instance;
  Handle awaited;
  if (s.loading.IsValid()) {
    awaited = s.loading;
    awaited.WaitForCompletion();
    Take(awaited);
    if (s.instance) return s.instance;
  }
  Handle next = NextLoad(awaited);
  next.WaitForCompletion();
  Take(next);
  return s.instance;
}

void DefaultAvatarConfig::Release() {
  Shared& s = shared();
  // Cleared before the guarded release, so the instance is gone even if that throws. A Ptr that a
  // caller already holds keeps its object.
  s.instance = nullptr;
  try {
    // The handle stays, no longer valid: the next get starts a new load.
    DataAssets::Release(s.loading);
  } catch (...) {
  }
}

std::shared_ptr<DefaultAvatarConfig> DefaultAvatarConfig::FromDocument(const nlohmann::json& doc) {
  using namespace document;
  auto config = std::make_shared<DefaultAvatarConfig>();
  config->FemaleConfig = ReadAvatarConfig(Member(doc, "FemaleConfig"), "FemaleConfig");
  config->MaleConfig = ReadAvatarConfig(Member(doc, "MaleConfig"), "MaleConfig");
  // For the pair ["AvatarScene", "scene_default"] the first lambda reads the key and the second
  // the value.
  config->DefaultAvatarSceneItems = Map<AvatarSceneItemType, std::string>(
      Member(doc, "DefaultAvatarSceneItems"), "DefaultAvatarSceneItems",
      [](const nlohmann::json& v, const std::string& w) {
        return Enum<AvatarSceneItemType>(v, kAvatarSceneItemTypeNames, w);
      },
      [](const nlohmann::json& v, const std::string& w) { return String(v, w); });
  config->DefaultLiveScene = String(Member(doc, "DefaultLiveScene"), "DefaultLiveScene");
  return config;
}

}  // namespace Lumo

// The comma expression drops the call's result and yields true, so the kind is registered during
// static initialisation.
[[maybe_unused]] static const bool kDefaultAvatarConfigKind =
    (Lumo::DataAssets::RegisterKind<Lumo::DefaultAvatarConfig>(Lumo::DefaultAvatarConfig::kKind), true);

// The content system forgets its loads at quit; the shared instance goes with them.
TREVIK_ON_QUIT(LumoDefaultAvatarConfigQuit, -1) { Lumo::DefaultAvatarConfig::Release(); }
