/*
 * Turns a boxed value into text by visiting the variant and choosing a branch at compile time from
 * the held type. Tables and callbacks give only a fixed word, so their contents never reach the
 * text.
 */
#include "ludo/toolkit/Boxed.h"

#include "engine/text/Format.h"

namespace Tessaro::TrevikGame {

std::string Boxed::toText() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, JsonValue>) {
          return v.toText();
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
          return "(" + engine::text::ToText(v.x) + ", " + engine::text::ToText(v.y) + ")";
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
          return "(" + engine::text::ToText(v.x) + ", " + engine::text::ToText(v.y) + ", " + engine::text::ToText(v.z) + ")";
        } else if constexpr (std::is_same_v<T, Table>) {
          return "Hashtable";
        } else if constexpr (std::is_same_v<T, TableCallback>) {
          return "Callback";
        } else if constexpr (std::is_same_v<T, ObjectRef>) {
          // The handle is tested first because the object may have been destroyed since it was
          // boxed.
          return v ? v->name() : std::string();
        } else {
          // Takes the remaining alternatives: bool, both integer widths, float and double. A new
          // variant type without its own branch would land here too.
          return engine::text::ToText(v);
        }
      },
      value_);
}

}  // namespace Tessaro::TrevikGame
