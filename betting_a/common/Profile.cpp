/*
 * Builds one game's profile from fixed values, starting from the defaults and setting what the
 * chosen game needs.
 */
#include "betting_a/common/Profile.h"

namespace qel::betting_a {

Profile Profile::For(GameKind kind) {
  Profile p;
  p.kind = kind;
  switch (kind) {
    case GameKind::TeenPatti:
      // gameName and logSuffix stay empty here: walletPrefix() returns nothing for an empty
      // gameName, so setting it would rename this game's callbacks and assets.
      p.name = "teenpatti";
      p.version = "1.1.13";
      p.apiPath = "/teenpatti_api/";
      p.ownEffect = "flipCard";
      p.ownEffectClip = "fapaia";
      p.musicClip = "bgAudio";
      break;
    case GameKind::Dice:
      p.name = p.gameName = "dice";
      p.version = "v1.0.13";
      p.apiPath = "/trevikdice_api/";
      p.ownEffect = p.ownEffectClip = "shaizi";
      p.musicClip = "bgAudio";
      break;
    case GameKind::Roulette:
      p.name = p.gameName = p.logSuffix = "roulette";
      p.version = "v1.0.10";
      p.apiPath = "/silverroulette_api/";
      p.ownEffect = p.ownEffectClip = "wheel";
      p.musicClip = "bg";
      break;
  }
  return p;
}

}  // namespace qel::betting_a
