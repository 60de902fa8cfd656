#!/usr/bin/env bash
# What the shooter keeps across scene loads ends with its session: every object of the shooter
# that outlives a scene load is kept through ShooterSession::KeepAcrossLoads
# (shooter/core/ShooterSession.cpp), which destroys it at the game's release. This reads the
# shooter's sources (not their tests) for the engine's own engine::World::DontDestroyOnLoad
# anywhere else, string literals and comments left out.
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/kept_objects_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

door='shooter/core/ShooterSession.cpp'

# offences TREE: one line per object kept across loads past the door, "FILE:LINE: TEXT".
offences() {
  local tree=$1 file
  tree_sources "$tree" shooter | while read -r file; do
    [ "$file" = "$door" ] && continue
    tree_code "$tree/$file" | grep -nE '\<DontDestroyOnLoad[[:space:]]*\(' | sed -E "s#^([0-9]+):#$file:\\1: #" || true
  done
}

# The check itself finds what it is meant to: a small tree with one case of each kind.
plant shooter/battle/BuffMgr.cpp '  engine::World::DontDestroyOnLoad(go);'
plant shooter/battle/BuffMgr.cpp '  ShooterSession::KeepAcrossLoads(go);  // not engine::World::DontDestroyOnLoad(go)'
plant shooter/ui/Window.cpp '  World::DontDestroyOnLoad (holder);'
plant shooter/ui/Window.cpp '  engine::Log::Info("DontDestroyOnLoad(holder)");'
plant shooter/core/ShooterSession.cpp '  engine::World::DontDestroyOnLoad(go);'
plant shooter/ui/tests/Fine.cpp '  engine::World::DontDestroyOnLoad(go);'
plant host/NativeBridge.cpp '  engine::World::DontDestroyOnLoad(gameObject());'
expected="shooter/battle/BuffMgr.cpp:1:   engine::World::DontDestroyOnLoad(go);
shooter/ui/Window.cpp:1:   World::DontDestroyOnLoad (holder);"
tree_verdict "kept objects" "objects of the shooter kept across scene loads past ShooterSession::KeepAcrossLoads" "$expected"
