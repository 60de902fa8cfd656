// The wardrobe of LuAvatarImplementation: what an avatar wears. Items and makeups named by
// content key are put on and taken off, every slot the data leaves empty (or whose item has
// expired) falls back to the defaults of the template's gender, the local user's data follows
// what the local user's avatar wears, and each use and strip is reported to the host.
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

#include "avatar/component/ImplementationSupport.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/wardrobe/Utils.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/routine/Awaitables.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using MakeupType = FaceMakeup::FaceMakeupType;
using Norbrix::AvatarCustomizationData;

using detail::HasExpired;
using detail::kNoExpiry;
using detail::NowMilliseconds;
using detail::NullReference;
using detail::UserData;
using detail::UserDataRef;

// The cast to size_t turns a negative value into a huge one, so the single bounds test covers both
// ends; a type outside the table is shown as its number.
std::string TypeName(WearableItemType type) {
  auto index = static_cast<size_t>(type);
  return index < std::size(WearableItemConfig::kTypeNames) ? std::string(WearableItemConfig::kTypeNames[index])
                                                            : std::to_string(index);
}

void ReportUsed(const std::string& key, bool succeeded) { LuAvatarBridgeDelegate::OnAvatarItemUsed(key, succeeded); }
void ReportStripped(const std::string& key, bool succeeded) {
  LuAvatarBridgeDelegate::OnAvatarItemStripped(key, succeeded);
}

// Without user data this does nothing, and erasing a slot the data does not hold has no effect, so
// callers need not test for either.
void RemoveUserWearable(AvatarCustomizationData* user, WearableItemType type) {
  if (user) user->mutable_wearableitems()->erase(static_cast<int32_t>(type));
}

// Sets blend shape 0 of a mesh that has one.
void SetFirstBlendShape(engine::SkinnedModel* mesh, float weight) {
  if (mesh && mesh->blendShapeCount() > 0) mesh->SetBlendShapeWeight(0, weight);
}

// Records the use of a wearable or a makeup in the user's data as its wear or makeup does, the
// cloths and the suit taking each other's place; false for an asset that is neither, or an
// item that has expired.
bool RecordUse(AvatarCustomizationData& user, const std::shared_ptr<const AvatarDataAsset>& asset,
               const std::string& address, int64_t expiredTimeStamp) {
  // Checked before anything is touched, so an expired item neither replaces an entry nor removes
  // the cloths or the suit.
  if (HasExpired(expiredTimeStamp)) return false;
  if (auto wearable = std::dynamic_pointer_cast<const WearableItemConfig>(asset)) {
    const WearableItemType type = wearable->Type;
    if (type == WearableItemType::UpperCloth || type == WearableItemType::LowerCloth) {
      RemoveUserWearable(&user, WearableItemType::Suit);
    } else if (type == WearableItemType::Suit) {
      RemoveUserWearable(&user, WearableItemType::UpperCloth);
      RemoveUserWearable(&user, WearableItemType::LowerCloth);
    }
    Norbrix::WearableInfo info;
    info.set_key(wearable->name);
    info.set_type(static_cast<Norbrix::WearableType>(type));
    // Must be read before the assignment below: when no expiry is given, it comes from the entry
    // the data already holds for this key, which that assignment may overwrite.
    info.set_expiredtime(detail::RecordedExpiry(user, expiredTimeStamp, wearable->name, address));
    (*user.mutable_wearableitems())[static_cast<int32_t>(type)] = std::move(info);
    return true;
  }
  if (auto makeup = std::dynamic_pointer_cast<const FaceMakeup>(asset)) {
    Norbrix::FaceMakeupInfo info;
    info.set_key(makeup->name);
    info.set_type(static_cast<Norbrix::FaceMakeupType>(makeup->Type));
    info.set_expiredtime(detail::RecordedExpiry(user, expiredTimeStamp, makeup->name, address));
    (*user.mutable_facemakup())[static_cast<int32_t>(makeup->Type)] = std::move(info);
    return true;
  }
  return false;
}

// Stands in when no configuration could be had: lookups in it find nothing, so StripAsync empties
// the slot instead of following a null pointer. Being static, it outlives every reference to it.
const DefaultAvatarConfig::AvatarConfig& NoDefaults() {
  static const DefaultAvatarConfig::AvatarConfig none;
  return none;
}

}  // namespace

namespace detail {

// Milliseconds since the clock's epoch, the unit in which expiries are compared.
int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(engine::Time::UtcNow().time_since_epoch()).count();
}

// Values below 1 mean no expiry, and the last millisecond still counts as valid. For an expiry of
// 5000 the item is good at 5000 and expired at 5001; 0 and -1 do not expire.
bool HasExpired(int64_t expiredTimeStamp) { return expiredTimeStamp >= 1 && NowMilliseconds() > expiredTimeStamp; }

// The raw pointer keeps nothing alive and is meant for use at once, as in SetHeight. Methods that
// wait hold a UserDataRef instead.
AvatarCustomizationData* UserData() { return NativeBridge::UserCustomizationData().get(); }

namespace {
// The expiry the user's data holds for a key (its wearables first, then its makeups), or -1.
int64_t StoredExpiry(const AvatarCustomizationData& user, const std::string& key) {
  // The maps are keyed by slot type, so a content key has to be searched for; the first match ends
  // the search.
  for (const auto& [type, worn] : user.wearableitems()) {
    if (worn.key() == key) return worn.expiredtime();
  }
  for (const auto& [type, applied] : user.facemakup()) {
    if (applied.key() == key) return applied.expiredtime();
  }
  return kNoExpiry;
}
}  // namespace

