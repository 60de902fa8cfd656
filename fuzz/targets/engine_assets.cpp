// Asset files as a content bundle delivers them: read by key through the asset kind that a
// template field or a load names, then put to use as the engine's components use them (a
// mesh on a model skinned to a bone for each of its bind matrices, every blend shape weighed
// in, and baked; a material on a model's slot; a sprite on a sprite renderer; a clip played, a
// state graph run, a skeleton's animations played, a sprite sheet's sprites read) for a few
// frames.
//
// Input: one kind byte (mod 8: mesh, material, sprite, sprite sheet, clip, skeleton, state
// graph, texture), then the file. Other keys that the file names are served a 4 x 4 PNG when
// they end in ".png", and the same file otherwise (a graph that names itself as its clip).
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationMachine.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/StateGraph.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/MeshModel.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "fuzz/Engine.h"
#include "fuzz/FuzzInput.h"

namespace {

constexpr const char* kKey = "fuzz/asset";

class FileSource : public engine::AssetSource {
 public:
  explicit FileSource(engine::Bytes file) : file_(std::move(file)) {}
  engine::Bytes Read(const std::string& key) override {
    if (!key.ends_with(".png")) return file_;
    static const engine::Bytes picture = engine::Texture2D(4, 4).EncodeToPNG();
    return picture;
  }

 private:
  engine::Bytes file_;
};

template <class T>
std::shared_ptr<T> Load() {
  try {
    return engine::Assets::Load<T>(kKey);
  } catch (const std::exception&) {
    return nullptr;  // refused, with the reason (the content system logs it)
  }
}

void Use(int kind) {
  engine::GameObject* go = engine::GameObject::Create("Fuzz");
  switch (kind) {
    case 0:
      if (auto mesh = Load<const engine::MeshData>()) {
        go->AddComponent<engine::MeshModel>()->mesh = mesh;
        auto* model = go->AddComponent<engine::SkinnedModel>();
        model->SetMesh(mesh);
        for (size_t b = 0; b < mesh->boneCount(); ++b) {
          engine::GameObject* bone = engine::GameObject::Create("Bone");
          bone->transform().SetParent(&go->transform(), false);
          bone->transform().SetLocalPosition(glm::vec3(static_cast<float>(b % 3), 0.5f, 0));
          model->bones.emplace_back(bone);
        }
        for (size_t k = 0; k < model->blendShapeCount(); ++k) model->SetBlendShapeWeight(k, 50);
        std::vector<glm::vec3> baked;
        model->Bake(baked);
      }
      break;
    case 1:
      if (auto material = Load<engine::Material>()) go->AddComponent<engine::MeshModel>()->SetSharedMaterials({material});
      break;
    case 2:
      if (auto sprite = Load<const engine::Sprite>()) go->AddComponent<engine::SpriteRenderer>()->sprite = sprite;
      break;
    case 3:
      if (auto sheet = Load<const engine::SpriteSheet>()) {
        for (const auto& sprite : *sheet) (void)sprite->uvMax();
      }
      break;
    case 4:
      if (auto clip = Load<const engine::Clip>()) {
        auto* player = go->AddComponent<engine::ClipPlayer>();
        player->clip = clip;
        player->Play();
      }
      break;
    case 5:
      if (auto data = Load<const engine::SkeletonData>()) {
        auto* view = go->AddComponent<engine::SkeletonView>();
        view->skeletonData = data;
        view->Initialize(true);
        if (!data->animations().empty()) view->SetAnimation(0, data->animations().front()->name(), true);
      }
      break;
    case 6:
      if (auto graph = Load<const engine::StateGraph>()) {
        go->AddComponent<engine::AnimationMachine>()->SetGraph(graph);
      }
      break;
    default:
      Load<const engine::Texture>();
      break;
  }
  engine::test::RunFrames(3);
  engine::World::DestroyImmediate(go);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::StartEngine();
  fuzz::Reader in(data, size);
  const int kind = in.Byte() % 8;
  const std::string_view file = in.Rest();
  // A fresh source empties the table of shared assets, so every input is read anew.
  engine::Assets::SetSource(std::make_shared<FileSource>(engine::Bytes(file.begin(), file.end())));
  Use(kind);
  engine::Assets::SetSource(nullptr);
  return 0;
}
