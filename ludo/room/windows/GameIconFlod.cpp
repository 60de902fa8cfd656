/*
 * Shows and hides a collapsible strip of icons in response to director events, with an arrow
 * button that folds it and a red point on it. The director subscription runs from Start to
 * OnDestroy, while the button's click connection runs from OnEnable to OnDisable. The three icon
 * events share one path, which reveals the strip on the first usable icon, and the clear event
 * returns it to hidden and folded.
 */
#include "ludo/room/windows/GameIconFlod.h"

#include "engine/canvas/CanvasWidgets.h"
#include "engine/core/ComponentRegistry.h"
#include "ludo/room/windows/GlobalGameIcon.h"
#include "ludo/toolkit/GameDef.h"
#include "ludo/toolkit/Logger.h"
#include "ludo/toolkit/cc/Methods.h"
#include "ludo/toolkit/cc/director.h"

namespace Tessaro::TrevikGame {

namespace {

// Runs during static initialization, so both methods can be found by name without anything reading
// this constant.
[[maybe_unused]] const bool kMethods = [] {
  using M = cc::Methods<GameIconFlod>;
  M::add("onFlodClick", &GameIconFlod::onFlodClick);
  M::add("updateRedPoint", &GameIconFlod::updateRedPoint);
  return true;
}();

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
  if (node) node->SetActive(on);
}

}  // namespace

void GameIconFlod::Listen(bool on) {
  const std::pair<const char*, void (GameIconFlod::*)(const Boxed&)> events[] = {
      {GameDef::EVENTS::NOTIFY_UPDATE_GAMEICON, &GameIconFlod::initGameIcon},
      {GameDef::EVENTS::NOTIFY_UPDATE_SHOPICON, &GameIconFlod::initShopIcon},
      {GameDef::EVENTS::NOTIFY_UPDATE_PROFILEICON, &GameIconFlod::initProfileIcon},
      {GameDef::EVENTS::NOTIFY_CLEAR_ICONSTATE, &GameIconFlod::clearIconState},
  };
  // One table serves both directions, so a handler added here is also removed on destroy.
  for (const auto& [name, handler] : events) {
    auto listener = cc::director::Listener::bind(this, handler);
    if (on) {
      cc::director::on(name, listener);
    } else {
      cc::director::off(name, listener);
    }
  }
  m_listening = on;
}

void GameIconFlod::Start() { Listen(true); }

void GameIconFlod::OnEnable() {
  Show(flodContent, false);
  Show(node_flod, false);
  Show(redPoint, false);
  SetArrow();
  engine::Ref<GameIconFlod> self(this);
  if (auto* button = btnImg ? btnImg->GetComponent<engine::CanvasButton>() : nullptr) {
    // Kept in m_clicks so that OnDisable can drop it; a second live connection would flip the fold
    // twice per click and cancel it out.
    m_clicks += button->onClick.Connect([self] {
      if (self) self->onFlodClick();
    });
  }
}

void GameIconFlod::OnDisable() { m_clicks.Clear(); }

void GameIconFlod::OnDestroy() {
  // An object destroyed before its Start has subscribed nothing, so there is nothing to remove.
  if (m_listening) Listen(false);
}

void GameIconFlod::SetArrow() {
  // The sign of x mirrors the image: 0.8 when open, -0.8 when folded.
  if (btnImg) btnImg->transform().SetLocalScale({flodIsOpen ? 0.8f : -0.8f, 0.7f, 0.0f});
}

void GameIconFlod::InitIcon(const char* name, const NodeRef& icon, const Boxed& args) {
  const JsonValue* given = args.getIf<JsonValue>();
  const JsonValue info = given ? *given : JsonValue();
  Logger::info(std::string("GameIconFlod ") + name + " arg=====" + (info ? info.toJson() : std::string("null")));
  // A payload that is not JSON, is null or is an empty object changes nothing.
  if (!info || (info.isObject() && info.count() == 0) || !node_flod) return;
  m_gameIconInfos = info;
  const JsonValue url = info.isObject() ? info.get("jumpURL") : JsonValue();
  // Only an empty string hides the icon: {"jumpURL":""} hides it, while {"id":1}, with no jumpURL,
  // shows it.
  if (url.isString() && url.asString().empty()) {
    Show(icon, false);
    return;
  }
  Show(icon, true);
  // Later icons only switch their own node, leaving the fold and red point as they are.
  if (isGameIconActive) return;
  isGameIconActive = true;
  Show(node_flod, true);
  SetArrow();
  updateRedPoint();
}

void GameIconFlod::initGameIcon(const Boxed& args) { InitIcon("initGameIcon", gameIcon, args); }
void GameIconFlod::initShopIcon(const Boxed& args) { InitIcon("initShopIcon", shopIcon, args); }
void GameIconFlod::initProfileIcon(const Boxed& args) { InitIcon("initProfileIcon", profileIcon, args); }

void GameIconFlod::updateRedPoint() { setRedPoint(GlobalGameIcon::GetState() == 1); }

void GameIconFlod::setRedPoint(bool value) { Show(redPoint, value); }

void GameIconFlod::onFlodClick() {
  Logger::info("GameIconFlod onFlodClick flodIsOpen==" + Boxed(flodIsOpen).toText());
  // Flipped first, because the content, arrow and red point below all follow the new value.
  flodIsOpen = !flodIsOpen;
  Show(flodContent, flodIsOpen);
  SetArrow();
  if (flodIsOpen) {
    setRedPoint(false);
  } else {
    updateRedPoint();
  }
}

void GameIconFlod::clearIconState(const Boxed&) {
  if (!flodContent) return;
  Logger::info("GameIconFlod clearIconState");
  // Lets the next icon event reveal the strip again.
  isGameIconActive = false;
  flodIsOpen = false;
  Show(flodContent, false);
  Show(node_flod, false);
  Show(redPoint, false);
  SetArrow();
}

}  // namespace Tessaro::TrevikGame

TREVIK_REGISTER_COMPONENT(Tessaro::TrevikGame::GameIconFlod, "Tessaro.TrevikGame.GameIconFlod",
                          .Field("node_flod", &Tessaro::TrevikGame::GameIconFlod::node_flod)
                          .Field("flodContent", &Tessaro::TrevikGame::GameIconFlod::flodContent)
                          .Field("btnImg", &Tessaro::TrevikGame::GameIconFlod::btnImg)
                          .Field("redPoint", &Tessaro::TrevikGame::GameIconFlod::redPoint)
                          .Field("gameIcon", &Tessaro::TrevikGame::GameIconFlod::gameIcon)
                          .Field("profileIcon", &Tessaro::TrevikGame::GameIconFlod::profileIcon)
                          .Field("shopIcon", &Tessaro::TrevikGame::GameIconFlod::shopIcon));
