#pragma once
// Numbers that came from outside the module (servers, the cache, content, the host): converted
// only when they fit, combined without overflow, and list lengths kept to a limit.
//
//   std::optional<std::int32_t> level = engine::CheckedCast<std::int32_t>(value);  // none: no fit
//   std::int64_t growth = engine::SaturatingSub(now, before);  // clamps at the type's ends
//   int first = engine::SaturatingCast<int>(pos / step);         // 1e30f: INT_MAX, NaN: 0
//   engine::RowLimit rows{"PackWindow: the rewards"};
//   const std::size_t shown = rows.of(answer.rewards_size());  // at most 100
//   list->SetNumItems(rows.of(ranking.size(), "[game] "));    // the warning after a caller's tag
//   engine::RowLimit("the frame's enemies").cut(frame.enemies);  // the list itself cut to 100

#include <cmath>
#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

// The integer `value` converted to `To` when it lies in `To`'s range; none otherwise.
template <std::integral To, std::integral From>
constexpr std::optional<To> CheckedCast(From value) {
  if (!std::in_range<To>(value)) return std::nullopt;
  return static_cast<To>(value);
}

// A floating-point `value` taken toward zero, when it is finite and the result lies in `To`'s
// range; none otherwise (converting such a value would be undefined).
template <std::integral To, std::floating_point From>
std::optional<To> CheckedCast(From value) {
  if (!std::isfinite(value)) return std::nullopt;
  const From whole = std::trunc(value);
  // 2^digits is the first value past the top of the range, and exactly representable.
  const From past = std::ldexp(From(1), std::numeric_limits<To>::digits);
  const From lowest = std::is_signed_v<To> ? -past : From(0);
  if (whole < lowest || whole >= past) return std::nullopt;
  return static_cast<To>(whole);
}

// A floating-point `value` taken toward zero into `To`, held at `To`'s ends when it lies past
// them; NaN is 0. For sizes and positions where the nearest whole number is what is meant.
template <std::integral To, std::floating_point From>
To SaturatingCast(From value) {
  if (const std::optional<To> n = CheckedCast<To>(value)) return *n;
  if (std::isnan(value)) return 0;
  return value > 0 ? std::numeric_limits<To>::max() : std::numeric_limits<To>::min();
}

template <std::integral T>
constexpr T SaturatingAdd(T a, T b) {
  T out{};
  if (!__builtin_add_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  return std::numeric_limits<T>::max();
}

template <std::integral T>
constexpr T SaturatingSub(T a, T b) {
  T out{};
  if (!__builtin_sub_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) return b < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return std::numeric_limits<T>::min();
}

template <std::integral T>
constexpr T SaturatingMul(T a, T b) {
  T out{};
  if (!__builtin_mul_overflow(a, b, &out)) return out;
  if constexpr (std::is_signed_v<T>) {
    return (a < 0) != (b < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  }
  return std::numeric_limits<T>::max();
}

// A list whose length came from outside shows at most `limit` entries: kListRows, or fewer
// where the list's design holds fewer. The rest are dropped; the first cut is logged (a
// warning naming the list, after the caller's tag when one is given), once per RowLimit.
class RowLimit {
 public:
  static constexpr std::size_t kListRows = 100;

  explicit RowLimit(std::string list, std::size_t limit = kListRows) : list_(std::move(list)), limit_(limit) {}
  // The entries shown of `count`; a negative count shows none. `tag` starts the warning line
  // (a caller that tags its log lines passes its tag, "[name] ").
  template <std::integral N>
  std::size_t of(N count, std::string_view tag = {}) {
    if constexpr (std::is_signed_v<N>) {
      if (count < 0) return 0;
    }
    if (std::cmp_less_equal(count, limit_)) return static_cast<std::size_t>(count);
    if (!logged_) {
      logged_ = true;
      Log::Warning(std::string(tag) + list_ + ": " + std::to_string(count) + " entries, the first " +
                   std::to_string(limit_) + " shown");
    }
    return limit_;
  }
  // Cuts a list that came from outside to the entries shown (`of` its size), in place.
  template <class List>
  void cut(List& list, std::string_view tag = {}) {
    const std::size_t shown = of(list.size(), tag);
    if (shown < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(shown), list.end());
  }
  std::size_t limit() const { return limit_; }

 private:
  std::string list_;
  std::size_t limit_;
  bool logged_ = false;
};

}  // namespace engine
