/*
 * Holds an unowned HUD pointer in a function-local static, usable even during static
 * initialisation.
 */
#include "shooter/battle/HudHooks.h"

namespace XGame {
namespace {

IBattleHud*& Current() {
  static IBattleHud* hud = nullptr;
  return hud;
}

}  // namespace

IBattleHud& HudHooks::Hud() {
  static IBattleHud none;
  return Current() ? *Current() : none;
}

void HudHooks::Set(IBattleHud* hud) { Current() = hud; }

}  // namespace XGame
