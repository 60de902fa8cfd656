// The face of LuAvatarImplementation: makeup layers composited over the bare face into the
// avatar's face texture, skin, eye, hair and makeup colours, the body parts worn items hide,
// and face presets.
#include <array>
#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "avatar/component/ImplementationSupport.h"
#include "avatar/component/LuAvatarImplementation.h"
#include "avatar/makeup/FacePresetConfig.h"
#include "avatar/wardrobe/Utils.h"
#include "engine/core/Log.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using MakeupType = FaceMakeup::FaceMakeupType;
using PresetType = FacePresetConfig::FacePresetType;
using detail::NullReference;
using detail::UserData;

// UpdateBodyMask reads bits 0 to 24 of the mask, one for each part, and looks each part up in
// BodyMaskIndices, which therefore needs at least this many entries.
constexpr int kBodyParts = 25;

std::string ColorText(const glm::vec4& c) {
  char text[96];
  std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
  return text;
}

// A type outside the name table comes back as its number, so logging an odd type never reads past
// the table.
std::string MakeupTypeName(MakeupType type) {
  auto index = static_cast<size_t>(type);
  return index < std::size(FaceMakeup::kTypeNames) ? std::string(FaceMakeup::kTypeNames[index]) : std::to_string(index);
}

// The face-customisation value numbers each regional preset sets, in order (a number may come
// twice).
std::vector<int> Numbers(std::initializer_list<std::pair<int, int>> runs) {
  std::vector<int> numbers;
  for (auto [first, last] : runs) {
    // Both ends belong to the run: {114, 117} gives 114, 115, 116 and 117, and {52, 52} gives 52
    // alone.
    for (int n = first; n <= last; ++n) numbers.push_back(n);
  }
  return numbers;
}

const std::vector<int>& FacePresetBSMap(PresetType type) {
  // Filled on first use, shared by every avatar.
  static const std::array<std::vector<int>, 5> regions = {
      std::vector<int>{20, 21, 18, 19, 10, 11, 12, 13, 14, 15, 16, 17, 95, 96, 97, 98, 148, 149, 129, 128, 130, 131,
                       148, 149, 153, 154},
      Numbers({{47, 62}, {52, 52}, {63, 94}, {114, 117}}),
      Numbers({{39, 46}, {104, 109}, {112, 113}, {150, 150}, {152, 152}}),
      std::vector<int>{31, 32, 33, 34, 24, 25, 26, 28, 22, 23, 27, 99, 35, 36, 100, 101, 37, 38, 29, 30, 102, 103},
      Numbers({{132, 147}, {155, 155}, {151, 151}}),
  };
  // The enum value is the index, Face = 0 to Eyebrow = 4. All and DNA have no list here and make
  // at() throw, so UseFacePreset handles those two in cases of their own.
  return regions.at(static_cast<size_t>(type));
}

// The layer a makeup-colour type names: a member name of the message enumeration in exact
// case, or the number of a layer.
std::optional<int> MakeupColorType(const std::string& text) {
  Norbrix::FaceMakeupType named{};
  // Names are tried before numbers: "Lipgloss" gives 5 by name, while "4" is no name and goes on
  // to the number parser.
  if (norbrix::FaceMakeupType_Parse(text, &named)) return static_cast<int>(named);
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars stops at the first character that is no digit, so the end must be compared too:
  // "4x" parses as 4 but is refused. A number too large for int is refused through the error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (number < 0 || number >= FaceMakeup::kTypeCount) return std::nullopt;
  return number;
}

// A command buffer of the pool, given back whatever happens.
class PooledCommandBuffer {
 public:
  // The buffer is taken here and released in the destructor, so a throw halfway through
  // compositing still returns it to the pool. Copying is deleted because two owners would release
  // the same buffer twice.
  explicit PooledCommandBuffer(const std::string& name) : buffer_(engine::CommandBufferPool::Get(name)) {}
  ~PooledCommandBuffer() { engine::CommandBufferPool::Release(buffer_); }
  PooledCommandBuffer(const PooledCommandBuffer&) = delete;
  PooledCommandBuffer& operator=(const PooledCommandBuffer&) = delete;
  engine::CommandBuffer* operator->() const { return buffer_; }
  engine::CommandBuffer& operator*() const { return *buffer_; }

