#!/usr/bin/env bash
# Frame time is caught up on in one place: engine::IntervalClock (engine/core/Time.h) ends at
# most a given number of intervals in one frame and keeps less than one interval of time, so
# no frame, however long, holds the main thread and no clock grows past its interval's
# precision. This reads the engine's, the host's, the module's and the games' sources (not
# their tests) for a catch-up of its own: a subtraction X -= Y (or X = X - Y) within a few
# lines after a loop or test that compares X with Y (X >= Y, X > Y, X + e >= Y, or a guard
# X < Y) return / continue), string literals and comments left out. A subtraction of that
# shape that is no clock (an angle, an index, a code point) says so with the comment
# "// no catch-up" and what it is.
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/catch_up_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

folders='engine host module avatar shooter ludo betting_a betting_b'
# The door itself.
door='engine/core/Time.cpp'

# offences TREE: one line per catch-up loop of its own, "FILE:LINE: TEXT".
offences() {
  local tree=$1 folder
  for folder in $folders; do
    [ -d "$tree/$folder" ] || continue
    (cd "$tree" && find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) \
      -not -path '*/tests/*' -not -path "$door" | sort)
  done | python3 -c '
import re, sys
tree = sys.argv[1]
# How far back (lines) the comparison may stand from the subtraction.
REACH = 8
def code(line):
    line = re.sub(r"\"([^\"\\\\]|\\\\.)*\"", "\"\"", line)
    return re.sub(r"//.*$", "", line)
for name in sys.stdin.read().split():
    lines = open(f"{tree}/{name}", encoding="utf-8", errors="replace").read().split("\n")
    for i, raw in enumerate(lines):
        if "// no catch-up" in raw:
            continue
        text = code(raw)
        m = re.search(r"([A-Za-z_][\w.\[\]]*(?:->[\w.\[\]]+)*)\s*-=\s*([^;]+);", text)
        if m:
            x, y = m.group(1), m.group(2).strip()
        else:
            m = re.search(r"([A-Za-z_][\w.\[\]]*(?:->[\w.\[\]]+)*)\s*=\s*(?:\1)\s*-\s*([^;]+);", text)
            if not m:
                continue
            x, y = m.group(1), m.group(2).strip()
        X, Y = re.escape(x), re.escape(y)
        compared = re.compile(rf"(?<![\w.>]){X}(\s*\+\s*[\w.-]+)?\s*>=?\s*{Y}(?![\w(])")
        guarded = re.compile(rf"(?<![\w.>]){X}\s*<\s*{Y}\s*\)\s*(return|continue)\b")
        for j in range(max(0, i - REACH), i + 1):
            before = code(lines[j])
            if "// no catch-up" in lines[j] or not re.search(r"\b(while|if|for)\b", before):
                continue
            if compared.search(before) or guarded.search(before):
                print(f"{name}:{i + 1}: {raw.strip()}")
                break
' "$tree"
}

# The check itself finds what it is meant to: a small tree with one catch-up of each kind.
plant shooter/battle/Zone.cpp '  while (t >= interval) {'
plant shooter/battle/Zone.cpp '    t -= interval;'
plant shooter/battle/Zone.cpp '  }'
plant shooter/battle/Beam.cpp '  if (c1 > row->bullet_interval1()) {'
plant shooter/battle/Beam.cpp '    c1 -= row->bullet_interval1();'
plant shooter/battle/Beam.cpp '  }'
plant shooter/battle/Spray.cpp '  if (acc < delta) return;'
plant shooter/battle/Spray.cpp '  acc -= delta;'
plant engine/ui/Clip.cpp '  for (int steps = 0; elapsed_ >= interval_ && !finished_; ++steps) {'
plant engine/ui/Clip.cpp '    elapsed_ = elapsed_ - interval_;'
plant betting_a/common/Beat.cpp '    if (e->elapsed < e->interval) continue;'
plant betting_a/common/Beat.cpp '    e->elapsed -= e->interval;'
plant engine/core/Loop.cpp '  while (g_fixed + 1e-9 >= step) {'
plant engine/core/Loop.cpp '    g_fixed -= step;'
plant ludo/room/Ring.cpp '  if (a >= 360) a -= 360;  // no catch-up: an angle'
plant ludo/room/Ring.cpp '  for (int n = clock.Advance(dt, interval, 1); n > 0; --n) Rearm();'
plant ludo/room/Ring.cpp '  if (left > 0) left -= dt;'
plant ludo/room/Ring.cpp '  if (total >= interval) log("interval -= 1");'
plant ludo/room/Ring.cpp '  amount -= interval;'
plant shooter/battle/tests/Zone.cpp '  while (t >= interval) t -= interval;'
plant engine/core/Time.cpp '  while (elapsed_ + kRounding >= interval) elapsed_ -= interval;'
expected="shooter/battle/Zone.cpp:2: t -= interval;
shooter/battle/Beam.cpp:2: c1 -= row->bullet_interval1();
shooter/battle/Spray.cpp:2: acc -= delta;
engine/ui/Clip.cpp:2: elapsed_ = elapsed_ - interval_;
betting_a/common/Beat.cpp:2: e->elapsed -= e->interval;
engine/core/Loop.cpp:2: g_fixed -= step;"
tree_verdict "catch-up loops" "frame time caught up on outside engine::IntervalClock" "$expected"
