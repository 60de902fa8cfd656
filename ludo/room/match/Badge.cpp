/*
 * Restarts a skeleton on every action change and pairs each completion listener with a stored undo
 * closure, so that one call can later drop them all.
 */
#include "ludo/room/match/Badge.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "ludo/toolkit/Logger.h"

namespace Tessaro::TrevikGame {

namespace {
constexpr const char* kFlight = "eff_feiji";
}  // namespace

void Audiofeiji::Start() { setAction(kFlight, 1, nullptr); }

void Audiofeiji::setAction(const std::string& action, float t_scale, Action fun) {
  if (!m_skefeiji) return;
  m_skefeiji->Initialize(true);
  m_skefeiji->timeScale = t_scale;
  m_skefeiji->SetAnimation(0, action, action == kFlight);
  if (!fun) return;
  // The connection sits in a shared pointer because std::function needs a copyable closure; both
  // copies of the undo then act on the same connection.
  auto connection = std::make_shared<engine::Connection>(
      m_skefeiji->Complete().Connect([fun](engine::SkeletonView&, const std::string&) { fun(); }));
  mUnRegisterEventActions.push_back([connection] { connection->Disconnect(); });
}

void Audiofeiji::UnRegisterAll() {
  Logger::info(Boxed(std::string("Audiofeiji UnRegisterAll")));
  // The list is moved out before it runs, so an undo that touches the member cannot disturb the
  // loop; clear() then gives the moved-from vector a definite empty state.
  std::vector<Action> actions = std::move(mUnRegisterEventActions);
  mUnRegisterEventActions.clear();
  for (const Action& undo : actions) undo();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Badge, "Tessaro.TrevikGame.Badge",
                          .Field("type", &Tessaro::TrevikGame::Badge::type));
TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::Audiofeiji, "Tessaro.TrevikGame.Audiofeiji",
                          .Field("m_skefeiji", &Tessaro::TrevikGame::Audiofeiji::m_skefeiji)
                          .Field("contentText", &Tessaro::TrevikGame::Audiofeiji::contentText));
