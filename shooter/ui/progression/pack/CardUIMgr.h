#pragma once
// The 3D card of the pack-opening window: the component on the root of the built-in card
// model "3DModels/Card", which puts a reward's picture and card background on the card. The
// model's child "card" carries the card's animation machine and a mesh of three materials;
// slot 2 shows the picture (Icon), slot 1 the background (Bg). The pictures are built-in
// sprites:
//   "3DModels/card_res/chicken{id}_1"                 a chick
//   "3DModels/card_res/chicken{chick}_{skin + 1}"     a skin, from its `skin` row
//   "3DModels/card_res/equipment{id}"                 a piece of equipment
//   "3DModels/card_res/card_bg{n}"                    background n
//
//   model->GetComponent<XGame::CardUIMgr>()->Init(3, 0, 0);   // chick 3, its roster quality's background
//
// The background of a piece of equipment of quality q is q below 2, else q / 2 + 1; of a skin
// 1; of a chick the quality it has in the player's roster (1 when the roster lacks it). A
// sprite that is not there is logged and leaves its material's texture as it was; a skin
// without its `skin` row keeps the picture as it was. A model without the child or its three
// materials is logged once and shows nothing. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/Object.h"
#include "shooter/core/base/GameBehaviour.h"

namespace engine {
class AnimationMachine;
class Material;
class Renderable;
class Sprite;
}  // namespace engine

namespace XGame {

class CardUIMgr : public GameBehaviour {
 public:
  static constexpr const char* kCardChild = "card";
  static constexpr std::size_t kIconSlot = 2;
  static constexpr std::size_t kBgSlot = 1;

  // Takes the card mesh's materials (the renderer's own copies).
  void Awake() override;

  // The picture's and the background's material; none without the card mesh.
  engine::Material* Icon() const;
  engine::Material* Bg() const;
  // The animation machine of the child "card"; none without it.
  engine::AnimationMachine* Animator() const;

  // The reward `id` of kind `type` (0 chick, 1 skin, 2 equipment; another kind is drawn as a
  // chick) and, for equipment, quality `q`.
  void Init(std::int32_t id, std::int32_t type, std::int32_t q);

  // The sprites by their names' arguments; none (logged) when there is no such picture.
  static std::shared_ptr<const engine::Sprite> GetChickenSpr(std::int32_t id);
  static std::shared_ptr<const engine::Sprite> GetSkinSpr(std::int32_t chikenId, std::int32_t skinIndex);
  static std::shared_ptr<const engine::Sprite> GetEquipmentSpr(std::int32_t id);
  static std::shared_ptr<const engine::Sprite> GetBgSpr(std::int32_t q);
  // The background of an equipment quality.
  static std::int32_t EquipmentBg(std::int32_t q) { return q < 2 ? q : q / 2 + 1; }

 private:
  engine::Material* Slot(std::size_t slot) const;

  engine::Ref<engine::Renderable> mMesh;
};

}  // namespace XGame