 private:
  engine::CommandBuffer* buffer_;
};

}  // namespace

// ---- compositing -----------------------------------------------------------------------------

void LuAvatarImplementation::ComposeFaceTexture(engine::ScriptableRenderContext& context,
                                                const std::vector<engine::Camera*>&) {
  try {
    if (!host) throw NullReference("the avatar is gone");
    LuAvatar& shell = *host;
    engine::GameObject* object = shell.gameObject();
    // An inactive avatar, or one without data or defaults, is skipped quietly: the hook stays
    // connected and the dirty flag stays set, so the face is composited once these are in place.
    if (!object || !object->activeInHierarchy()) return;
    if (!currentAvatarCustomizationData || !defaultAvatarConfig) return;
    // A clean face is not drawn again, unless FaceMakeupDebug asks for it every frame.
    if (!facemakeupDirtyFlag && !shell.FaceMakeupDebug) return;
    const Norbrix::AvatarCustomizationData& data = *currentAvatarCustomizationData;
    const engine::Material* material = shell.FaceMakeupMaterial.get();
    if (!material || !m_faceRenderTexture) throw NullReference("no compositing material or face texture");
    engine::SkinnedModel* head = shell.headRenderer.get();
    if (!head) throw NullReference("no head mesh");

    engine::Log::Info("LuAvatarImplementation.ComposeFaceTexture beginFrameRendering");
    PooledCommandBuffer cmd("FaceMakeup");
    cmd->SetRenderTarget(m_faceRT);
    cmd->ClearRenderTarget(true, true, glm::vec4(0.0f));

    baseMapMaterialProperty.SetTexture("_MainTex", shell.faceDefaultTexture);
    // A stored skin colour of 0 means none was chosen, and the default skin of the data's gender
    // stands in for it.
    const glm::vec4 skin = data.skincolor() != 0 ? Utils::ParseColor(data.skincolor())
                                                 : defaultAvatarConfig->GetGenderConfig(data.gender()).DefaultSkinColor;
    engine::Log::Info("face skin color " + ColorText(skin));
    baseMapMaterialProperty.SetColor("_BaseColor", skin);
    baseMapMaterialProperty.SetFloat("_BaseColorMultiplier", 1);
    cmd->DrawFullScreen(material, 0, baseMapMaterialProperty);

    const DefaultAvatarConfig::AvatarConfig& defaults = defaultAvatarConfig->GetGenderConfig(shell.Gender);
    // Layers are drawn in the order of m_currentMakeup, each over those before it. Replacing a
    // makeup keeps its type's place: brow, lip, then another brow still draws the brow first.
    for (const auto& [type, makeup] : m_currentMakeup) {
      engine::Log::Info("face makeup " + MakeupTypeName(type));
      if (!makeup.config) throw NullReference("a makeup without its asset");
      // Just the texture and the tint are written here. The scale and offset that place the layer
      // on the face are already in its property set and stay as they are.
      engine::PropertySet& layer = m_faceMakeupMaterialProperties.at(type);
      layer.SetTexture("_MainTex", makeup.config->Texture);
      glm::vec4 tint(1.0f);
      // The tint is the customised colour of the layer if there is one, else the gender's default
      // for that type, else the white it was initialised with.
      if (const uint32_t* custom = Norbrix::Find(data.customfacemakeupcolors(), static_cast<int32_t>(type))) {
        tint = Utils::ParseColor(*custom);
        engine::Log::Info("custom color " + MakeupTypeName(type) + " " + ColorText(tint));
      } else if (const glm::vec4* fallback = defaults.DefaultFaceMakeupColor.Find(type)) {
        tint = *fallback;
        engine::Log::Info("default color " + MakeupTypeName(type) + " " + ColorText(tint));
      } else {
        engine::Log::Info("white color " + MakeupTypeName(type));
      }
      layer.SetColor("_BaseColor", tint);
      cmd->DrawFullScreen(material, 0, layer);
    }

    engine::Log::Info("set headRenderer.materials");
    head->MaterialAt(static_cast<size_t>(shell.FaceMaterialIndex)).SetTexture("BaseColorMap", m_faceRenderTexture.get());
    engine::Log::Info("set context");
    context.ExecuteCommandBuffer(*cmd);
    context.Submit();
    // Cleared after the submit, so a compositing that throws on the way leaves the face marked as
    // out of date.
    facemakeupDirtyFlag = false;
  } catch (const NullReference& e) {
    // NullReference also stands for a destroyed avatar, which is reported with one plain error
    // instead of an exception.
    if (!host) {
      engine::Log::Error("LuAvatarImplementation.ComposeFaceTexture: the avatar component is missing");
    } else {
      engine::Log::Exception(e);
      engine::Log::Error("LuAvatarImplementation.ComposeFaceTexture beginFrameRendering exception");
    }
    // Without the disconnect a lasting fault, such as a missing head mesh, would be thrown and
    // logged again on every frame. After it, setting the dirty flag alone no longer brings a
    // compositing.
    faceCompositing_.Disconnect();
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
    engine::Log::Error("LuAvatarImplementation.ComposeFaceTexture beginFrameRendering exception");
    faceCompositing_.Disconnect();
  }
}

