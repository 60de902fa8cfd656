#!/usr/bin/env bash
# The layers of the tree, read from its include lines: nothing under engine/ or host/ includes
# a game's header (the games and the host meet only in the host boundary, host/gamecenter and
# host/avatar_messages, which the games include), and nothing under engine/ includes a header of
# a layer above it (its tests may use the shared test support in tests/support/ and the session mutation
# harness in tests/session/). An include
# that climbs out of its folder ("../") is refused in both, since it would hide where it goes.
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/layers_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

games='avatar|shooter|ludo|betting_a|betting_b'
above_engine="host|module|tools|bench|fuzz|tests|$games"

# includes TREE FOLDER: the include lines of FOLDER's C and C++ files, as "FILE:LINE:TEXT".
includes() {
  [ -d "$1/$2" ] || return 0
  (cd "$1" && grep -rnE --include='*.h' --include='*.hpp' --include='*.c' --include='*.cc' --include='*.cpp' \
    --include='*.inc' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$2") || true
}

# offences TREE: one line per include that breaks the layers, "FILE:LINE: WHAT: TEXT".
offences() {
  local tree=$1 folder
  for folder in engine host; do
    includes "$tree" "$folder" | grep -E "[<\"]($games)/" | sed -E 's/^([^:]*:[0-9]+):/\1: a game'"'"'s header: /' || true
    includes "$tree" "$folder" | grep -E '[<"][^>"]*\.\./' | sed -E 's/^([^:]*:[0-9]+):/\1: an include out of its folder: /' || true
  done
  includes "$tree" engine | grep -E "[<\"]($above_engine)/" | grep -vE "[<\"]($games)/" |
    grep -vE '^engine/([^:]*/)?tests/[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]tests/(support|session)/' |
    sed -E 's/^([^:]*:[0-9]+):/\1: a header above the engine: /' || true
}

# The check itself finds what it is meant to: a small tree with one include of each kind.
plant engine/core/Bad.h '#include "shooter/core/App.h"'
plant engine/core/Bad.h '#include "engine/core/Fine.h"'
plant engine/render/Bad.cpp '  #  include <host/NativeBridge.h>'
plant engine/net/tests/Fine.cpp '#include "tests/support/Loopback.h"'
plant engine/content/tests/Fine.cpp '#include "tests/session/Mutations.h"'
plant engine/content/Bad.cpp '#include "tests/session/Mutations.h"'
plant engine/net/Bad.cpp '#include "tests/support/Loopback.h"'
plant host/Bad.cpp '#include "avatar/component/LuAvatar.h"'
plant host/Fine.cpp '#include "host/avatar_messages/messages.h"'
plant host/Fine.cpp '#include "engine/core/GameObject.h"'
plant host/tests/Bad.cpp '#include "../../betting_b/common/Signal.h"'
plant host/fakehost/Fine.c '#include "host/fakehost/FakeHost.h"'
expected="engine/core/Bad.h:1: a game's header: #include \"shooter/core/App.h\"
host/Bad.cpp:1: a game's header: #include \"avatar/component/LuAvatar.h\"
host/tests/Bad.cpp:1: an include out of its folder: #include \"../../betting_b/common/Signal.h\"
engine/content/Bad.cpp:1: a header above the engine: #include \"tests/session/Mutations.h\"
engine/net/Bad.cpp:1: a header above the engine: #include \"tests/support/Loopback.h\"
engine/render/Bad.cpp:1: a header above the engine:   #  include <host/NativeBridge.h>"
tree_verdict "layers" "includes that break the layers (engine below the host, the host below the games)" "$expected"
