#!/usr/bin/env bash
# Integers read from JSON documents go through one check (engine::JsonAs, engine::JsonInteger in
# engine/core/Json.h), which takes a number only when it fits its type. nlohmann's own
# conversions wrap instead (4294967298 read as an unsigned int is 2), so this reads the module's
# sources (not their tests) for the shapes of such a conversion outside engine/core/Json.h:
#   - get<T>() with an integer type in T (also a list or map of them: get<std::vector<int>>()),
#   - get_to(...) (its target's type is not in sight, so it is not used at all),
#   - value(key, default) with a whole-number default (value("count", 0) is an int) or
#     value<T>(...) with an integer type,
#   - an integer declared from a member read (int n = doc["count"];) or cast from one, or cast
#     from a member read as a floating-point number (static_cast<int>(j.get<double>())).
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/json_integers_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

folders='engine host avatar shooter ludo betting_a betting_b module'
door=engine/core/Json.h
int='(unsigned|signed|int|long|short|char|(std::)?u?int(8|16|32|64|max|ptr)_t|(std::)?u?int_(fast|least)(8|16|32|64)_t|(std::)?s?size_t|(std::)?ptrdiff_t|number_(integer|unsigned)_t)'
member='(\["[^"]*"\]|(\.|->)at\("[^"]*"\))'

# sources TREE: the module's C and C++ files, tests left out, the door too.
sources() {
  local folder
  for folder in $folders; do
    [ -d "$1/$folder" ] || continue
    (cd "$1" && find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o \
      -name '*.cpp' -o -name '*.inc' \) -not -path '*/tests/*' -not -path "$door")
  done | sort
}

# offences TREE: one line per conversion outside the door, "FILE:LINE: WHAT: TEXT".
offences() {
  local tree=$1 files
  files=$(sources "$tree")
  [ -n "$files" ] || return 0
  cd "$tree"
  # shellcheck disable=SC2086
  {
    grep -nE "(\.|->|template[[:space:]]+)get[[:space:]]*<[^;()]*\<$int\>[^;()]*>[[:space:]]*\(" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: get<> of an integer type: /' || true
    grep -nE "\<get_to[[:space:]]*\(" $files | sed -E 's/^([^:]*:[0-9]+):/\1: get_to: /' || true
    grep -nE "(\.|->)value[[:space:]]*\(([^()]|\([^()]*\))*,[[:space:]]*([-+]?[0-9][0-9a-fA-FxX']*[uUlLzZ]*|$int[[:space:]]*[({][^(){}]*[)}]|static_cast<$int>\([^()]*\))[[:space:]]*\)" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: value() with a whole-number default: /' || true
    grep -nE "(\.|->)value[[:space:]]*<[^<>]*\<$int\>[^<>]*>[[:space:]]*\(" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: value<> of an integer type: /' || true
    grep -nE "\<$int[[:space:]]+[A-Za-z_][A-Za-z_0-9]*[[:space:]]*[={][[:space:]]*[^;={}]*$member[[:space:]]*[;}]" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: an integer converted from a member: /' || true
    grep -nE "static_cast<$int>\([^()]*$member\)" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: an integer converted from a member: /' || true
    grep -nE "static_cast<$int>\([^()]*(\.|->)get[[:space:]]*<(float|double|long double)>[[:space:]]*\(\)[[:space:]]*\)" $files |
      sed -E 's/^([^:]*:[0-9]+):/\1: an integer converted from a member: /' || true
  }
}

# The check itself finds what it is meant to: a small tree with one conversion of each kind.
plant engine/physics/Bad.cpp '  c.SetGeometry(v, j.get<std::vector<uint32_t>>());'
plant engine/physics/Bad.cpp '  c.SetRadius(j.get<float>());'
plant engine/physics/Bad.cpp '  const auto n = engine::JsonAs<std::vector<uint32_t>>(j);'
plant shooter/ui/Bad.cpp '  item.frameCount = frames->get<int>();'
plant shooter/ui/Bad.cpp '  const std::string name = it->get<std::string>() + std::to_string(int(3));'
plant shooter/ui/Bad.cpp '  const auto n = value.template get<std::int64_t>();'
plant betting_b/common/Bad.cpp '  for (int n = counts.value(c, 2), i = 0; i < n; ++i) {}'
plant betting_b/common/Bad.cpp '  const float d = tj.value("duration", 0.5f);'
plant betting_b/common/Bad.cpp '  const auto s = tj.value("target", "");'
plant ludo/room/Bad.cpp '  j.at("seat").get_to(seat);'
plant ludo/room/Bad.cpp '  const auto id = msg.value("id", std::int64_t{0});'
plant avatar/Bad.h '  int count = doc["count"];'
plant avatar/Bad.h '  const auto n = static_cast<unsigned>(doc.at("n"));'
plant avatar/Bad.h '  const int slot = slots[i];'
plant avatar/Bad.h '  const int frame = static_cast<int>(label[1].get<double>());'
plant avatar/Bad.h '  v[i] = j.at(static_cast<size_t>(i)).get<float>();'
plant host/Bad.cpp '  const auto v = std::get<int64_t>(variant);'
plant host/Bad.cpp '  auto n = j.value<long long>("n", 0LL);'
plant engine/core/Json.h '  return CheckedCast<T>(value.template get<typename Json::number_integer_t>()); // int'
plant engine/core/Json.h '  return value.get<int>();'
plant engine/ui/tests/Fine.cpp '  EXPECT_EQ(doc["n"].get<int>(), 3);'
plant tools/hostsim/Fine.cpp '  auto n = doc["n"].get<long long>();'
expected="engine/physics/Bad.cpp:1: get<> of an integer type:   c.SetGeometry(v, j.get<std::vector<uint32_t>>());
shooter/ui/Bad.cpp:1: get<> of an integer type:   item.frameCount = frames->get<int>();
shooter/ui/Bad.cpp:3: get<> of an integer type:   const auto n = value.template get<std::int64_t>();
betting_b/common/Bad.cpp:1: value() with a whole-number default:   for (int n = counts.value(c, 2), i = 0; i < n; ++i) {}
ludo/room/Bad.cpp:1: get_to:   j.at(\"seat\").get_to(seat);
ludo/room/Bad.cpp:2: value() with a whole-number default:   const auto id = msg.value(\"id\", std::int64_t{0});
avatar/Bad.h:1: an integer converted from a member:   int count = doc[\"count\"];
avatar/Bad.h:2: an integer converted from a member:   const auto n = static_cast<unsigned>(doc.at(\"n\"));
avatar/Bad.h:4: an integer converted from a member:   const int frame = static_cast<int>(label[1].get<double>());
host/Bad.cpp:2: value<> of an integer type:   auto n = j.value<long long>(\"n\", 0LL);"
tree_verdict "json integers" "integers read from JSON outside engine::JsonAs / engine::JsonInteger (engine/core/Json.h)" "$expected"
