/*
 * Puts a reward's picture and background on the 3D card by swapping textures in two of its mesh's
 * material slots. Awake finds the mesh and keeps it only if it has enough materials; Init then
 * picks both sprites by the reward's kind and writes them through Slot, which yields nothing when
 * Awake kept no mesh. Awake therefore has to run before Init, or Init changes nothing.
 */
#include "shooter/ui/progression/pack/CardUIMgr.h"

#include <string>

#include "engine/anim/AnimationMachine.h"
#include "engine/core/BuiltinResources.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"
#include "engine/text/Format.h"
#include "shooter/config/config.pb.h"
#include "shooter/core/data/GameData.h"
#include "shooter/ui/battle/BattleRows.h"

namespace XGame {
namespace {

constexpr const char* kName = "CardUIMgr";

// The built-in picture at the path as a sprite over all of it; none (logged) without one.
std::shared_ptr<const engine::Sprite> Sprite(const std::string& path) {
  const auto texture = engine::BuiltinResources::GetTexture(path);
  if (!texture) {
    engine::Log::Warning(std::string(kName) + ": no sprite " + path + "; the card keeps its picture");
    return nullptr;
  }
  return engine::Sprite::Whole(path, texture);
}

}  // namespace

void CardUIMgr::Awake() {
  engine::Transform* card = transform().Find(kCardChild);
  auto* mesh = card ? card->gameObject()->GetComponent<engine::Renderable>() : nullptr;
  // The icon slot is the higher of the two, so this one comparison covers the background slot too.
  if (!mesh || mesh->materialCount() <= kIconSlot) {
    engine::Log::Warning(std::string(kName) + ": " + gameObject()->name() + " has no child \"" + kCardChild +
                         "\" with a mesh of three materials; the card shows no reward");
    return;
  }
  mMesh = mesh;
  // The renderer's own copies, so that the pictures change this card alone.
  mesh->MaterialAt(kIconSlot);
  mesh->MaterialAt(kBgSlot);
}

engine::Material* CardUIMgr::Slot(std::size_t slot) const {
  engine::Renderable* mesh = mMesh.get();
  return mesh && slot < mesh->materialCount() ? &mesh->MaterialAt(slot) : nullptr;
}

engine::Material* CardUIMgr::Icon() const { return Slot(kIconSlot); }
engine::Material* CardUIMgr::Bg() const { return Slot(kBgSlot); }

// Looked up anew at each call and independent of mMesh, so the animation machine is found even
// when Awake turned the mesh down.
engine::AnimationMachine* CardUIMgr::Animator() const {
  engine::Transform* card = transform().Find(kCardChild);
  return card ? card->gameObject()->GetComponent<engine::AnimationMachine>() : nullptr;
}

void CardUIMgr::Init(std::int32_t id, std::int32_t type, std::int32_t q) {
  std::shared_ptr<const engine::Sprite> picture;
  std::int32_t bg = 1;
  if (type == 2) {
    picture = GetEquipmentSpr(id);
    // Qualities pair up from 2 on: 1 gives background 1, 2 and 3 give 2, 5 gives 3.
    bg = EquipmentBg(q);
  } else if (type == 1) {
    // A missing row is the store's logged miss.
    if (const auto row = RowById<Config::skin>(id)) picture = GetSkinSpr(row->chicken_id(), row->skin_index() + 1);
  } else {
    picture = GetChickenSpr(id);
    const auto& members = GameData::AllMember();
    if (const auto it = members.find(id); it != members.end()) bg = it->second.Quality;
  }
  if (picture) {
    if (engine::Material* icon = Icon()) icon->SetMainTexture(picture->texture());
  }
  if (const auto background = GetBgSpr(bg)) {
    if (engine::Material* material = Bg()) material->SetMainTexture(background->texture());
  }
}

std::shared_ptr<const engine::Sprite> CardUIMgr::GetChickenSpr(std::int32_t id) {
  return Sprite(engine::text::Format("3DModels/card_res/chicken{0}_1", id));
}

// Skin pictures are numbered one above the row's skin index, which Init adds before the call:
// chick 3 with skin index 1 is "chicken3_2", while number 1 is the plain chick's picture.
std::shared_ptr<const engine::Sprite> CardUIMgr::GetSkinSpr(std::int32_t chikenId, std::int32_t skinIndex) {
  return Sprite(engine::text::Format("3DModels/card_res/chicken{0}_{1}", chikenId, skinIndex));
}

std::shared_ptr<const engine::Sprite> CardUIMgr::GetEquipmentSpr(std::int32_t id) {
  return Sprite(engine::text::Format("3DModels/card_res/equipment{0}", id));
}

std::shared_ptr<const engine::Sprite> CardUIMgr::GetBgSpr(std::int32_t q) {
  return Sprite(engine::text::Format("3DModels/card_res/card_bg{0}", q));
}

}  // namespace XGame

// The registered name is a string of its own: renaming the class does not change it, and whatever
// finds the component by that name depends on it.
TREVIK_REGISTER_COMPONENT(XGame::CardUIMgr, "XGame.CardUIMgr");
