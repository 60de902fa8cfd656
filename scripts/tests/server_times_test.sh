#!/usr/bin/env bash
# Times from outside (a server's clock, a phase's deadline, a start or end time, the time left)
# are combined only through engine::SaturatingAdd / SaturatingSub (engine/core/Numbers.h): a
# server that sends the end of the range must not wrap the countdown into another time. This
# reads the games' and the host's sources (not their tests) for a plain + or - (also += and -=)
# with such a value as an operand, told by its name (…TS, …ServerTime…, …NextTime…,
# …Deadline…, …EndTime…, …StartTime…, …LeftTime…), string literals and comments left out. A
# line that runs a clock of the module's own (a float of seconds since a tween began) says so
# with the comment "// local clock".
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/server_times_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

folders='host avatar shooter ludo betting_a betting_b'
name='[A-Za-z_0-9]*(TS|[Ss]erver_?[Tt]ime|[Nn]ext_?[Tt]ime|[Dd]eadline|[Ee]nd_?[Tt]ime|[Ss]tart_?[Tt]ime|[Ll]eft_?[Tt]ime)[A-Za-z_0-9]*'
operand="(\\<$name\\>(::[A-Za-z_0-9]+)?(\\([^()]*\\))?[[:space:]]*([-+]=?)[[:space:]]*[A-Za-z_0-9(]|[A-Za-z_0-9)][[:space:]]*([-+]=?)[[:space:]]*([A-Za-z_0-9]+(\\.|->|::))*\\<$name\\>)"

# offences TREE: one line per plain sum or difference of such a time, "FILE:LINE: TEXT".
offences() {
  local tree=$1 folder file
  for folder in $folders; do
    [ -d "$tree/$folder" ] || continue
    (cd "$tree" && find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) \
      -not -path '*/tests/*' | sort)
  done | while read -r file; do
    # The code of each line: string literals and line comments taken out.
    sed -E '\#// local clock#s/.*//; s/"([^"\\]|\\.)*"/""/g; s#//.*$##' "$tree/$file" | grep -nE "$operand" | grep -v 'Saturating' |
      sed -E "s#^([0-9]+):#$file:\\1: #" || true
  done
}

# The check itself finds what it is meant to: a small tree with one sum of each kind.
plant betting_a/common/Data.cpp 'int64_t Data::leftTime() const { return phaseNextTS - UseServerTime::serverTime(game()); }'
plant betting_a/common/Data.cpp 'int64_t Data::leftTime() const { return engine::SaturatingSub(phaseNextTS, ServerTime()); }'
plant betting_b/common/Socket.cpp '  return serverTime_ + (now() - lasetServerTimeUpdateTime_);'
plant betting_b/common/Socket.cpp '  log("startTime:" + std::to_string(_startGameTime));  // startTime + 1'
plant betting_b/horse/Field.cpp '  const std::int64_t t = leftTime() - BetModel::TIME_AFTER_ANIM;'
plant betting_b/horse/Field.cpp '  _endTime += delta;'
plant betting_b/horse/Field.cpp '  ++count; elapsed - 1;'
plant ludo/room/Desk.cpp '  const int left = 30 - Tools::getTimeSecs();'
plant ludo/toolkit/Page.cpp '  startTime += static_cast<float>(engine::Time::deltaTime());  // local clock'
plant shooter/ui/Working.cpp '  record->EndTime = ServerTime::Now() + length;'
plant shooter/ui/Working.cpp '  return std::llround(LocalMilliseconds() - static_cast<double>(c.lastUpdate)) + c.lastServerTime;'
plant shooter/ui/tests/Fine.cpp '  data.phaseNextTS = ServerTime() + 900;'
plant engine/core/Fine.cpp '  deadline_ = now + wait;'
expected="betting_a/common/Data.cpp:1: int64_t Data::leftTime() const { return phaseNextTS - UseServerTime::serverTime(game()); }
betting_b/common/Socket.cpp:1:   return serverTime_ + (now() - lasetServerTimeUpdateTime_);
betting_b/horse/Field.cpp:1:   const std::int64_t t = leftTime() - BetModel::TIME_AFTER_ANIM;
betting_b/horse/Field.cpp:2:   _endTime += delta;
shooter/ui/Working.cpp:1:   record->EndTime = ServerTime::Now() + length;
shooter/ui/Working.cpp:2:   return std::llround(LocalMilliseconds() - static_cast<double>(c.lastUpdate)) + c.lastServerTime;"
tree_verdict "server times" "times from outside added or subtracted without engine::SaturatingAdd / SaturatingSub" "$expected"
