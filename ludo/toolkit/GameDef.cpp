/*
 * Lookups over the fixed app keys and the app table; both compare the key exactly and scan a
 * four-entry list.
 */
#include "ludo/toolkit/GameDef.h"

namespace Tessaro::TrevikGame {

std::optional<std::string_view> GameDef::GIDS::get(std::string_view key) {
  // The view returned is of the constant, not of the argument, so it stays valid after the
  // caller's key is gone.
  for (std::string_view id : {store, events, audiopk, audiomain}) {
    if (id == key) return id;
  }
  return std::nullopt;
}

Hashtable GameDef::GNAMES::info::ToTable() const {
  return {{"gamename", gamename},       {"bdname", bdname},           {"scname", scname},
          {"cnname", cnname},           {"entertype", entertype},     {"trelkgmode", trelkgmode},
          {"autorelease", autorelease}, {"inapp", inapp}};
}

const std::vector<GameDef::GNAMES::info>& GameDef::GNAMES::getList() {
  // Built once and never changed, so the pointers that get hands out stay valid until static
  // destruction; callers must not delete them.
  static const std::vector<info> list{
      {"store", "LuShop", "ShopUI", "商城", "joinshop", 2, 1, 1},
      {"events", "LuActivity", "ActivityUI", "活动", "joinactivity", 3, 1, 1},
      {"audiopk", "Ludo", "LudoAudioGameUI", "语音房", "joinaudiopk", 8, 1, 1},
      {"audiomain", "LuAudioMain", "AudioMainUI", "语音房", "joinaudiomain", 1, 1, 1},
  };
  return list;
}

const GameDef::GNAMES::info* GameDef::GNAMES::get(std::string_view key) {
  for (const info& entry : getList()) {
    if (entry.gamename == key) return &entry;
  }
  return nullptr;
}

}  // namespace Tessaro::TrevikGame