// ---- makeup ------------------------------------------------------------------------------------

engine::Task<bool> LuAvatarImplementation::MakeupFace(std::shared_ptr<const FaceMakeup> makeup, std::string address,
                                                      DataAssetHandle<FaceMakeup> handle, int64_t expiredTimeStamp,
                                                      bool isDefaultItem, detail::UserDataRef user) {
  // Keeps this object alive until the coroutine ends, even if the avatar lets go of it meanwhile.
  auto self = shared_from_this();
  engine::Log::Info("MakeupFace address=" + address);
  if (!host) {
    engine::Log::Info("host ==null");
    // The call owns the handle it is given: each way out either leaves it in the layer or releases
    // it, and here that must come before the throw.
    DataAssets::Release(handle);
    throw engine::OperationCanceledException();
  }
  bool stored = false;
  std::string notStored;
  try {
    // An expiry of 0 or below never expires, and preview mode shows expired makeup as well. An
    // expired makeup counts as a successful use, although its layer is left alone.
    if (expiredTimeStamp > 0 && !host->PreviewMode && detail::HasExpired(expiredTimeStamp)) {
      DataAssets::Release(handle);
      co_return true;
    }
    if (!makeup) throw NullReference("no makeup asset");
    const MakeupType type = makeup->Type;
    // Set before the steps that can fail; if one does, the cost is one more compositing of the
    // same layers.
    facemakeupDirtyFlag = true;
    if (type == MakeupType::Beard) {
      const WearableEntity* beard = m_currentWearings.Find(WearableItemType::Beard);
      // A beard makeup and a beard item exclude each other. The strip gets the same user data as
      // this use, so both write to one object even if the user's data is replaced meanwhile.
      if (beard && beard->config) (void)StripAsync(beard->config->name, user);
    } else if (type == MakeupType::Eyelash) {
      // The eyelash texture also goes straight to its own head material. This comes before the
      // layer is stored, so a missing head or material slot fails the use while the old layer is
      // still in place.
      if (!host->headRenderer) throw NullReference("no head mesh");
      host->headRenderer->MaterialAt(static_cast<size_t>(host->EyelashMaterialIndex))
          .SetTexture("BaseColorMap", makeup->Texture);
    }
    if (const FaceMakeupEntity* applied = m_currentMakeup.Find(type)) {
      // Using the makeup again with an equal handle must not release it, because the entry stored
      // next holds that same load.
      if (!(applied->handle == handle)) DataAssets::Release(applied->handle);
    }
    // From here on the layer owns the handle. The flag tells the code below not to release it,
    // whatever fails afterwards.
    m_currentMakeup.Set(type, {address, makeup, handle});
    stored = true;
    if (IsLocalUser() && !isDefaultItem && user) {
      Norbrix::FaceMakeupInfo info;
      // The asset's name is recorded, not the address it was used by: "lip_key", which loads the
      // asset "lip_a", is stored as "lip_a".
      info.set_key(makeup->name);
      info.set_type(static_cast<Norbrix::FaceMakeupType>(type));
      // A use without an expiry (-1) keeps the one the user's entry already holds for this makeup;
      // an expiry that is given replaces it.
      info.set_expiredtime(detail::RecordedExpiry(*user, expiredTimeStamp, makeup->name, address));
      (*user->mutable_facemakup())[static_cast<int32_t>(type)] = std::move(info);
    }
  } catch (const std::exception& e) {
    // A step that fails once the makeup is in its layer ends the makeup here, quietly: the
    // makeup is applied.
    if (!stored) notStored = e.what();
  } catch (...) {
    if (!stored) notStored = "an unknown error";
  }
  if (!stored) {
    // The layer keeps what it showed; the makeup gives its load back, and the use tells so.
    try {
      DataAssets::Release(handle);
    } catch (...) {
    }
    engine::Log::Error("MakeupFace " + address + " failed: " + notStored);
    co_return false;
  }
  co_return true;
}

