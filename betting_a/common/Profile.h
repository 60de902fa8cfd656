#pragma once
// What differs between the three family-A games. Each game gives one profile; the frame and
// the round table are written once against it.

#include <string>

namespace qel::betting_a {

enum class GameKind { TeenPatti, Dice, Roulette };

struct Profile {
  // The profile of each game.
  static Profile For(GameKind kind);

  GameKind kind = GameKind::TeenPatti;
  // The game's own name: its UI package, its log tag ("teenpatti", "dice", "roulette").
  std::string name;
  // The shared state's game name: empty in teen patti, else the name. It prefixes the
  // wallet's callback names and the locale and version assets.
  std::string gameName;
  // The code version sent with every login.
  std::string version;
  // Appended to every information line of the debug log (roulette: its name).
  std::string logSuffix;
  // The folder of the game's JSON API on its server, e.g. "/teenpatti_api/".
  std::string apiPath;
  // The game's own sound: the effect name the table raises ("flipCard", "shaizi", "wheel"),
  // the clip keys of that effect and of the music, before the game-name prefix.
  std::string ownEffect;
  std::string ownEffectClip;
  std::string musicClip;

  bool teenPatti() const { return kind == GameKind::TeenPatti; }
  bool dice() const { return kind == GameKind::Dice; }
  bool roulette() const { return kind == GameKind::Roulette; }
  // Prefix of the wallet's callback names: "" or the game name and "_".
  std::string walletPrefix() const { return gameName.empty() ? std::string() : gameName + "_"; }
  // An asset of the game's content: `base` in teen patti, else the game name, "_" and `base`
  // ("version", "dice_version"; "translate.en", "roulette_translate.en").
  std::string assetName(const std::string& base) const { return walletPrefix() + base; }
  // The label of the assets preloaded at start ("teenpatti_main").
  std::string preloadLabel() const { return name + "_main"; }
};

}  // namespace qel::betting_a
