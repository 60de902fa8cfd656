#pragma once
// The locale of a family-A game: chosen from the host's language, its translation table
// loaded through the asset loader ("translate." + locale; dice and roulette put their name
// and "_" in front), and text lookups by key (the key itself when the table lacks it).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/routine/Task.h"

namespace qel::betting_a {

class Game;

class LocaleManager {
 public:
  static inline const std::string defaultLan = "en";
  static inline const std::vector<std::string> supportLan = {"zh_CN", "ja", "en", "zh_TW", "ar"};

  explicit LocaleManager(Game& game) : game_(game) {}

  std::string locale = "en";
  std::optional<std::map<std::string, std::string>> data;

  static std::string getLocaleByLanguage(const std::string& language);
  // Chooses the locale from the host's language and loads its table; fails (keeping the
  // table held before) when the table is missing or is not an object of texts. Completes with
  // the table's text.
  engine::Task<std::string> LoadDataFromJson();
  // The text of the key, or the key itself.
  std::string getLan(const std::string& str) const;

 private:
  Game& game_;
};

}  // namespace qel::betting_a