void LuAvatarImplementation::StripFaceMakeup(FaceMakeup::FaceMakeupType type) { (void)StripFaceMakeupAsync(type); }

engine::Task<> LuAvatarImplementation::StripFaceMakeupAsync(FaceMakeup::FaceMakeupType type) {
  auto self = shared_from_this();
  // The user's data and the show number are taken before the wait below, since both may have
  // changed by the time the defaults are loaded.
  const detail::UserDataRef user = NativeBridge::UserCustomizationData();
  const uint64_t show = show_;
  if (!m_currentMakeup.Contains(type)) co_return;
  const DefaultAvatarConfig::AvatarConfig* defaults = co_await LoadAvatarDefaults();
  if (show != show_) co_return;  // another show dresses the layer now
  // A layer with a default makeup goes back to it through UseItem; one without is emptied by
  // RemoveMakeup.
  if (const std::string* key = defaults ? defaults->DefaultFaceMakeups.Find(type) : nullptr) {
    co_await UseItem(*key, true, detail::kNoExpiry, true, user);
    co_return;
  }
  RemoveMakeup(type, user.get());
}

void LuAvatarImplementation::RemoveMakeup(FaceMakeup::FaceMakeupType type, Norbrix::AvatarCustomizationData* user) {
  if (FaceMakeupEntity* entry = m_currentMakeup.Find(type)) {
    // Copied first, because entry points into the map and is no longer valid after Remove.
    auto handle = entry->handle;
    m_currentMakeup.Remove(type);
    // A failing release is swallowed so that the face is still marked for compositing and the
    // user's entry still erased.
    try {
      DataAssets::Release(handle);
    } catch (...) {
    }
  }
  facemakeupDirtyFlag = true;
  if (IsLocalUser() && user) user->mutable_facemakup()->erase(static_cast<int32_t>(type));
}

// ---- colours -----------------------------------------------------------------------------------

void LuAvatarImplementation::SetSkinColor(const glm::vec4& color) {
  engine::Log::Info("SetSkinColor " + ColorText(color));
  if (!host || !currentAvatarCustomizationData) throw NullReference("SetSkinColor: no customisation data is shown");
  // Packed as alpha, red, green, blue, with fractions cut off: (0.5, 1, 0, 1) becomes 0xFF7FFF00,
  // as 0.5 * 255 = 127.5 gives 0x7F.
  const uint32_t value = Utils::ColorToUint(color);
  currentAvatarCustomizationData->set_skincolor(value);
  if (IsLocalUser()) {
    if (auto* user = UserData()) user->set_skincolor(value);
  }
  facemakeupDirtyFlag = true;
  // Must follow set_skincolor, because UpdateBodyMask reads the body's colour from the shown data
  // and not from the argument.
  UpdateBodyMask();
  // With a compositing material the new skin reaches the head through the next ComposeFaceTexture.
  // Without one nothing is composited, so the head's material is tinted directly.
  if (!host->FaceMakeupMaterial && host->headRenderer) {
    host->headRenderer->MaterialAt(static_cast<size_t>(host->FaceMaterialIndex)).SetColor("BaseColor", color);
  }
}

// Unlike skin and hair, the eye colour can be set with no data shown: the eye materials and the
// local user's data still take it.
void LuAvatarImplementation::SetEyeColor(const glm::vec4& color) {
  if (!host) throw NullReference("SetEyeColor: the avatar is gone");
  const uint32_t value = Utils::ColorToUint(color);
  if (IsLocalUser()) {
    if (auto* user = UserData()) user->set_eyecolor(value);
  }
  for (engine::GameObject* eye : {host->leftEye.get(), host->rightEye.get()}) {
    if (!eye) continue;
    auto* mesh = eye->GetComponent<engine::Renderable>();
    if (mesh && mesh->materialCount() > 0) mesh->MaterialAt(0).SetColor("_Color", color);
  }
  if (currentAvatarCustomizationData) currentAvatarCustomizationData->set_eyecolor(value);
}

