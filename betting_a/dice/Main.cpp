#include "betting_a/dice/Main.h"

#include "betting_a/dice/DiceGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::dice {

betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& DiceAudioModel::game() { return GetGame(); }

namespace {
using Model = DiceAudioModel;
auto PathField(std::string Model::*member) {
  return std::make_pair(
      std::function<void(Model&, const nlohmann::json&)>([member](Model& m, const nlohmann::json& j) {
        m.*member = j.get<std::string>();
      }),
      std::function<nlohmann::json(const Model&)>([member](const Model& m) { return nlohmann::json(m.*member); }));
}
}  // namespace

}  // namespace qel::dice

TREVIK_REGISTER_COMPONENT(qel::dice::Main, "qel.dice.Main");
TREVIK_REGISTER_COMPONENT(qel::dice::DiceAudioModel, "qel.dice.DiceAudioModel",
                          .Field("home", qel::dice::PathField(&qel::dice::Model::homePath).first,
                                 qel::dice::PathField(&qel::dice::Model::homePath).second)
                          .Field("bet", qel::dice::PathField(&qel::dice::Model::betPath).first,
                                 qel::dice::PathField(&qel::dice::Model::betPath).second)
                          .Field("win", qel::dice::PathField(&qel::dice::Model::winPath).first,
                                 qel::dice::PathField(&qel::dice::Model::winPath).second)
                          .Field("shaizi", qel::dice::PathField(&qel::dice::Model::ownPath).first,
                                 qel::dice::PathField(&qel::dice::Model::ownPath).second));
