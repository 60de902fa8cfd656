#pragma once
// Text, number and record utilities of a family-A game: localised texts with numbered
// placeholders, the short number texts of chips and bet areas, a clock-seeded random
// integer, a record copy and a JSON merge of records; and the alpha of a colour.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "betting_a/common/Log.h"
#include "betting_a/common/Record.h"

namespace qel::betting_a {

class Game;

class Utils {
 public:
  static inline const std::vector<std::string> numberUnit = {"K", "M", "B", "T"};

  static bool isEmptyStr(const std::optional<std::string>& s) { return !s || s->empty(); }
  static bool isEmptyStr(const std::string& s) { return s.empty(); }
  static bool isEmptyStr(const char* s) { return !s || !*s; }

  // The game's text for the key with "{1}", "{2}", ... replaced in turn by the values.
  template <class... V>
  static std::string lang(Game& game, const std::string& key, const V&... values) {
    return Fill(Lookup(game, key), 1, {Log::Text(values)...});
  }
  // The text with "{0}", "{1}", ... replaced in turn by the values.
  template <class... V>
  static std::string relpaceUrl(const std::string& str, const V&... values) {
    return Fill(str, 0, {Log::Text(values)...});
  }

  // ⌊value⌋, then for each 1000 as long as it stays at least 1 the quotient rounded to two
  // decimals (decimal rounding of 15 significant digits, ties to even) and "K", "M", "B", "T".
  static std::string FormatNumber(double value);
  // The same with every decimal of the quotient (up to 15 significant digits).
  static std::string FormatNumber2(double value);

  // A uniform integer in [start, end) from a generator seeded with the clock's tick count;
  // `start` when the two are equal.
  static int32_t randInt(int32_t start, int32_t end);
  // Replaces the generator (tests that need the draws); empty restores the clock's.
  static void SetRandomForTests(std::function<int32_t(int32_t start, int32_t end)> draw);

  // A member-wise copy; a default record without a source.
  template <class T>
  static T ShallowCopy(const T* source) {
    return source ? T(*source) : T();
  }

  // `target` merged over `source` as JSON: a member missing in the source is added; one in
  // both takes the target's value, except that a null keeps the source's value (with
  // mergeNullValue 0), objects merge member by member and lists are appended.
  template <class T>
  static T simpleMerge(const T& source, const T& target, int mergeNullValue) {
    Json merged = ToJson(source);
    MergeInto(merged, ToJson(target), mergeNullValue);
    return FromJson<T>(merged);
  }
  static void MergeInto(Json& source, const Json& target, int mergeNullValue);

  // Decimal texts of the number rules (exposed for their tests).
  static std::string DecimalText(double value, bool roundToTwo);

 private:
  static std::string Lookup(Game& game, const std::string& key);
  static std::string Fill(std::string text, int first, const std::vector<std::string>& values);
};

class Colors {
 public:
  // The colour with its alpha replaced.
  static glm::vec4 alpha(glm::vec4 color, float alpha) { return {color.r, color.g, color.b, alpha}; }
};

}  // namespace qel::betting_a
