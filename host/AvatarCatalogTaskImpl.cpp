/*
 * Compares the version code in the given catalog text with the current avatar resource version. A
 * higher code is stored in the shared avatar resources and in the user data, if present, and the
 * update flag is set; the task then reports itself done in either case.
 */
#include "host/AvatarCatalogTaskImpl.h"

#include "host/LuAvatarResources.h"
#include "host/NativeBridge.h"
#include "host/SceneLoaderManager.h"

namespace Lumo {

AvatarCatalogTaskImpl::AvatarCatalogTaskImpl(int32_t sequence, std::string catalog)
    : SceneLoadTaskBase(sequence), catalog_(std::move(catalog)), currentCatalog_(LuAvatarResources::ContentCatalogUrl()) {
  SetContext("AvatarCatalogTaskImpl");
}

void AvatarCatalogTaskImpl::Start() {
  SceneLoadTaskBase::Start();
  logger_.Log("Start catalog update task with: " + catalog_);
  logger_.Log("Try parse catalog as 16x number");
  // Text that does not parse leaves 0, which can never exceed the unsigned current code, so
  // nothing is updated.
  uint32_t parsed = 0;
  if (auto v = LuAvatarResources::ParseVersionCode(catalog_)) {
    parsed = *v;
  } else {
    logger_.Error("'" + catalog_ + "' is not a hexadecimal version code of at most 8 digits");
  }
  uint32_t& current = LuAvatarResources::ResourcesVersionCode();
  logger_.Log("Parsed catalog: " + std::to_string(parsed) + ", current: " + std::to_string(current));
  // Only a higher code counts: 1F is 31 and replaces 30, while an equal or lower one is ignored.
  if (parsed > current) {
    logger_.Log("Version code differed, try prepare update catalog");
    current = parsed;
    currentCatalog_ = LuAvatarResources::ContentCatalogUrl();
    if (auto& user = NativeBridge::UserCustomizationData()) user->set_resourceversioncode(parsed);
    LuAvatarResources::update() = true;
  }
  Done();
}

namespace {
// Its initializer registers the factory during static initialization.
[[maybe_unused]] const bool g_registered = [] {
  SceneLoaderManager::factory().avatarCatalog = [](int32_t seq, const std::string& text) {
    return std::make_shared<AvatarCatalogTaskImpl>(seq, text);
  };
  return true;
}();
}  // namespace

}  // namespace Lumo
