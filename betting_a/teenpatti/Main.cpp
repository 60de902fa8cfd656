#include "betting_a/teenpatti/Main.h"

#include "betting_a/teenpatti/TeenpattiGame.h"
#include "engine/core/ComponentRegistry.h"

namespace qel::teenpatti {

betting_a::Game& Main::game() { return GetGame(); }
betting_a::Game& TeenpattiAudioModel::game() { return GetGame(); }

namespace {
using Model = TeenpattiAudioModel;
auto PathField(std::string Model::*member) {
  return std::make_pair(
      std::function<void(Model&, const nlohmann::json&)>([member](Model& m, const nlohmann::json& j) {
        m.*member = j.get<std::string>();
      }),
      std::function<nlohmann::json(const Model&)>([member](const Model& m) { return nlohmann::json(m.*member); }));
}
}  // namespace

}  // namespace qel::teenpatti

TREVIK_REGISTER_COMPONENT(qel::teenpatti::Main, "qel.teenpatti.Main");
TREVIK_REGISTER_COMPONENT(qel::teenpatti::TeenpattiAudioModel, "qel.teenpatti.TeenpattiAudioModel",
                          .Field("home", qel::teenpatti::PathField(&qel::teenpatti::Model::homePath).first,
                                 qel::teenpatti::PathField(&qel::teenpatti::Model::homePath).second)
                          .Field("bet", qel::teenpatti::PathField(&qel::teenpatti::Model::betPath).first,
                                 qel::teenpatti::PathField(&qel::teenpatti::Model::betPath).second)
                          .Field("win", qel::teenpatti::PathField(&qel::teenpatti::Model::winPath).first,
                                 qel::teenpatti::PathField(&qel::teenpatti::Model::winPath).second)
                          .Field("flipCard", qel::teenpatti::PathField(&qel::teenpatti::Model::ownPath).first,
                                 qel::teenpatti::PathField(&qel::teenpatti::Model::ownPath).second));
