/*
 * Converts the two fields that come in more than one JSON shape, remembering the shape read so
 * that writing gives it back.
 */
#include "betting_a/common/Records.h"

namespace qel::betting_a {

Json ToJsonValue(const Positions& p) {
  if (p.single) return p.values.empty() ? Json(0) : Json(p.values.front());
  return ToJson(p.values);
}

// 5 gives values {5} with single set; [] gives no values with single cleared; present is true in
// both.
void FromJsonValue(const Json& j, Positions& out, const std::string& path) {
  out = Positions{};
  out.present = true;
  if (j.is_array()) {
    out.single = false;
    FromJson(j, out.values, path);
  } else {
    int32_t v = 0;
    FromJson(j, v, path);
    out.values = {v};
  }
}

Json ToJsonValue(const TopRewards& t) { return t.isMap ? ToJson(t.byPos) : ToJson(t.list); }

void FromJsonValue(const Json& j, TopRewards& out, const std::string& path) {
  out = TopRewards{};
  if (j.is_object()) {
    out.isMap = true;
    FromJson(j, out.byPos, path);
  } else {
    FromJson(j, out.list, path);
  }
}

}  // namespace qel::betting_a
