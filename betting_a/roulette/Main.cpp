#include "betting_a/roulette/Main.h"

#include "betting_a/roulette/RouletteGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::roulette {

betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& RouletteAudioModel::game() { return GetGame(); }

namespace {
using Model = RouletteAudioModel;
auto PathField(std::string Model::*member) {
  return std::make_pair(
      std::function<void(Model&, const nlohmann::json&)>([member](Model& m, const nlohmann::json& j) {
        m.*member = j.get<std::string>();
      }),
      std::function<nlohmann::json(const Model&)>([member](const Model& m) { return nlohmann::json(m.*member); }));
}
}  // namespace

}  // namespace qel::roulette

TREVIK_REGISTER_COMPONENT(qel::roulette::Main, "qel.roulette.Main");
TREVIK_REGISTER_COMPONENT(qel::roulette::RouletteAudioModel, "qel.roulette.RouletteAudioModel",
                          .Field("home", qel::roulette::PathField(&qel::roulette::Model::homePath).first,
                                 qel::roulette::PathField(&qel::roulette::Model::homePath).second)
                          .Field("bet", qel::roulette::PathField(&qel::roulette::Model::betPath).first,
                                 qel::roulette::PathField(&qel::roulette::Model::betPath).second)
                          .Field("win", qel::roulette::PathField(&qel::roulette::Model::winPath).first,
                                 qel::roulette::PathField(&qel::roulette::Model::winPath).second)
                          .Field("wheel", qel::roulette::PathField(&qel::roulette::Model::ownPath).first,
                                 qel::roulette::PathField(&qel::roulette::Model::ownPath).second));
