#!/usr/bin/env bash
# A state that other threads reach lives to the process's end: a type that holds a lock
# (std::mutex and its kin, a condition variable) is a state that other threads reach, and its
# instance with static storage is an engine::ProcessWide (engine/routine/ProcessWide.h), made at
# its first use and never destroyed, so that a thread still running while the process ends
# (a network thread, a host's thread, a reader of its own) never meets it freed. This reads the
# engine's, the host's, the module's and the games' sources (not their tests), string literals
# and comments left out, for an instance of such a type (defined in the file or in the header of
# the same name) that is a static of its own: a function-local or namespace-scope static, a
# namespace-scope object, a StaticRegistry's state (destroyed at the end), or a static pointer
# to one made with new (kept, but past the one door). What must stop at the end (a thread to
# join) is a static of its own that holds no lock and stops what the ProcessWide state holds.
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/thread_statics_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

folders='engine host module avatar shooter ludo betting_a betting_b'

# offences TREE: one line per static of a locked type past the door, "FILE:LINE: TEXT".
offences() {
  local tree=$1 folder
  for folder in $folders; do
    [ -d "$tree/$folder" ] || continue
    (cd "$tree" && find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' \) -not -path '*/tests/*' | sort)
  done | python3 -c '
import os, re, sys
tree = sys.argv[1]
LOCK = re.compile(r"\bstd::(mutex|recursive_mutex|timed_mutex|recursive_timed_mutex|shared_mutex|condition_variable(_any)?)\b")
def code(path):
    text = open(path, encoding="utf-8", errors="replace").read()
    text = re.sub(r"\"([^\"\\\\\n]|\\\\.)*\"", "\"\"", text)
    return re.sub(r"//[^\n]*", "", text)
def locked_types(text):
    found = set()
    for m in re.finditer(r"\b(?:struct|class)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{", text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        if LOCK.search(text[m.end():i]):
            found.add(m.group(1))
    return found
for name in sys.stdin.read().split():
    text = code(f"{tree}/{name}")
    types = locked_types(text)
    header = os.path.splitext(f"{tree}/{name}")[0] + ".h"
    if name.endswith((".cpp", ".cc")) and os.path.exists(header):
        types |= locked_types(code(header))
    lines = text.split("\n")
    # A lock of its own with static storage guards statics beside it that other threads reach.
    lone = re.compile(r"^(?:static\s+)?std::(?:mutex|recursive_mutex|timed_mutex|shared_mutex|condition_variable)\s+\w+\s*;"
                      r"|^\s+static\s+std::(?:mutex|recursive_mutex|timed_mutex|shared_mutex|condition_variable)\s+\w+\s*;")
    for i, line in enumerate(lines):
        if lone.search(line):
            print(f"{name}:{i + 1}: {line.strip()}")
    if not types:
        continue
    alt = "|".join(sorted(types))
    T = rf"(?:[\w:]+::)?(?:{alt})\b"
    shapes = [
        rf"\bstatic\s+(?:inline\s+)?(?:const\s+)?{T}\s+\w+\s*(?:[;({{=])",  # a static of its own
        rf"^(?:inline\s+)?{T}\s+\w+\s*(?:;|\{{\s*\}};)",                   # a namespace-scope object
        rf"\bStaticRegistry<\s*{T}\s*>",                                      # destroyed at the end
        rf"\bstatic\s+{T}\s*\*\s*(?:const\s+)?\w+\s*=\s*new\b",             # kept past the door
    ]
    for i, line in enumerate(lines):
        if any(re.search(shape, line) for shape in shapes):
            print(f"{name}:{i + 1}: {line.strip()}")
' "$tree"
}

# The check itself finds what it is meant to: a small tree with one case of each kind.
plant engine/routine/Queue.cpp 'struct Queue {'
plant engine/routine/Queue.cpp '  std::mutex mutex;'
plant engine/routine/Queue.cpp '  std::vector<int> pending;'
plant engine/routine/Queue.cpp '};'
plant engine/routine/Queue.cpp 'Queue& queue() {'
plant engine/routine/Queue.cpp '  static Queue q;'
plant engine/routine/Queue.cpp '  return q;'
plant engine/routine/Queue.cpp '}'
plant engine/routine/Queue.cpp 'Queue& kept() { return ProcessWide<Queue>::Instance(); }'
plant host/Board.h 'class Board {'
plant host/Board.h ' public:'
plant host/Board.h '  struct Phase {'
plant host/Board.h '    std::condition_variable cv;'
plant host/Board.h '  };'
plant host/Board.h '};'
plant host/Board.cpp 'Board::Phase& phase() { static Board::Phase p; return p; }'
plant host/Board.cpp 'struct Plain { int n = 0; };  // "std::mutex" in a comment'
plant host/Board.cpp 'Plain& plain() { static Plain p; return p; }'
plant engine/core/Slots.cpp 'struct Slots { std::mutex lock; std::string text; };'
plant engine/core/Slots.cpp 'Slots g_slots;'
plant engine/core/Slots.cpp 'Slots& slots() { return engine::StaticRegistry<Slots>::Instance(); }'
plant engine/core/Slots.cpp 'Slots& leaked() { static Slots* s = new Slots(); return *s; }'
plant engine/core/Slots.cpp 'Slots& made(Slots& s) { return s; }'
plant engine/routine/Hook.cpp 'std::mutex g_mutex;'
plant engine/routine/Hook.cpp 'std::function<void()> g_hook;'
plant engine/routine/Hook.cpp 'void* Resolve() {'
plant engine/routine/Hook.cpp '  static std::mutex mutex;'
plant engine/routine/Hook.cpp '  std::mutex local;'
plant engine/routine/Hook.cpp '}'
plant shooter/core/tests/Fine.cpp 'struct Q { std::mutex m; };'
plant shooter/core/tests/Fine.cpp 'Q& q() { static Q s; return s; }'
expected="engine/routine/Queue.cpp:6: static Queue q;
host/Board.cpp:1: Board::Phase& phase() { static Board::Phase p; return p; }
engine/core/Slots.cpp:2: Slots g_slots;
engine/core/Slots.cpp:3: Slots& slots() { return engine::StaticRegistry<Slots>::Instance(); }
engine/core/Slots.cpp:4: Slots& leaked() { static Slots* s = new Slots(); return *s; }
engine/routine/Hook.cpp:1: std::mutex g_mutex;
engine/routine/Hook.cpp:4: static std::mutex mutex;"
tree_verdict "thread statics" "states that other threads reach, kept past engine::ProcessWide" "$expected"
