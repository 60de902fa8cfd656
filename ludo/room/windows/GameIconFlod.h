#pragma once
// The fold-out bar of the promotional icons: shown once some icon has been shown, with a red
// point while a reward is announced (reward state 1, GlobalGameIcon); its arrow opens and
// closes the folding part ((0.8, 0.7, 0) open, (-0.8, 0.7, 0) closed). An icon info whose
// "jumpURL" is the empty text hides its icon; the module's release ("notify_clear_iconstate")
// closes and hides the bar.
//
// Main thread only.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "ludo/toolkit/Boxed.h"
#include "ludo/toolkit/JsonValue.h"

namespace Tessaro::TrevikGame {

class GameIconFlod : public engine::Component {
 public:
  using NodeRef = engine::Ref<engine::GameObject>;

  NodeRef node_flod, flodContent, btnImg, redPoint, gameIcon, profileIcon, shopIcon;
  JsonValue m_gameIconInfos;
  bool isGameIconActive = false;
  bool flodIsOpen = false;

  // The bar listens from its start on, after the icons inside it, so that an icon has set the
  // reward state when the bar reads it.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void initGameIcon(const Boxed& args);
  void initShopIcon(const Boxed& args);
  void initProfileIcon(const Boxed& args);
  void clearIconState(const Boxed& data);
  void updateRedPoint();
  void setRedPoint(bool value);
  void onFlodClick();

 private:
  void InitIcon(const char* name, const NodeRef& icon, const Boxed& args);
  void SetArrow();
  void Listen(bool on);

  bool m_listening = false;
  engine::Connections m_clicks;
};

}  // namespace Tessaro::TrevikGame
