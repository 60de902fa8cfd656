#include "avatar/component/LuAvatarImplementation.h"

#include <exception>
#include <stdexcept>

#include "avatar/wardrobe/Utils.h"
#include "avatar/wardrobe/WearableItem.h"
#include "engine/content/ContentSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "host/LuAvatarBridgeDelegate.h"
#include "host/NativeBridge.h"

namespace Lumo {
namespace {

using MakeupType = FaceMakeup::FaceMakeupType;

// Where each makeup layer lies in the face texture, in fractions of it.
struct LayerPlacement {
  MakeupType type;
  glm::vec2 scale;
  glm::vec2 offset;
};
constexpr LayerPlacement kLayerPlacements[] = {
    {MakeupType::Beard, {1, 1}, {0, 0}},
    {MakeupType::Eyebrow, {0.5859375f, 0.5859375f}, {0.20703125f, 0.4140625f}},
    {MakeupType::Eyelash, {0.537109375f, 0.29296875f}, {0.462890625f, 0}},
    {MakeupType::Eyeliner, {0.5859375f, 0.5859375f}, {0.20703125f, 0.4140625f}},
    {MakeupType::Eyeshadow, {0.5859375f, 0.5859375f}, {0.20703125f, 0.4140625f}},
    {MakeupType::Liploss, {0.25f, 0.25f}, {0.375f, 0.341796875f}},
    {MakeupType::Cheek, {1, 1}, {0, 0}},
};

// The head's live rotation is kept within these degrees of its start pose.
constexpr glm::vec3 kHeadRotationClamp{100.0f, 70.0f, 110.0f};

// A reference the wake cannot do without; std::runtime_error naming it when it is empty.
template <class T>
T& Required(const engine::Ref<T>& ref, const char* field) {
  if (!ref) throw std::runtime_error(std::string("LuAvatar.") + field + " is not set");
  return *ref;
}
template <class T>
T& Required(const std::shared_ptr<T>& ptr, const char* field) {
  if (!ptr) throw std::runtime_error(std::string("LuAvatar.") + field + " is not set");
  return *ptr;
}

}  // namespace

LuAvatarImplementation::LuAvatarImplementation(LuAvatar* shell) : host(shell) {}

LuAvatarImplementation::~LuAvatarImplementation() = default;

// ---- life cycle ----------------------------------------------------------------------------

void LuAvatarImplementation::Wake() {
  try {
    WakeSteps();
  } catch (const std::exception& e) {
    engine::Log::Error("LuAvatarImplementation.AwakeException");
    engine::Log::Exception(e);
  }
}

void LuAvatarImplementation::WakeSteps() {
  LuAvatar& shell = Required(host, "host");

  // 1. The avatar's state machine, with a clip override set installed over its graph.
  auto* machine = shell.gameObject() ? shell.gameObject()->GetComponent<engine::AnimationMachine>() : nullptr;
  shell.animator = engine::Ref<engine::AnimationMachine>(machine);
  if (!machine) throw std::runtime_error("the avatar '" + shell.objectName() + "' has no animation machine");
  machine->SetOverrides(machine->overrides());
  animatorOverrideController = InstalledClipOverrides(machine);

  // 2. The face texture.
  engine::RenderTextureDescriptor face(kFaceTextureSize, kFaceTextureSize, engine::RenderTextureFormat::ARGB32, 0);
  face.useMipMap = false;
  face.useDynamicScale = false;
  face.sRGB = true;
  face.msaaSamples = 1;
  m_faceRenderTexture = std::make_unique<engine::RenderTexture>(face);
  m_faceRT = engine::RenderTargetIdentifier(m_faceRenderTexture.get());

  // 3. Face compositing, at the start of every frame's rendering.
  if (shell.FaceMakeupMaterial) {
    std::weak_ptr<LuAvatarImplementation> weak = weak_from_this();
    faceCompositing_ = engine::RenderPipeline::beginFrameRendering().Connect(
        [weak](engine::ScriptableRenderContext& context, const std::vector<engine::Camera*>& cameras) {
          if (auto self = weak.lock()) self->ComposeFaceTexture(context, cameras);
        });
  }

  // 4. New customisation data shows again.
  {
    std::weak_ptr<LuAvatarImplementation> weak = weak_from_this();
    customizationUpdate_ = NativeBridge::OnCustomizationDataUpdate().Connect([weak] {
      if (auto self = weak.lock()) self->OnCustomizationDataUpdate();
    });
  }

  // 5. The makeup layers' and the bare face's property blocks.
  for (const LayerPlacement& layer : kLayerPlacements) {
    m_faceMakeupMaterialProperties[layer.type] = FaceMakeupProperty(layer.scale, layer.offset);
  }
  baseMapMaterialProperty = FaceMakeupProperty({1, 1}, {0, 0});

  // 6. The body's materials.
  engine::SkinnedModel& body = Required(shell.bodyRenderer, "bodyRenderer");
  bodyMaterials.assign(body.materialCount(), nullptr);
  bodyMaterial = std::make_shared<engine::Material>(Required(shell.BodyMaterial, "BodyMaterial"));
  invisibleMaterial = std::make_shared<engine::Material>(Required(shell.InvisibleMaterial, "InvisibleMaterial"));

  // 7, 8. The rest poses of the eyes and the head.
  if (shell.leftEye) eyeStartRotation = shell.leftEye->transform().localRotation();
  engine::GameObject& head = Required(shell.BoneHead, "BoneHead");
  headStartRotation = head.transform().localRotation();
  headStartRotationEular = engine::EulerFromQuaternion(headStartRotation);
  for (int axis = 0; axis < 3; ++axis) {
    if (headStartRotationEular[axis] > 180.0f) headStartRotationEular[axis] -= 360.0f;
  }
  headStartRotationClamp = kHeadRotationClamp;

  // 9. The eye shapes' head blend-shape indexes.
  const int start = shell.CustomizeBlendShapeStartIndex;
  eyeShrinkIndex = shell.eyeShrinkIndex + start;
  eyeWideIndex = shell.eyeWideIndex + start;
  eyeUpIndex = shell.eyeUpIndex + start;
  eyeDownIndex = shell.eyeDownIndex + start;
  eyeInIndex = shell.eyeInIndex + start;
  eyeOutIndex = shell.eyeOutIndex + start;
  eyeForawardIndex = shell.eyeForawardIndex + start;
  eyeBackwardIndex = shell.eyeBackwardIndex + start;

  // 10. The eyes' rest places.
  if (shell.leftEye) {
    LeftEyeStartPosition = shell.leftEye->transform().localPosition();
    RightEyeStartPosition = Required(shell.rightEye, "rightEye").transform().localPosition();
  }

  // 11. The head's scale.
  head.transform().SetLocalScale(glm::vec3(shell.HeadScale));

  // 12. The body's spring-bone colliders, inactive ones included.
  engine::GameObject& boneRoot = Required(shell.BoneRoot, "BoneRoot");
  for (auto* collider : boneRoot.GetComponentsInChildren<engine::SpringBoneCollider>(true)) {
    shell.Colliders.emplace_back(collider);
  }

  // 13. The head and the face oval follow the skeleton under BoneRoot, on screen or not.
  for (engine::SkinnedModel* mesh : {shell.headRenderer.get(), shell.ovalRenderer.get()}) {
    if (!mesh) continue;
    Utils::ShareSkeletonInstanceWith(mesh, &boneRoot);
    mesh->updateWhenOffscreen = true;
  }

  // 14. What the adjustments start from each time: the collider's width and the skeleton
  // root's place.
  boxCollider_ = shell.gameObject()->GetComponent<engine::BoxCollider>();
  if (engine::BoxCollider* box = boxCollider_.get()) boxColliderWidth_ = box->size().x;
  rootBase_ = boneRoot.transform().localPosition();
}

engine::Routine LuAvatarImplementation::Begin() {
  // Keeps this implementation alive while the routine waits.
  auto self = shared_from_this();
  if (!currentAvatarCustomizationData) co_await ApplyCustomizationData();
  LuAvatarBridgeDelegate::OnAvatarLoaded(true, GetHostIndex());
  defaultAvatarConfig = co_await DefaultAvatarConfig::GetInstanceAsync();
}

void LuAvatarImplementation::Destroy() {
  faceCompositing_.Disconnect();
  if (m_faceRenderTexture) {
    m_faceRenderTexture->Release();
    m_faceRenderTexture.reset();
    m_faceRT = engine::RenderTargetIdentifier();
  }
  customizationUpdate_.Disconnect();
  for (auto& [type, worn] : m_currentWearings) {
    try {
      DataAssets::Release(worn.handle);
    } catch (...) {
      // A load that cannot be released is no reason to keep the item.
    }
    if (worn.wearableItem) engine::World::Destroy(worn.wearableItem->gameObject());
  }
  for (auto& [type, makeup] : m_currentMakeup) {
    try {
      DataAssets::Release(makeup.handle);
    } catch (...) {
    }
  }
  // Given back once: a strip or wear still running finds the slots empty.
  m_currentWearings.Clear();
  m_currentMakeup.Clear();
  if (host && host->Handle.IsValid()) engine::ContentSystem::Release(host->Handle);
}

int LuAvatarImplementation::GetHostIndex() const {
  if (!host) return 0;
  switch (host->customizationSource) {
    case CustomizationSource::Host1:
      return 1;
    case CustomizationSource::Host2:
      return 2;
    case CustomizationSource::Host3:
      return 3;
    default:
      return 0;
  }
}

engine::PropertySet LuAvatarImplementation::FaceMakeupProperty(const glm::vec2& scale, const glm::vec2& offset) {
  engine::PropertySet block;
  block.SetVector("scale", glm::vec4(scale, 0, 0));
  block.SetVector("offset", glm::vec4(offset, 0, 0));
  return block;
}

}  // namespace Lumo
