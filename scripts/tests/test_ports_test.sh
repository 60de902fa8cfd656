#!/usr/bin/env bash
# A port a test means to be refused is held for the test's whole life: through
# trevik::test::RefusingPort (tests/support/Loopback.h), a socket bound to it that does not
# listen. A port read off a socket that is then closed is free again, and a server another test
# starts beside it (on a port the system picks from the same range) can draw it. This reads the
# tests' sources for a socket's own port read (getsockname) in a file that never listens on a
# socket, the shape of that made-up port, string literals and comments left out.
# Names each offending file and line and exits with status 1 when there is any.
#
#   scripts/tests/test_ports_test.sh [TREE]     (TREE: the root of a source tree; this one by default)
set -euo pipefail
source "$(dirname "$0")/tree_check.sh" "$@"

door='tests/support/Loopback.cpp'

# The tests' sources of TREE (.h, .cpp, .cc, .inc under a tests folder), one path a line, sorted.
test_sources() {  # TREE
  (cd "$1" && find . \( -path ./build -o -name node_modules \) -prune -o -type f -path '*/tests/*' \
    \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) -print) | sed 's#^\./##' | sort
}

# offences TREE: one line per port read off a socket its file never listens on, "FILE:LINE: TEXT".
offences() {
  local tree=$1 file code
  test_sources "$tree" | while read -r file; do
    [ "$file" = "$door" ] && continue
    grep -q getsockname "$tree/$file" || continue  # most read no port at all
    code=$(tree_code "$tree/$file")
    grep -qE '\<listen[[:space:]]*\(' <<<"$code" && continue
    grep -nE '\<getsockname[[:space:]]*\(' <<<"$code" | sed -E "s#^([0-9]+):#$file:\\1: #" || true
  done
}

# The check itself finds what it is meant to: a small tree with one case of each kind.
plant shooter/core/tests/GateTest.cpp '  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);'
plant shooter/core/tests/GateTest.cpp '  ::close(fd);'
plant engine/net/tests/Listener.cpp '  ::listen(fd, 4);'
plant engine/net/tests/Listener.cpp '  ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);'
plant ludo/tests/Quoted.cpp '  log("getsockname(fd)");  // getsockname(fd)'
plant tests/support/Loopback.cpp '  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);'
plant engine/net/TcpClient.cpp '  getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);'
expected="shooter/core/tests/GateTest.cpp:1:   ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);"
tree_verdict "test ports" "ports read off a socket nothing listens on (hold a trevik::test::RefusingPort instead)" "$expected"
