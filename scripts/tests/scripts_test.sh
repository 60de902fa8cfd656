#!/usr/bin/env bash
# Checks of scripts/demo and scripts/test that need no build: --help tells the options and
# settings and runs nothing, and the stage lines read the progress and the end of a build and
# of a test run from their logs. Exits with status 1 on the first failed check.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }
expect_in() {  # TEXT WHAT...: each WHAT is in TEXT
  local text=$1 what
  shift
  for what in "$@"; do [[ $text == *"$what"* ]] || fail "\"$what\" missing from: $text"; done
}

# --help: exit status 0, the options and settings, and no program of a set-up or a build runs
# (each stands in for itself and notes that it was called); the build trees are not made.
mkdir "$work/bin"
for program in cmake ctest ninja npm apt-get sudo dpkg-query node python3 clang; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$program" "$work" >"$work/bin/$program"
  chmod +x "$work/bin/$program"
done
run_help() {  # SCRIPT: its --help output
  PATH="$work/bin:$PATH" TREVIK_BUILD_DIR="$work/tree" TREVIK_OPT_BUILD_DIR="$work/tree" \
    "$root/scripts/$1" --help || fail "scripts/$1 --help ended with status $?"
}
demo=$(run_help demo)
expect_in "$demo" "usage: scripts/demo" "--list" "--verbose" "--log-to-console" "TREVIK_JOBS" "TREVIK_BUILD_DIR" \
  "shooter " "dice " "demo/GAME.log" "demo: OK: "
test=$(run_help test)
expect_in "$test" "usage: scripts/test" "--verbose" "--repeat N" "runs the selected suite N times in a row" "-L LABEL" \
  "TREVIK_JOBS" "TREVIK_FUZZ_SECONDS" "TREVIK_OPT_BUILD_DIR" "TREVIK_TSAN_BUILD_DIR" "TREVIK_FUZZ_CHECK_DIR"
[ ! -e "$work/called" ] || fail "--help ran: $(cat "$work/called")"
[ ! -e "$work/tree" ] || fail "--help made the build tree"

# The stage lines.
cd "$root"
source scripts/stages.sh
logs="$work/logs"
stages_init test
no_work() { printf '[0/2] Re-checking globbed directories...\nninja: no work to do.\n'; }
some_work() { printf '[0/2] Re-checking globbed directories...\n[1/3] Building CXX object a.o\n[2/3] Building CXX object b.o\n[3/3] Linking CXX executable c\n'; }
line=$(stage_build build "building" no_work)
expect_in "$line" "test: build: ok, nothing to rebuild ("
line=$(stage_build build "building" some_work)
expect_in "$line" "test: build: ok, 3 steps ("
printf '[12/200] Building CXX object a.o\n' >"$work/ninja.log"
[ "$(stages_ninja_progress "$work/ninja.log")" = "6% (12 of 200 steps)" ] || fail "ninja progress: $(stages_ninja_progress "$work/ninja.log")"
printf 'Test project /t\n      Start  3: a\n  1/40 Test   #3: a ....   Passed    0.1 sec\n      Start  1: b\n 10/40 Test   #1: b ....***Failed    0.2 sec\noutput of b\n' >"$work/ctest.log"
[ "$(stages_ctest_progress "$work/ctest.log")" = "25% (10 of 40 tests ended)" ] || fail "ctest progress: $(stages_ctest_progress "$work/ctest.log")"
# The summary of the benchmark programs names each goal a table reports missed.
printf 'bench_a missed: dispatch / loop, 1 listener: 5.051, goal < 3\nbench_a ok table\nbench_b ok\n' >"$work/bench.txt"
summary=$(python3 scripts/test_summary.py bench "$work/bench.txt")
expect_in "$summary" "2 programs run once, briefly: 2 ran (1 with their table of goals)" \
  "goals missed in this run (1" "bench_a: dispatch / loop, 1 listener: 5.051, goal < 3"
echo "scripts: ok"