// A given expiry wins, even 0, since only kNoExpiry means that none was given. Otherwise the
// stored one is kept, looked up by the asset's name and then by the address it was loaded with.
// With a stored 9000, a given kNoExpiry yields 9000 and a given 0 yields 0.
int64_t RecordedExpiry(const AvatarCustomizationData& user, int64_t given, const std::string& name,
                       const std::string& address) {
  if (given != kNoExpiry) return given;
  int64_t expiry = StoredExpiry(user, name);
  if (expiry == kNoExpiry && name != address) expiry = StoredExpiry(user, address);
  return expiry;
}

void ColourHair(WearableItem* item, const glm::vec4& color) {
  auto* skinned = dynamic_cast<SkinnedItem*>(item);
  if (!skinned) return;  // only a skinned hair item takes a colour
  for (const auto& mesh : skinned->skinMeshes) {
    if (!mesh) continue;
    // Starts from the mesh's current properties and writes the whole set back, so whatever else is
    // set on the mesh survives the colour change.
    engine::PropertySet properties = mesh->GetPropertySet();
    properties.SetColor("CustomColor", color);
    properties.SetColor("_TipColor", color);
    properties.SetColor("_RootColor", color);
    mesh->SetPropertySet(std::move(properties));
  }
}

}  // namespace detail

// ---- helpers -------------------------------------------------------------------------------

bool LuAvatarImplementation::IsLocalUser() const {
  return host && host->customizationSource == CustomizationSource::LocalUser;
}

// Looks up host and gender afresh on each call, so a caller that has waited can ask again and gets
// null if the host went in the meantime.
const DefaultAvatarConfig::AvatarConfig* LuAvatarImplementation::AvatarDefaults() const {
  if (!defaultAvatarConfig || !host) return nullptr;
  return &defaultAvatarConfig->GetGenderConfig(host->Gender);
}

engine::Task<const DefaultAvatarConfig::AvatarConfig*> LuAvatarImplementation::LoadAvatarDefaults() {
  // Held in the coroutine's frame so that this object outlives the wait, even when the caller has
  // dropped its own reference or, as Strip does, the task. The other coroutines here take `self`
  // for the same reason.
  auto self = shared_from_this();
  if (!defaultAvatarConfig) defaultAvatarConfig = co_await DefaultAvatarConfig::GetInstanceAsync();
  co_return AvatarDefaults();
}

// Empties a slot and gives back what it held: the item is stripped, its object destroyed and its
// load released. It neither reports the strip nor changes the user's data; callers do that where
// it applies. An empty slot is left alone.
void LuAvatarImplementation::RemoveWorn(WearableItemType type) {
  WearableEntity* worn = m_currentWearings.Find(type);
  if (!worn) return;
  // Moved out and removed from the map before Strip runs, so code reached from Strip already sees
  // the slot empty. `worn` must not be used after the removal.
  WearableEntity entry = std::move(*worn);
  m_currentWearings.Remove(type);
  if (WearableItem* item = entry.wearableItem.get()) {
    // A Strip that throws is logged and goes no further, so the object is still destroyed and the
    // load still released.
    try {
      item->Strip(host.get());
    } catch (const std::exception& e) {
      engine::Log::Exception(e);
    }
    engine::World::Destroy(item->gameObject());
  }
  try {
    DataAssets::Release(entry.handle);
  } catch (...) {
    // A load that cannot be released is no reason to keep the item.
  }
}

// Instantiates the item's template under the host's item root and runs Init, then Wear, on it. It
// fills no slot: the caller stores the returned item or destroys it. `config` is a reference, so
// the caller has to keep the configuration alive through the wait, as Wear and UseDefault do with
// their shared pointers. Failure is an exception; null is not returned.
engine::Task<WearableItem*> LuAvatarImplementation::PlaceItem(const WearableItemConfig& config) {
  auto self = shared_from_this();
  if (!host) throw NullReference("the avatar is gone");
  auto made = config.Template.InstantiateAsync(host->WearableItemRoot.get());
  co_await made;
  if (made.Status() != engine::AsyncOperationStatus::Succeeded || !made.Result()) {
    // Taken before Release gives up the operation that holds it. If the operation has no exception
    // of its own, the error below names the template.
    std::exception_ptr why = made.OperationException();
    if (made.IsValid()) engine::ContentSystem::Release(made);
    if (why) std::rethrow_exception(why);
    throw std::runtime_error("the item template '" + config.Template.AssetGUID() + "' did not instantiate");
  }
  engine::GameObject* object = made.Result().get();
  auto* item = object->GetComponent<WearableItem>();
  // The host may have gone while the template loaded. The new object has no owner yet, so it is
  // destroyed before either error is thrown.
  if (!host || !item) {
    engine::World::Destroy(object);
    if (!host) throw NullReference("the avatar is gone");
    throw std::runtime_error("the item template '" + config.Template.AssetGUID() + "' has no wearable item");
  }
  item->Init(host.get());
  item->Wear(host.get());
  co_return item;
}

// ---- use -------------------------------------------------------------------------------------

engine::Task<bool> LuAvatarImplementation::Use(std::string address) {
  return Use(std::move(address), true, kNoExpiry, false, false);
}

engine::Task<bool> LuAvatarImplementation::Use(std::string address, bool async) {
  return Use(std::move(address), async, kNoExpiry, false, false);
}

engine::Task<bool> LuAvatarImplementation::Use(std::string address, bool async, int64_t expiredTimeStamp,
                                               bool isDefaultItem, bool playAnimation) {
  // The user's data is picked when the use is asked for, not when it ends: if the data is replaced
  // during the load, the use still records into the object it began with.
  return Use(std::move(address), async, expiredTimeStamp, isDefaultItem, playAnimation,
             NativeBridge::UserCustomizationData());
}