void LuAvatarImplementation::SetHairColor(const glm::vec4& color) {
  // Checked before any write, so a refused call leaves the user's data unchanged too.
  if (!host || !currentAvatarCustomizationData) throw NullReference("SetHairColor: no customisation data is shown");
  const uint32_t value = Utils::ColorToUint(color);
  currentAvatarCustomizationData->set_haircolor(value);
  if (IsLocalUser()) {
    if (auto* user = UserData()) user->set_haircolor(value);
  }
  // With no hair worn, the colour goes into the data alone.
  if (const WearableEntity* hair = m_currentWearings.Find(WearableItemType::Hair)) {
    detail::ColourHair(hair->wearableItem.get(), color);
  }
}

void LuAvatarImplementation::SetSkinColor(uint32_t color) { SetSkinColor(Utils::ParseColor(color)); }
void LuAvatarImplementation::SetEyeColor(uint32_t color) { SetEyeColor(Utils::ParseColor(color)); }
void LuAvatarImplementation::SetHairColor(uint32_t color) { SetHairColor(Utils::ParseColor(color)); }

void LuAvatarImplementation::SetFaceMakeupColor(const std::string& json) {
  auto content = Norbrix::ParseJson<Norbrix::FaceMakeupColor>(json);
  // Type and colour are both read before anything is written. An unknown type returns quietly
  // without looking at the colour, while malformed JSON or a bad colour throws; in each case the
  // data and the dirty flag stay as they were.
  std::optional<int> type = MakeupColorType(content.type());
  if (!type) return;
  const uint32_t value = LuAvatar::ParseHexColor(content.color());
  facemakeupDirtyFlag = true;
  if (currentAvatarCustomizationData) (*currentAvatarCustomizationData->mutable_customfacemakeupcolors())[*type] = value;
  if (IsLocalUser()) {
    if (auto* user = UserData()) (*user->mutable_customfacemakeupcolors())[*type] = value;
  }
}

// ---- body mask ---------------------------------------------------------------------------------

void LuAvatarImplementation::UpdateBodyMask() {
  try {
    if (!host || !currentAvatarCustomizationData) throw NullReference("no customisation data is shown");
    engine::SkinnedModel* body = host->bodyRenderer.get();
    if (!body || !bodyMaterial || !invisibleMaterial) throw NullReference("no body mesh");
    auto mask = static_cast<uint32_t>(BodyMask::All);
    // Starts from all parts visible, and each worn item clears the bits it covers. A top with mask
    // 8 and a bottom with mask 256 clear bits 3 and 8, so those two parts turn invisible. Starting
    // afresh each time is what brings a part back once its item is stripped.
    for (const auto& [type, worn] : m_currentWearings) {
      if (worn.config) mask &= ~static_cast<uint32_t>(worn.config->BodyOcclusionMask);
    }
    CurrentBodyMask = static_cast<BodyMask>(mask);
    const uint32_t skin = currentAvatarCustomizationData->skincolor();
    engine::Log::Info(host->objectName() + " UpdateBodyMask skinColor = " + std::to_string(skin));
    bodyMaterial->SetColor("BaseColor", Utils::ParseColor(skin));
    for (int part = 0; part < kBodyParts; ++part) {
      // A short list throws partway: the entries of bodyMaterials set so far keep their new
      // values, but the mesh is not given the list, since SetMaterials comes after the loop.
      if (static_cast<size_t>(part) >= host->BodyMaskIndices.size()) {
        throw std::out_of_range("BodyMaskIndices holds " + std::to_string(host->BodyMaskIndices.size()) +
                                " entries, not " + std::to_string(kBodyParts));
      }
      const int slot = host->BodyMaskIndices[static_cast<size_t>(part)];
      // An index of -1 marks a part without a material slot; it is passed over, as is one beyond
      // the list.
      if (slot < 0 || static_cast<size_t>(slot) >= bodyMaterials.size()) continue;
      bodyMaterials[static_cast<size_t>(slot)] = (mask >> part) & 1u ? bodyMaterial : invisibleMaterial;
    }
    body->DestroyMaterialInstances();
    body->SetMaterials(bodyMaterials);
  } catch (const NullReference&) {
    engine::Log::Info("[avatar] UpdateBodyMask null ");
  } catch (const std::exception& e) {
    engine::Log::Exception(e);
  }
}

