#pragma once
// A special skill's data asset: which skill row it belongs to (CfgId), its effects (entry 0
// the burst, entry 1 the lasting effect) and its sound. Assets are documents
//
//   { "kind": "XGame.TeJi1", "CfgId": 1, "Effects": ["TeJi1_Burst", "TeJi1_Aura"], "Audio": "TeJi1" }
//
// whose kind names what the skill shows: TeJi1 (bless) marks the captain and every chick,
// TeJi2 (curse) shakes the camera and marks the enemies for a while. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace XGame {

class TeJi {
 public:
  virtual ~TeJi() = default;

  std::int32_t CfgId = 0;
  std::vector<std::string> Effects;
  std::string Audio;

  // The effects of the skill's start, as a routine the manager runs.
  virtual engine::Routine PlayAddEffects() = 0;
  // Destroys the effects the skill placed.
  virtual void RemoveEffects() = 0;
  // The lasting effect on a chick's object that joins the squad.
  virtual void AddNewChickEffects(engine::GameObject* chick) = 0;

  // The asset of a document; null (one error line naming `name`) for an unknown kind or a
  // member of the wrong type.
  static std::shared_ptr<TeJi> FromDocument(const nlohmann::json& document, std::string_view name);

 protected:
  // Effect `index` of the list, or empty (logged once per asset) when the list is shorter.
  std::string_view EffectName(std::size_t index);
  // An instance of the effect at `at`; null when it has no name or no template.
  engine::GameObject* PlaceEffect(std::size_t index, const glm::vec3& at);
  // The same, following `bearer` and kept in `placed`.
  engine::GameObject* FollowEffect(std::size_t index, engine::GameObject& bearer,
                                   std::vector<engine::Ref<engine::GameObject>>& placed);
  void PlaySound() const;
  static void DestroyAll(std::vector<engine::Ref<engine::GameObject>>& placed);

 private:
  bool shortLogged = false;
};

// Bless: the burst at the captain, then the lasting effect on the captain and every chick.
class TeJi1 : public TeJi {
 public:
  std::vector<engine::Ref<engine::GameObject>> addedFxs;
  engine::Routine PlayAddEffects() override;
  void RemoveEffects() override { DestroyAll(addedFxs); }
  void AddNewChickEffects(engine::GameObject* chick) override;
};

// Curse: the burst at the captain and a camera shake, then a mark on every enemy that is
// neither a boss nor a mini boss, for `art_value`[0] seconds of skill row 2.
class TeJi2 : public TeJi {
 public:
  std::vector<engine::Ref<engine::GameObject>> addedFxs;
  engine::Routine PlayAddEffects() override;
  void RemoveEffects() override { DestroyAll(addedFxs); }
  void AddNewChickEffects(engine::GameObject*) override {}
};

}  // namespace XGame