engine::Task<bool> LuAvatarImplementation::Use(std::string address, bool async, int64_t expiredTimeStamp,
                                               bool isDefaultItem, bool playAnimation, UserDataRef user) {
  return UseAsset(std::move(address), async, expiredTimeStamp, isDefaultItem, playAnimation, std::move(user), true);
}

// The entry for customisation shows and strips: no animation, and `presets` is false. That refuses
// a face preset, and it also means that an item whose load ends after another show began is
// dropped without being recorded.
engine::Task<bool> LuAvatarImplementation::UseItem(std::string address, bool async, int64_t expiredTimeStamp,
                                                   bool isDefaultItem, UserDataRef user) {
  return UseAsset(std::move(address), async, expiredTimeStamp, isDefaultItem, false, std::move(user), false);
}

engine::Task<bool> LuAvatarImplementation::UseAsset(std::string address, bool async, int64_t expiredTimeStamp,
                                                    bool isDefaultItem, bool playAnimation, UserDataRef user,
                                                    bool presets) {
  auto self = shared_from_this();
  const uint64_t show = show_;
  // From here the use runs in fixed steps: update the stored expiry, load the asset, make sure the
  // same show is still current, hand the asset to the method for its type, report. Default items
  // are not reported, and neither is a use that ends because the host is gone.
  engine::Log::Info("LuAvatarImplementation.Use(" + address + "," + std::to_string(expiredTimeStamp) + ")");
  DataAssetHandle<> handle;
  bool loaded = false;
  try {
    if (!host) co_return false;
    // Only an expiry the host gives is written: a use without one keeps the stored expiry.
    if (IsLocalUser() && !isDefaultItem && expiredTimeStamp != kNoExpiry && user) {
      // Done before the load, so the stored expiry changes even if the asset then fails to load.
      // Both maps are searched because the asset's type is not known yet.
      for (auto& [type, worn] : *user->mutable_wearableitems()) {
        if (worn.key() == address) worn.set_expiredtime(expiredTimeStamp);
      }
      for (auto& [type, applied] : *user->mutable_facemakup()) {
        if (applied.key() == address) applied.set_expiredtime(expiredTimeStamp);
      }
    }
    handle = DataAssets::LoadAny(address);
    if (async) {
      co_await handle;
    } else {
      // The synchronous form blocks until the load has ended, without suspending this coroutine.
      handle.WaitForCompletion();
    }
    // An exception above leaves this false, so a load that throws and one that ends unsuccessfully
    // share the same exit below.
    loaded = handle.Status() == engine::AsyncOperationStatus::Succeeded;
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
  if (!loaded) {
    if (!isDefaultItem) ReportUsed(address, false);
    co_return false;
  }
  // SetAvatarCustomizationData raises show_ for each show it begins. A use that started at 4 and
  // finds 5 after its load belongs to an earlier show.
  if (show != show_) {
    // Another show began while the item loaded: the avatar shows other data now, and the item
    // is not put on it. A use the host asked for on the user's avatar is still one of the
    // user's data it began with: it is recorded there, and worn when that data is shown.
    const bool recorded = presets && !isDefaultItem && IsLocalUser() && user &&
                          RecordUse(*user, handle.Result(), address, expiredTimeStamp);
    engine::Log::Info("LuAvatarImplementation.Use(" + address + ") loaded after another show began: " +
                      (recorded ? "recorded in the data it began with" : "left out"));
    DataAssets::Release(handle);
    if (!isDefaultItem) ReportUsed(address, recorded);
    co_return recorded;
  }

  std::shared_ptr<const AvatarDataAsset> asset = handle.Result();
  // Stays true for an asset that matches none of the branches below: its load is released and the
  // use is reported as succeeded.
  bool handled = true;
  try {
    if (auto wearable = std::dynamic_pointer_cast<const WearableItemConfig>(asset)) {
      bool cancelled = false;
      try {
        // The handle passes to Wear, which stores it with the slot or releases it; `asset` keeps
        // the configuration usable here either way.
        handled = co_await Wear(wearable, address, handle.As<WearableItemConfig>(), expiredTimeStamp, isDefaultItem,
                                playAnimation, user);
      } catch (const engine::OperationCanceledException&) {
        // Caught here instead of in the outer handler, so a missing host ends the use with an
        // information line and no report.
        cancelled = true;
      }
      if (cancelled) {
        engine::Log::Info("[avatar]wear host == null");
        co_return false;
      }
      // Follows a Wear that returned true, when the slots may have changed; a refused item leaves
      // the mask as it was.
      if (handled) UpdateBodyMask();
    } else if (auto makeup = std::dynamic_pointer_cast<const FaceMakeup>(asset)) {
      bool cancelled = false;
      try {
        handled = co_await MakeupFace(makeup, address, handle.As<FaceMakeup>(), expiredTimeStamp, isDefaultItem, user);
      } catch (const engine::OperationCanceledException&) {
        cancelled = true;
      }
      if (cancelled) {
        engine::Log::Info("[avatar]MakeupFace host == null");
        co_return false;
      }
    } else if (asset && asset->kind == "FacePresetConfig" && presets) {
      handled = UseFacePreset(asset, handle, user);
    } else if (asset && asset->kind == "FacePresetConfig") {
      engine::Log::Error("The face preset '" + address + "' is no item to wear: left out");
      DataAssets::Release(handle);
      handled = false;
    } else {
      // Not an avatar item: nothing keeps its load.
      DataAssets::Release(handle);
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    handled = false;
  }
  if (!isDefaultItem) ReportUsed(address, handled);
  co_return handled;
}

// Starts the use with animation and does not wait for it; the outcome reaches the host through the
// report at the end of UseAsset.
void LuAvatarImplementation::UseAvatarItem(const std::string& json) {
  engine::Log::Info("UseAvatarItem " + json);
  auto item = Norbrix::ParseJson<Norbrix::ItemInfo>(json);
  (void)Use(item.key(), true, item.expiredtime(), false, true);
}

// Fills a slot only while it is empty: unlike Wear it displaces nothing, leaves the user's data
// alone and runs no type rule, so ApplyTypeRule can call it for the other cloth without setting
// off a further round. Each outcome is reported as a use, although the item is a default.
engine::Task<> LuAvatarImplementation::UseDefault(std::string address) {
  auto self = shared_from_this();
  const uint64_t show = show_;
  try {
    auto handle = DataAssets::Load<WearableItemConfig>(address);
    co_await handle;
    if (handle.Status() != engine::AsyncOperationStatus::Succeeded) {
      ReportUsed(address, false);
      co_return;
    }
    std::shared_ptr<const WearableItemConfig> config = handle.Result();
    engine::Log::Info("m_currentWearings.ContainsKey(wearableItemConfig.Type)");
    // Tested here to save making an item for a filled slot, and again after PlaceItem, since the
    // slot or the show can change during that wait.
    if (m_currentWearings.Contains(config->Type) || show != show_) {
      ReportUsed(address, false);
      engine::Log::Info("m_currentWearings.1");
      DataAssets::Release(handle);
      co_return;
    }
    engine::Log::Info("m_currentWearings.2");
    WearableItem* item = co_await PlaceItem(*config);
    if (m_currentWearings.Contains(config->Type) || show != show_) {
      // Another use filled the slot while this item was made, or another show began.
      engine::World::Destroy(item->gameObject());
      DataAssets::Release(handle);
      ReportUsed(address, false);
      co_return;
    }
    // The handle is stored with the entry, so the load lasts as long as the item is worn;
    // RemoveWorn releases it.
    m_currentWearings.Set(config->Type, {address, config, engine::Ref<WearableItem>(item), handle});
    engine::Log::Info("m_currentWearings.3");
    UpdateBodyMask();
    ReportUsed(address, true);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    ReportUsed(address, false);
  }
}

// ---- wear ------------------------------------------------------------------------------------

engine::Task<bool> LuAvatarImplementation::Wear(std::shared_ptr<const WearableItemConfig> config, std::string address,
                                                DataAssetHandle<WearableItemConfig> handle, int64_t expiredTimeStamp,
                                                bool isDefaultItem, bool playAnimation, UserDataRef user) {
  // Makes the item, swaps it into its slot, records it in the local user's data, applies the rules
  // of its type and then triggers the animation. The result is true when the item is worn, was
  // already on, or was skipped as expired; it is false when it could not be made or another show
  // began. A missing host ends in OperationCanceledException.
  auto self = shared_from_this();
  const uint64_t show = show_;
  if (!host) {
    engine::Log::Info("host ==null");
    DataAssets::Release(handle);
    auto source = std::make_shared<engine::CancellationTokenSource>();
    source->Cancel();
    (void)DisposeCancellationTokenSource(source);
    // Throws, as the source was cancelled just above. The source itself is handed to
    // DisposeCancellationTokenSource, which holds it for a while longer.
    source->Token().ThrowIfCancellationRequested();
  }
  // The item is made before the old one leaves: a template that does not instantiate leaves
  // the slot as it was, and the wear tells so.
  WearableItem* item = nullptr;
  std::string notPlaced;
  try {
    engine::Log::Info(host->objectName() + " Wear " + address);
    if (!config) throw NullReference("no item configuration");
    // Preview shows expired items too. Elsewhere an expired one is passed over and still counts as
    // handled, leaving the slot as it is.
    if (!host->PreviewMode && HasExpired(expiredTimeStamp)) {
      DataAssets::Release(handle);
      co_return true;
    }
    // The same item is already on: its entry has a handle of its own, so the new one is released.
    // Neither the user's data nor the type rules are touched on this path.
    if (const WearableEntity* worn = m_currentWearings.Find(config->Type)) {
      if (worn->address == address) {
        DataAssets::Release(handle);
        co_return true;
      }
    }
    item = co_await PlaceItem(*config);
  } catch (const std::exception& e) {
    notPlaced = e.what();
  }
  if (!item) {
    try {
      DataAssets::Release(handle);
    } catch (...) {
    }
    // Tells a lost host from a template that failed: the first cancels the use, the second is
    // logged and returned as false.
    if (!host) {
      engine::Log::Info("host ==null");
      throw engine::OperationCanceledException();
    }
    engine::Log::Error(host->objectName() + " Wear " + address + " failed: " + notPlaced);
    co_return false;
  }
  // PlaceItem waited, so the show is compared once more. The item is in no slot yet and has to be
  // destroyed here.
  if (show != show_) {
    engine::Log::Info(host->objectName() + " Wear " + address + " made after another show began: left out");
    engine::World::Destroy(item->gameObject());
    DataAssets::Release(handle);
    co_return false;
  }

  try {
    const WearableItemType type = config->Type;
    // Looked up anew, because the map may have changed during the wait. A different item found
    // here is taken off only now that its successor exists.
    if (const WearableEntity* worn = m_currentWearings.Find(type)) {
      // Another wear of this slot ended while this item was made: the later one stays.
      if (worn->address == address) {
        engine::World::Destroy(item->gameObject());
        DataAssets::Release(handle);
        co_return true;
      }
      RemoveWorn(type);
    }
    // Has to come before ApplyTypeRule: AdjustHighHeel reads the shoes from this map, and a
    // UseDefault running meanwhile must find the slot filled.
    m_currentWearings.Set(type, {address, config, engine::Ref<WearableItem>(item), handle});
    engine::Log::Info("m_currentWearings  " + address);

    if (IsLocalUser() && user) {
      // A default leaves no entry, so the data goes on saying that nothing was chosen for this
      // slot; a chosen item overwrites the slot's entry.
      if (isDefaultItem) {
        RemoveUserWearable(user.get(), type);
      } else {
        Norbrix::WearableInfo info;
        info.set_key(config->name);
        info.set_type(static_cast<Norbrix::WearableType>(type));
        info.set_expiredtime(detail::RecordedExpiry(*user, expiredTimeStamp, config->name, address));
        (*user->mutable_wearableitems())[static_cast<int32_t>(type)] = std::move(info);
      }
    }

    co_await ApplyTypeRule(*config, item, isDefaultItem, user);

    // The host is tested again because the type rule may have waited for a default cloth to load.
    if (playAnimation && host && host->animator) {
      if (type == WearableItemType::UpperCloth || type == WearableItemType::Suit) {
        host->animator->SetTrigger("WearUpper");
      } else if (type == WearableItemType::LowerCloth) {
        host->animator->SetTrigger("WearLower");
      }
    }
  } catch (...) {
    // A wear step that fails once the item is in its slot ends the wear here, quietly: the
    // item is worn.
  }
  co_return true;
}

// Settles what the newly worn item means for the rest of the avatar: hair takes its colour, a
// cloth and a suit push each other out, shoes and stockings set the heel shape, and a worn beard
// removes the beard makeup. The item must already be in its slot. An exception from here ends in
// Wear's last handler, and the item stays on.
engine::Task<> LuAvatarImplementation::ApplyTypeRule(const WearableItemConfig& config, WearableItem* item,
                                                     bool isDefaultItem, UserDataRef user) {
  auto self = shared_from_this();
  const DefaultAvatarConfig::AvatarConfig* defaults = AvatarDefaults();
  if (!defaults) throw NullReference("no default avatar configuration");
  auto defaultKey = [&](WearableItemType type) {
    const std::string* key = defaults->DefaultWearables.Find(type);
    return key ? *key : std::string();
  };

  switch (config.Type) {
    case WearableItemType::Hair: {
      if (!currentAvatarCustomizationData) throw NullReference("no customisation data");
      glm::vec4 color = Utils::ParseColor(currentAvatarCustomizationData->haircolor());
      // Alpha 0 counts as no colour chosen. A stored 0 gives the default, and so does 0x00FF0000
      // despite its red; 0xFFFF0000 is used as it is.
      if (color.a == 0) color = defaults->DefaultHairColor;
      detail::ColourHair(item, color);
      break;
    }
    case WearableItemType::UpperCloth:
    case WearableItemType::LowerCloth: {
      if (const WearableEntity* suit = m_currentWearings.Find(WearableItemType::Suit)) {
        // Copied, because RemoveWorn below ends the entry that `suit` points to.
        const std::string suitAddress = suit->address;
        engine::Log::Info("strip suit " + suitAddress);
        // A strip of this suit that puts the cloth on reports the suit itself.
        if (std::find(suitStrips_.begin(), suitStrips_.end(), suitAddress) == suitStrips_.end()) {
          ReportStripped(suitAddress, true);
        }
        RemoveWorn(WearableItemType::Suit);
        if (config.Type == WearableItemType::UpperCloth) {
          engine::Log::Info("ContainsKey LowerCloth");
          // With the suit gone the lower half would be bare, so the default lower cloth is put on
          // unless the user's data names one. The branch for a lower cloth makes no such test and
          // relies on UseDefault to leave a filled upper slot alone.
          if (!user || !Norbrix::Find(user->wearableitems(), static_cast<int32_t>(WearableItemType::LowerCloth))) {
            engine::Log::Info("not have");
            const std::string lower = defaultKey(WearableItemType::LowerCloth);
            if (!lower.empty()) co_await UseDefault(lower);
          }
        } else {
          const std::string upper = defaultKey(WearableItemType::UpperCloth);
          if (!upper.empty()) co_await UseDefault(upper);
        }
      }
      // A default cloth does not clear the suit's entry here; StripAsync removes it itself once
      // the strip has succeeded.
      if (IsLocalUser() && !isDefaultItem) RemoveUserWearable(user.get(), WearableItemType::Suit);
      break;
    }
    case WearableItemType::Suit: {
      const std::pair<WearableItemType, const char*> cloths[] = {{WearableItemType::UpperCloth, "upper"},
                                                                 {WearableItemType::LowerCloth, "lower"}};
      for (auto [cloth, which] : cloths) {
        const WearableEntity* worn = m_currentWearings.Find(cloth);
        if (!worn) continue;
        const std::string key = defaultKey(cloth);
        engine::Log::Info(std::string("default ") + which + " " + key);
        // Only a cloth that is not the default is reported as stripped. With the default upper
        // cloth and another lower cloth on, both come off but just the lower one is reported. The
        // report comes before RemoveWorn, which invalidates `worn`.
        if (worn->address != key) {
          engine::Log::Info(std::string("strip ") + which + " cloth " + worn->address);
          ReportStripped(worn->address, true);
        }
        RemoveWorn(cloth);
      }
      if (IsLocalUser() && !isDefaultItem) {
        RemoveUserWearable(user.get(), WearableItemType::UpperCloth);
        RemoveUserWearable(user.get(), WearableItemType::LowerCloth);
      }
      break;
    }
    case WearableItemType::Shoes:
    case WearableItemType::Stockings:
      // Shoes decide the heel, and stockings have to follow the foot, so a change of either
      // recomputes both meshes.
      AdjustHighHeel();
      break;
    case WearableItemType::Beard:
      if (const FaceMakeupEntity* beard = m_currentMakeup.Find(MakeupType::Beard)) {
        // Runs on its own, with the same user data as this wear, which does not wait for the
        // makeup to come off.
        if (beard->config) (void)StripAsync(beard->config->name, user);
      }
      break;
    default:
      break;
  }
}

// ---- strip -----------------------------------------------------------------------------------

void LuAvatarImplementation::Strip(const std::string& address) { (void)StripAsync(address); }

engine::Task<> LuAvatarImplementation::StripAsync(std::string address) {
  return StripAsync(std::move(address), NativeBridge::UserCustomizationData());
}

// Looks for the address among the worn items, then among the makeups. A slot with a default is
// stripped by using that default, which displaces the item; a slot without one is emptied. The
// suit goes a third way, because its place is taken by two cloths in other slots. The paths end in
// a report to the host.
engine::Task<> LuAvatarImplementation::StripAsync(std::string address, UserDataRef user) {
  auto self = shared_from_this();
  const uint64_t show = show_;
  for (const auto& [type, worn] : m_currentWearings) {
    if (worn.address != address) continue;
    // Type and shoe flag are copied before the first wait, since the map may change during it and
    // leave `worn` dangling. For the same reason every path of a match returns instead of going on
    // with the loop.
    const WearableItemType stripped = type;
    const bool shoes = worn.config && worn.config->Type == WearableItemType::Shoes;
    const DefaultAvatarConfig::AvatarConfig* loaded = co_await LoadAvatarDefaults();
    if (!host || show != show_) {
      // The avatar went while the defaults loaded (what it wore was given back with it), or
      // another show dresses it now.
      ReportStripped(address, false);
      co_return;
    }
    const DefaultAvatarConfig::AvatarConfig& defaults = loaded ? *loaded : NoDefaults();
    if (const std::string* key = defaults.DefaultWearables.Find(stripped)) {
      // Being used as a default item, it also clears the slot's entry in the local user's data. If
      // the stripped item is itself the default, Wear finds the same address on and leaves it
      // there.
      bool used = co_await UseItem(*key, true, kNoExpiry, true, user);
      ReportStripped(address, used);
    } else if (stripped != WearableItemType::Suit) {
      RemoveWorn(stripped);
      if (IsLocalUser()) RemoveUserWearable(user.get(), stripped);
      UpdateBodyMask();
      ReportStripped(address, true);
    } else {
      // Starts true so that a gender without a default upper cloth still gets its suit stripped,
      // by the direct removal further down.
      bool used = true;
      if (const std::string* upper = defaults.DefaultWearables.Find(WearableItemType::UpperCloth)) {
        // The default cloth takes the suit off; this strip, not the cloth's wear, reports it.
        suitStrips_.push_back(address);
        used = co_await UseItem(*upper, true, kNoExpiry, true, user);
        // Erases a single entry: two strips of the same suit that wait at once have each pushed
        // one, and the other must stay until its own wait ends.
        suitStrips_.erase(std::find(suitStrips_.begin(), suitStrips_.end(), address));
      }
      if (!used || !host) {
        // The cloth did not come: the suit stays on.
        ReportStripped(address, false);
        co_return;
      }
      // The cloth's wear may have put the default lower cloth on already.
      const std::string* lower = defaults.DefaultWearables.Find(WearableItemType::LowerCloth);
      if (lower && !m_currentWearings.Contains(WearableItemType::LowerCloth)) co_await UseDefault(*lower);
      // The suit is still on when no default cloth pushed it out. The address is compared so that
      // another suit, put on during the waits, is not taken off.
      if (const WearableEntity* suit = m_currentWearings.Find(WearableItemType::Suit); suit && suit->address == address) {
        RemoveWorn(WearableItemType::Suit);
      }
      if (IsLocalUser()) RemoveUserWearable(user.get(), WearableItemType::Suit);
      ReportStripped(address, true);
    }
    // Needed when the shoe slot was just emptied: without it the body and stockings would keep the
    // heel shape of the shoes that left.
    if (shoes) AdjustHighHeel();
    co_return;
  }

  for (const auto& [type, applied] : m_currentMakeup) {
    if (applied.address != address) continue;
    const MakeupType stripped = type;
    const DefaultAvatarConfig::AvatarConfig* loaded = co_await LoadAvatarDefaults();
    if (!host || show != show_) {
      ReportStripped(address, false);
      co_return;
    }
    const DefaultAvatarConfig::AvatarConfig& defaults = loaded ? *loaded : NoDefaults();
    // The same rule as for wearables: a default displaces the makeup, and without one RemoveMakeup
    // clears the slot.
    if (const std::string* key = defaults.DefaultFaceMakeups.Find(stripped)) {
      bool used = co_await UseItem(*key, true, kNoExpiry, true, user);
      ReportStripped(address, used);
    } else {
      RemoveMakeup(stripped, user.get());
      ReportStripped(address, true);
    }
    co_return;
  }

  // Nothing worn or applied has this address. It is off already, so the strip is reported as a
  // success.
  ReportStripped(address, true);
}

void LuAvatarImplementation::StripWearable(WearableItemType type) { (void)StripWearableAsync(type); }

// Strips by slot instead of by address and makes no strip report. An empty slot ends it before any
// load or wait.
engine::Task<> LuAvatarImplementation::StripWearableAsync(WearableItemType type) {
  auto self = shared_from_this();
  const UserDataRef user = NativeBridge::UserCustomizationData();
  const uint64_t show = show_;
  if (!m_currentWearings.Contains(type)) co_return;
  const DefaultAvatarConfig::AvatarConfig* defaults = co_await LoadAvatarDefaults();
  if (!defaults || !host) {
    engine::Log::Error("[avatar] StripWearable null ");
    co_return;
  }
  if (show != show_) co_return;  // another show dresses the slot now
  if (const std::string* key = defaults->DefaultWearables.Find(type)) {
    // Passed as an ordinary item, not as a default: once it is put on, its key is written into the
    // local user's data and the use is reported, which differs from StripAsync.
    co_await UseItem(*key, true, kNoExpiry, false, user);
  } else {
    RemoveWorn(type);
    if (IsLocalUser()) RemoveUserWearable(user.get(), type);
  }
  // Recomputed for whichever type was stripped; the method reads the current slots, so repeating
  // it does no harm.
  AdjustHighHeel();
}

// ---- a whole customisation --------------------------------------------------------------------

engine::Task<> LuAvatarImplementation::SetAvatarCustomizationData(std::shared_ptr<AvatarCustomizationData> data,
                                                                  bool async) {
  // Shows a whole customisation: the face shape first, then a use for every slot, started without
  // waiting, then height and skin. After that the uses are awaited one by one, and eye and hair
  // colours come last. Raising show_ turns uses still loading for an earlier show into late ones,
  // which drop their items.
  auto self = shared_from_this();
  try {
    if (!host || !data) throw NullReference("no avatar or no data");
    // Tested before show_ is raised, so data of the other gender leaves a show in progress
    // undisturbed.
    if (data->gender() != host->Gender) co_return;
    currentAvatarCustomizationData = data;
    const uint64_t show = ++show_;
    const UserDataRef user = NativeBridge::UserCustomizationData();
    // Another show began while this one waited, or the user's data was replaced (a show of
    // it may not come here: one of the other gender ends at the check above): the rest, and
    // the colours it would write into the user's data, are not this show's.
    auto replaced = [&] {
      return show != show_ || (IsLocalUser() && NativeBridge::UserCustomizationData() != user);
    };

    // The face shape; the first value that cannot be set ends this step.
    try {
      engine::SkinnedModel* head = host->headRenderer.get();
      if (!head) throw NullReference("no head mesh");
      for (int i = 0; i < 155; ++i) {
        // Value i belongs to shape start + i: with a start of 10, value 3 sets shape 13. A shape
        // the mesh lacks is skipped before the data is read, so short data matters only for shapes
        // that exist.
        const int shape = host->CustomizeBlendShapeStartIndex + i;
        if (shape < 0 || head->blendShapeCount() <= static_cast<size_t>(shape)) continue;
        const float* value = Norbrix::At(data->facecustomization(), i);
        if (!value) throw std::out_of_range("the data holds " + std::to_string(data->facecustomization_size()) +
                                            " face values");
        head->SetBlendShapeWeight(static_cast<size_t>(shape), *value);
      }
    } catch (const std::exception&) {
    }

    if (!defaultAvatarConfig) {
      if (async) {
        defaultAvatarConfig = co_await DefaultAvatarConfig::GetInstanceAsync();
      } else {
        defaultAvatarConfig = DefaultAvatarConfig::GetInstance();
      }
      if (replaced()) co_return;
    }
    const DefaultAvatarConfig::AvatarConfig* defaults = AvatarDefaults();
    if (!defaults) throw NullReference("no default avatar configuration");
    std::vector<engine::Task<bool>> tasks;
    const bool preview = host->PreviewMode;
    // Taken: shown in preview, never expiring, or not expired yet.
    auto taken = [&](int64_t expiry, bool logged) {
      // The same limit as HasExpired: an expiry of 5000 is still taken at 5000 and refused at
      // 5001.
      if (preview || expiry < 1) return true;
      const int64_t now = NowMilliseconds();
      if (logged) {
        engine::Log::Info("Check expired time. current tick = " + std::to_string(now) +
                          " expired = " + std::to_string(expiry));
      }
      return now <= expiry;
    };

    // A default cloth worn after the suit would take it off again through ApplyTypeRule, so both
    // default cloths are held back while the data has a suit.
    const bool suitInData = Norbrix::Find(data->wearableitems(), static_cast<int32_t>(WearableItemType::Suit)) != nullptr;
    for (int t = 0; t < WearableItemConfig::kTypeCount; ++t) {
      const auto type = static_cast<WearableItemType>(t);
      bool handled = false;
      try {
        if (const Norbrix::WearableInfo* entry = Norbrix::Find(data->wearableitems(), t)) {
          engine::Log::Info("set  " + TypeName(type));
          // An expired entry leaves `handled` false, and the slot falls through to its default or,
          // without one, is stripped.
          if (taken(entry->expiredtime(), true)) {
            tasks.push_back(UseItem(entry->key(), async, entry->expiredtime(), false, user));
            engine::Log::Info("handles.Add  " + entry->key());
            handled = true;
          }
        }
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
      }
      if (handled) continue;
      if (const std::string* key = defaults->DefaultWearables.Find(type)) {
        engine::Log::Info("DefaultWearables  " + TypeName(type));
        const bool cloth = type == WearableItemType::UpperCloth || type == WearableItemType::LowerCloth;
        if (!(cloth && suitInData)) tasks.push_back(UseItem(*key, async, kNoExpiry, true, user));
      } else {
        // Not among the awaited tasks; it returns at once when the slot is already empty.
        StripWearable(type);
      }
    }

    for (int t = 0; t < FaceMakeup::kTypeCount; ++t) {
      const auto type = static_cast<MakeupType>(t);
      const Norbrix::FaceMakeupInfo* entry = Norbrix::Find(data->facemakup(), t);
      if (entry && taken(entry->expiredtime(), false)) {
        tasks.push_back(UseItem(entry->key(), async, entry->expiredtime(), false, user));
      } else if (const std::string* key = defaults->DefaultFaceMakeups.Find(type)) {
        tasks.push_back(UseItem(*key, async, kNoExpiry, true, user));
      } else {
        StripFaceMakeup(type);
      }
    }

    // Written as a negation so that NaN fails it too: 0, 0.3 and NaN all become 1, while 0.5
    // stays. The correction goes into the shown data object itself.
    if (!(data->height() >= 0.5f)) data->set_height(1);
    host->height = data->height();
    // A colour of 0 means that none was chosen, here as for the eyes and the hair below.
    if (data->skincolor() != 0) {
      SetSkinColor(data->skincolor());
    } else {
      SetSkinColor(defaults->DefaultSkinColor);
    }
    AdjustAvatar();

    for (auto& task : tasks) {
      bool cancelled = false;
      try {
        co_await task;
      } catch (const engine::OperationCanceledException&) {
        cancelled = true;
      }
      if (cancelled) {
        engine::Log::Info("[avatar] host == null");
        co_return;
      }
      // Checked after each wait. Uses not yet awaited are left to end by themselves, as each
      // compares show_ after its own load.
      if (!host || replaced()) co_return;
    }

    // The waits are over, so the items these uses put on are in their slots before the mask and
    // the colours are set.
    UpdateBodyMask();
    if (data->eyecolor() != 0) SetEyeColor(data->eyecolor());
    if (data->haircolor() != 0) {
      // Asked for again instead of reusing `defaults`, which was fetched before the waits.
      SetHairColor(data->haircolor());
    } else if (const DefaultAvatarConfig::AvatarConfig* now = AvatarDefaults()) {
      SetHairColor(now->DefaultHairColor);
    } else {
      throw NullReference("no default avatar configuration");
    }
  } catch (const NullReference&) {
    // Missing parts end the show quietly. Other exceptions pass on to the awaiting caller;
    // ApplyCustomizationData logs them.
    engine::Log::Info("[avatar]  null  SetAvatarCustomizationData");
  }
}

engine::Task<> LuAvatarImplementation::ApplyCustomizationData() { return ApplyCustomizationData(true); }

engine::Task<> LuAvatarImplementation::ApplyCustomizationData(bool async) {
  // Picks the data by the host's source setting and shows it. A known source without data still
  // goes on to SetAvatarCustomizationData, which logs the null and ends.
  auto self = shared_from_this();
  try {
    if (!host) throw NullReference("the avatar is gone");
    std::shared_ptr<AvatarCustomizationData> data;
    bool known = true;
    auto hostSlot = [](int slot) -> std::shared_ptr<AvatarCustomizationData> {
      // A host slot's data is a snapshot that host threads hand over whole: the avatar shows
      // (and amends) its own copy.
      auto snapshot = NativeBridge::HostCustomizationData(slot);
      return snapshot ? std::make_shared<AvatarCustomizationData>(*snapshot) : nullptr;
    };
    switch (host->customizationSource) {
      case CustomizationSource::LocalUser:
        // The user's own object and not a copy, so what the show amends, such as a height below
        // 0.5, changes the user's data as well.
        data = NativeBridge::UserCustomizationData();
        break;
      case CustomizationSource::Host:
        data = hostSlot(0);
        break;
      case CustomizationSource::Others:
        data = NativeBridge::OthersCustomizationData();
        break;
      case CustomizationSource::Host1:
        data = hostSlot(1);
        break;
      case CustomizationSource::Host2:
        data = hostSlot(2);
        break;
      case CustomizationSource::Host3:
        data = hostSlot(3);
        break;
      default:
        // Keeps an unlisted source from reaching the show with null data; the avatar stays as it
        // is.
        known = false;
        break;
    }
    if (known) co_await SetAvatarCustomizationData(std::move(data), async);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}

void LuAvatarImplementation::OnCustomizationDataUpdate() { (void)ApplyCustomizationData(); }

// ---- body ------------------------------------------------------------------------------------

bool LuAvatarImplementation::IsHighHeel() {
  const WearableEntity* shoes = m_currentWearings.Find(WearableItemType::Shoes);
  return shoes && shoes->config && shoes->config->isHighHeel;
}

// Derives the heel state from the slots each time instead of tracking changes, so it has to run
// after a slot has changed. Without high heels the weight is 0, which resets the body and the
// stockings.
void LuAvatarImplementation::AdjustHighHeel() {
  if (!host) return;
  const bool high = IsHighHeel();
  isWearingHighHeel = high;
  // The unchecked access is covered by `high`: IsHighHeel returns true only when the slot is
  // filled and its entry has a configuration.
  const float weight = high ? m_currentWearings.Find(WearableItemType::Shoes)->config->highHeelBlendShapeValue : 0.0f;
  SetFirstBlendShape(host->bodyRenderer.get(), weight);
  if (const WearableEntity* stockings = m_currentWearings.Find(WearableItemType::Stockings)) {
    // Stockings of another item class have no skinned meshes to adjust and are passed over.
    if (auto* skinned = dynamic_cast<SkinnedItem*>(stockings->wearableItem.get())) {
      for (const auto& mesh : skinned->skinMeshes) SetFirstBlendShape(mesh.get(), weight);
    }
  }
}

// Takes the value as given; the lower limit of 0.5 is applied when data is shown, not here. For
// the local user both the user's data and the shown data are written, as they may be separate
// objects.
void LuAvatarImplementation::SetHeight(float value) {
  if (!host) return;
  host->height = value;
  if (IsLocalUser()) {
    if (auto* user = UserData()) user->set_height(value);
    if (currentAvatarCustomizationData) currentAvatarCustomizationData->set_height(value);
  }
  CustomizeDirtyFlag = true;
}

void LuAvatarImplementation::MarkCustomizeDirtyFlag() { CustomizeDirtyFlag = true; }

engine::Task<> LuAvatarImplementation::DisposeCancellationTokenSource(
    std::shared_ptr<engine::CancellationTokenSource> source) {
  // The parameter is held by value in the coroutine's frame, so the source stays alive until the
  // delay has passed, whatever the caller does with its own reference.
  co_await engine::Delay(3000);
  source.reset();
}

}  // namespace Lumo