// ---- presets -----------------------------------------------------------------------------------

bool LuAvatarImplementation::UseFacePreset(std::shared_ptr<const AvatarDataAsset> asset, DataAssetHandle<> handle,
                                           detail::UserDataRef user) {
  // Set once the preset has begun to change the avatar or the user's data: what fails after
  // that ends the preset where it is, applied.
  bool applying = false;
  try {
    // An asset of another kind casts to null and is refused together with a missing avatar.
    auto preset = std::dynamic_pointer_cast<const FacePresetConfig>(asset);
    if (!host || !preset) throw NullReference("no avatar or no face preset");
    // Parsed while applying is still false, so bytes that are no customisation change nothing and
    // the use returns false. Each use parses a message of its own, which may then become the shown
    // or the user's data without tying it to the asset.
    auto p = std::make_shared<Norbrix::AvatarCustomizationData>(
        Norbrix::Parse<Norbrix::AvatarCustomizationData>(preset->CustomizationData));
    switch (preset->Type) {
      case PresetType::All:
        applying = true;
        // A preset whose use began for data that has been replaced since replaces nothing.
        if (IsLocalUser() && NativeBridge::UserCustomizationData() == user) NativeBridge::UserCustomizationData() = p;
        (void)SetAvatarCustomizationData(p, true);
        break;
      // Replaces the face values, makeups and three colours of the user's data. Hair is replaced
      // only if the preset has one; other wearables, such as a top, stay. The result is then shown
      // on this avatar, even if it is not the local user's.
      case PresetType::DNA: {
        if (!user) throw NullReference("no user data");
        applying = true;
        *user->mutable_facecustomization() = p->facecustomization();
        *user->mutable_facemakup() = p->facemakup();
        user->set_eyecolor(p->eyecolor());
        user->set_skincolor(p->skincolor());
        user->set_haircolor(p->haircolor());
        if (const auto* hair = Norbrix::Find(p->wearableitems(), static_cast<int32_t>(WearableItemType::Hair))) {
          (*user->mutable_wearableitems())[static_cast<int32_t>(WearableItemType::Hair)] = *hair;
        }
        (void)SetAvatarCustomizationData(user, true);
        break;
      }
      default: {
        engine::SkinnedModel* head = host->headRenderer.get();
        if (!head) throw NullReference("no head mesh");
        // Fetched before applying is set, so that a type without a list fails with the head and
        // the data untouched.
        const std::vector<int>& numbers = FacePresetBSMap(preset->Type);
        applying = true;
        // Null for an avatar that is not the local user's: its head changes shape, but no data is
        // written.
        Norbrix::AvatarCustomizationData* written = IsLocalUser() ? user.get() : nullptr;
        for (int n : numbers) {
          const float* value = Norbrix::At(p->facecustomization(), n);
          // The face values map to a run of blend shapes: with a start index of 57, value 39
          // drives shape 96. A shape the head lacks is skipped, yet the value is still recorded in
          // the user's data below.
          const int shape = host->CustomizeBlendShapeStartIndex + n;
          if (shape >= 0 && static_cast<size_t>(shape) < head->blendShapeCount()) {
            if (value) {
              head->SetBlendShapeWeight(static_cast<size_t>(shape), *value);
            } else {
              engine::Log::Error("The face preset " + preset->name + " holds no value " + std::to_string(n));
            }
          }
          // The list grows with zeros until it reaches n: one of 10 values gets 11 more before
          // number 20 is written. It grows even when the preset lacks the value, which then leaves
          // the existing entry or the 0.
          if (written) {
            while (written->facecustomization_size() < n + 1) written->add_facecustomization(0);
            if (value) written->set_facecustomization(n, *value);
          }
        }
        AdjustAvatar();
        break;
      }
    }
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("UseFacePreset: ") + e.what());
  }
  // Released whether or not the preset was applied, since its bytes have been parsed by now and
  // the asset is not needed again. A failing release does not alter the result.
  try {
    DataAssets::Release(handle);
  } catch (...) {
  }
  // True as soon as changes had begun, even if a later step threw and was logged above.
  return applying;
}

}  // namespace Lumo
