#!/usr/bin/env bash
# Checks of scripts/test, scripts/demo and scripts/fuzz that need no build, each script run in a
# copy against stand-ins for what it calls (harness.sh): --help tells the options and settings
# and runs nothing; a command line a script does not take is refused before anything is set up
# or made; the options it takes reach ctest as they should; the closing summary adds up runs;
# and the stage lines read the progress and the end of a build and of a test run from their
# logs. Exits with status 1 on the first failed check.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

# The runs these checks read, side by side, each in a copy of its own (harness.sh); each check
# below takes the run it reads. First those against stand-ins that refuse every call.
side_by_side refusing <<'EOF'
demo --help
test --help
fuzz --help
setup --help
test --bogus
test --repat 3
test -l engine_core
test engine_core
test --repeat
test --repeat x
test --repeat 0
test --repeat -1
test --repeat 99999999999999999999
test --repeat= -L engine_core
test -L
test -R
test -L --verbose
test -L engine_core --bogus
fuzz --bogus
fuzz -h5
fuzz 0
fuzz nosuch
fuzz 10 nosuch
fuzz 10 20
fuzz pomelo_client 10
demo --bogus
demo nosuch
setup --bogus
setup --help x
TREVIK_BUILD_DIR=build/x test -h
TREVIK_BUILD_DIR=build/x test
TREVIK_BUILD_DIR=build/x demo -h
TREVIK_BUILD_DIR=build/x demo
STUB_JOBS=0 test
STUB_JOBS=x test
STUB_JOBS=2x test
STUB_JOBS=99999999999999999999 test
STUB_JOBS=0 demo
STUB_JOBS=x demo
STUB_JOBS=2x demo
STUB_JOBS=99999999999999999999 demo
STUB_JOBS=0 fuzz
STUB_JOBS=x fuzz
STUB_JOBS=2x fuzz
STUB_JOBS=99999999999999999999 fuzz
TREVIK_FUZZ_SECONDS=5s test
TREVIK_FUZZ_JOBS=0 test
TREVIK_FUZZ_JOBS=x fuzz
TREVIK_FUZZ_SECONDS=0 fuzz
TREVIK_LINK_JOBS=0 test
TREVIK_LINK_JOBS=99999999999999999999 demo
TREVIK_COMPILE_JOBS=x fuzz
TREVIK_COMPILE_JOBS=2x test
TREVIK_FUZZ_BUILD_TYPE=Relase test
TREVIK_FUZZ_BUILD_TYPE=Relase fuzz
TREVIK_ASAN_BUILD_DIR= test
TREVIK_FUZZ_SECOND=5 test
TREVIK_FUZZ_SECOND=5 demo
TREVIK_FUZZ_SECOND=5 fuzz
TREVIK_FUZZ_SECOND=5 setup
EOF

# --help: exit status 0, the options and settings, and nothing set up, built or made.
helped() {  # SCRIPT WHAT...: its --help holds each WHAT
  take "$1 --help"
  [ "$status" = 0 ] || fail "scripts/$1 --help ended with status $status: $err"
  [ ! -e "$calls" ] || fail "scripts/$1 --help ran: $(cat "$calls")"
  [ ! -e "$copy/build" ] || fail "scripts/$1 --help made the build folder"
  local script=$1
  shift
  expect_in "$out" "usage: scripts/$script " "$@"
}
helped demo "--list" "--verbose" "--log-to-console" "TREVIK_JOBS" "TREVIK_OPT_BUILD_DIR" "shooter " "dice " \
  "demo/GAME.log" "demo: OK: "
helped test "--verbose" "--repeat N" "runs the selected suite N times in a row" "-L LABEL" "-R REGEX" \
  "-- ARGUMENT..." "TREVIK_JOBS" "TREVIK_ASAN_BUILD_DIR" "TREVIK_FUZZ_SECONDS" "TREVIK_OPT_BUILD_DIR" \
  "TREVIK_TSAN_BUILD_DIR" "TREVIK_FUZZ_CHECK_DIR"
helped fuzz "SECONDS" "TARGET..." "pomelo_client" "TREVIK_FUZZ_BUILD_DIR" "TREVIK_FUZZ_BUILD_TYPE" "TREVIK_FUZZ_JOBS"
helped setup "apt-get" "npm ci"

# What a script does not take: refused (status 2, why and the usage), nothing called or made.
for i in "${!side_line[@]}"; do
  line=${side_line[i]}
  [[ ! $line =~ ^[a-z]+\ --help$ && $line != [A-Z]* ]] || continue  # the --help runs and the settings' runs
  take "$line"
  # shellcheck disable=SC2086  # the words of the table
  was_refused $line
done
refused setup '' x  # an empty first word is no way past the check
refused test -L ''  # nor is an empty selection
refused test -R ''
take "test --repeat x"
expect_in "$err" 'test: --repeat takes a number of runs, 1 to 999999 (not "x")'
take "test --repat 3"
expect_in "$err" 'test: unknown argument "--repat" (other arguments for ctest go after --)'
# A setting that is no longer read is refused too, naming the two that took its place.
for script in test demo; do
  take "TREVIK_BUILD_DIR=build/x $script -h"
  [ "$status" = 0 ] || fail "scripts/$script -h with TREVIK_BUILD_DIR set: status $status"
  take "TREVIK_BUILD_DIR=build/x $script"
  [ "$status" = 2 ] && [ ! -e "$copy/build" ] && [ ! -e "$calls" ] ||
    fail "scripts/$script with TREVIK_BUILD_DIR set: status $status"
  expect_in "$err" "TREVIK_BUILD_DIR is not read" "TREVIK_ASAN_BUILD_DIR" "TREVIK_OPT_BUILD_DIR"
done
# A TREVIK_JOBS that is no number is refused.
for script in test demo fuzz; do
  for jobs in 0 x 2x 99999999999999999999; do
    take "STUB_JOBS=$jobs $script"
    [ "$status" = 2 ] && [ ! -e "$calls" ] && [ ! -e "$copy/build" ] || fail "TREVIK_JOBS=$jobs scripts/$script: status $status"
    expect_in "$err" "TREVIK_JOBS is a number of jobs, 1 to 999999 (not \"$jobs\")"
  done
done
# Every setting is read with the rest, before anything is set up: a bad one is refused at once,
# not after the builds and the suite.
while read -r script setting value what; do
  take "$setting=$value $script"
  was_refused "$script"
  expect_in "$err" "$setting is a number of $what, 1 to 999999 (not \"$value\")"
done <<'EOF'
test TREVIK_FUZZ_SECONDS 5s seconds
test TREVIK_FUZZ_JOBS 0 targets
fuzz TREVIK_FUZZ_JOBS x targets
fuzz TREVIK_FUZZ_SECONDS 0 seconds
test TREVIK_LINK_JOBS 0 jobs
demo TREVIK_LINK_JOBS 99999999999999999999 jobs
fuzz TREVIK_COMPILE_JOBS x jobs
test TREVIK_COMPILE_JOBS 2x jobs
EOF
for script in test fuzz; do
  take "TREVIK_FUZZ_BUILD_TYPE=Relase $script"
  was_refused "$script"
  expect_in "$err" 'TREVIK_FUZZ_BUILD_TYPE is a CMake build type: Debug, Release, RelWithDebInfo or MinSizeRel (not "Relase")'
done
take "TREVIK_ASAN_BUILD_DIR= test"
was_refused test
expect_in "$err" 'TREVIK_ASAN_BUILD_DIR is the folder of a build tree (not "")'
# A setting that no script reads (a misspelt one, or the module's own) is refused, naming those
# the scripts read.
for script in test demo fuzz setup; do
  take "TREVIK_FUZZ_SECOND=5 $script"
  was_refused "$script"
  expect_in "$err" "TREVIK_FUZZ_SECOND is not a setting of the scripts (they read TREVIK_JOBS " "TREVIK_FUZZ_SECONDS"
done

# Then the runs against stand-ins that succeed, side by side.
side_by_side playing <<'EOF'
STUB_JOBS=3 test -L engine_core
STUB_JOBS= test
STUB_JOBS= demo
STUB_JOBS= fuzz
TREVIK_COMPILE_JOBS=5 TREVIK_LINK_JOBS=1 test
test
demo
fuzz
STUB_FUZZ=1 TREVIK_FUZZ_SECONDS=7 fuzz pomelo_client
STUB_TABLES=1 STUB_LOST_LOG=shooter.live.log demo shooter
test -L engine_core
test --verbose --repeat=2 -R Frame|Window -- -E Screen --timeout 300
STUB_RUNS=fail,pass,fail,pass,none,pass test --repeat 3
EOF

# TREVIK_JOBS sets the builds' jobs and the compiles among them; unset, the build sizes the
# compiles by the machine's memory (a number of its own, not every core).
take "STUB_JOBS=3 test -L engine_core"
grep -qx -- "cmake -S . -B build/test .* -DTREVIK_COMPILE_JOBS=3 -UTREVIK_LINK_JOBS" "$calls" && grep -qx -- "cmake --build build/test --parallel 3" "$calls" ||
  fail "TREVIK_JOBS=3 scripts/test called: $(cat "$calls")"
for script in test demo fuzz; do
  take "STUB_JOBS= $script"
  grep -q -- "^cmake -S . .* -UTREVIK_COMPILE_JOBS -UTREVIK_LINK_JOBS" "$calls" && grep -q -- "^cmake --build .* --parallel $(nproc)" "$calls" ||
    fail "scripts/$script without TREVIK_JOBS called: $(cat "$calls")"
  # The fuzz check of scripts/test too.
  [ "$script" != test ] || grep -q -- "^cmake -S . -B build/fuzz-check .* -UTREVIK_COMPILE_JOBS -UTREVIK_LINK_JOBS" "$calls" ||
    fail "the fuzz check's tree: $(cat "$calls")"
done

# The compiles and the links that run at once: set by hand, each reaches every tree's configure;
# unset, each tree's configure sizes them afresh, whatever an earlier configure cached.
take "TREVIK_COMPILE_JOBS=5 TREVIK_LINK_JOBS=1 test"
[ "$(grep -c -- "^cmake -S . .* -DTREVIK_COMPILE_JOBS=5 -DTREVIK_LINK_JOBS=1$" "$calls")" = 4 ] ||
  fail "TREVIK_COMPILE_JOBS=5 TREVIK_LINK_JOBS=1 scripts/test configured: $(grep '^cmake -S' "$calls")"
for script in test demo fuzz; do
  take "$script"
  ! grep -- "^cmake -S . " "$calls" | grep -qv -- " -DTREVIK_COMPILE_JOBS=2 -UTREVIK_LINK_JOBS$" ||
    fail "TREVIK_JOBS=2 scripts/$script configured: $(grep '^cmake -S' "$calls")"
done
# How the build sizes them, for the memory available and a link's share (4 GB with lld, 10 GB
# with GNU ld): a small machine runs one heavy job at a time.
while read -r memory link expected; do
  got=$(cmake -DMEMORY_MIB="$memory" -DLINK_MIB="$link" -P "$root/cmake/JobPools.cmake" 2>&1)
  [ "$got" = "$expected" ] || fail "job pools for $memory MiB, $link MiB a link: $got, not $expected"
done <<'EOF'
24000 4096 links=2 compiles=7 shared=OFF
22000 10240 links=1 compiles=5 shared=OFF
6144 4096 links=1 compiles=1 shared=OFF
4096 4096 links=1 compiles=1 shared=ON
4096 10240 links=1 compiles=1 shared=ON
12000 10240 links=1 compiles=1 shared=ON
64000 4096 links=6 compiles=19 shared=OFF
EOF

# scripts/fuzz takes its seconds from TREVIK_FUZZ_SECONDS when the command line gives none.
take "STUB_FUZZ=1 TREVIK_FUZZ_SECONDS=7 fuzz pomelo_client"
[ "$status" = 0 ] && grep -q -- "^fuzz_pomelo_client -max_total_time=7 " "$calls" ||
  fail "TREVIK_FUZZ_SECONDS=7 scripts/fuzz pomelo_client: status $status, called $(cat "$calls")"

# The checks of the tree take a tree, nothing else: one that is not there, or an option, fails.
for check in "$root"/scripts/tests/*_test.sh; do
  grep -q '^source .*/tree_check.sh"' "$check" || continue
  for args in /no/such/tree --bogus "$root $root"; do
    # shellcheck disable=SC2086  # the words of the case
    if bash "$check" $args >/dev/null 2>&1; then
      fail "scripts/tests/$(basename "$check") $args passed"
    fi
  done
done

# A game of two runs whose second run is cut short after the first passed (its record gone, so
# the two records cannot be joined) fails, with a verdict that says so.
take "STUB_TABLES=1 STUB_LOST_LOG=shooter.live.log demo shooter"
[ "$status" = 1 ] || fail "scripts/demo shooter with its second record gone: status $status: $out"
expect_in "$out" "demo: FAILED: shooter: the game's run was cut short (status 1)"

# What it takes reaches ctest: -L and -R with their values, what follows -- as it is; with a
# selection the other sanitizer, the fuzz targets and the optimised suite are left out.
ctest_runs() { grep -c -- '--output-junit' "$calls" || true; }
take "test -L engine_core"
[ "$status" = 0 ] || fail "scripts/test -L engine_core: status $status: $out"
grep -q -- "^ctest .* --parallel 2 .*--output-junit [^ ]*/build/logs/tests.xml -L engine_core$" "$calls" ||
  fail "scripts/test -L engine_core called: $(cat "$calls")"
! grep -q "TREVIK_TSAN=ON\|fuzz\|RelWithDebInfo" "$calls" || fail "a selection built more: $(cat "$calls")"
expect_in "$out" "TSan not run (tests were selected)" "fuzz: not run (tests were selected)" \
  "optimised build (RelWithDebInfo): not run (tests were selected)" "test: OK"

take "test --verbose --repeat=2 -R Frame|Window -- -E Screen --timeout 300"
[ "$status" = 0 ] || fail "scripts/test --repeat=2 -R ... -- ...: status $status: $out"
[ "$(ctest_runs)" = 2 ] || fail "--repeat=2 ran the suite $(ctest_runs) times"
[ "$(grep -c -- "--parallel 4 .* -R Frame|Window -E Screen --timeout 300$" "$calls")" = 2 ] ||
  fail "--repeat=2 -R ... -- ... called: $(cat "$calls")"
expect_in "$out" "tests-1: running the suite" "tests-2: running the suite"

# The whole run, three times over, test b failing in two runs: each stage has its log and the
# summary says how often b failed.
take "STUB_RUNS=fail,pass,fail,pass,none,pass test --repeat 3"
[ "$status" = 1 ] || fail "a whole run with failed tests: status $status: $out"
[ "$(ctest_runs)" = 6 ] || fail "--repeat 3 ran the suites $(ctest_runs) times"
grep -q "TREVIK_TSAN=ON" "$calls" && grep -q "RelWithDebInfo" "$calls" && grep -q "TREVIK_FUZZ=ON" "$calls" ||
  fail "a whole run left out a tree: $(cat "$calls")"
expect_in "$out" "3 runs of the suite, 2 tests each: 4 passed, 2 failed" "failed: b (lib_b) in 2 of 3 runs" \
  "optimised build (RelWithDebInfo), the suite again: 2 runs of the suite, 2 tests each: 4 passed" \
  "run 2 of 3 left no results (see build/logs/opt-tests-2.log)" "benchmarks: FAILED (see build/logs/bench.log)" \
  "FAILED: tests-1 tests-3 tsan fuzz opt-tests-2 bench (see build/logs/tests-1.log)"
for stage in setup configure build tests-1 tests-2 tests-3 tsan-configure tsan-build tsan fuzz opt-configure \
             opt-build opt-tests-1 opt-tests-2 opt-tests-3 bench; do
  [ -f "$copy/build/logs/$stage.log" ] || fail "no log of the stage $stage: $(ls "$copy/build/logs")"
done

# The summary of the suite's runs, on made-up results: per label, the failed tests most often
# failed first and in how many runs; a test not run is told apart; one run says no "K of N".
junit() {  # FILE CASE...: CASE is NAME=passed|failed|skipped
  local file=$1 case name result
  shift
  {
    echo '<?xml version="1.0"?><testsuite>'
    for case in "$@"; do
      name=${case%=*} result=${case#*=}
      case "$result" in
        passed) echo "<testcase name=\"$name\" status=\"run\"/>" ;;
        failed) echo "<testcase name=\"$name\" status=\"fail\"><failure message=\"x\"/></testcase>" ;;
        skipped) echo "<testcase name=\"$name\" status=\"notrun\"><skipped/></testcase>" ;;
      esac
    done
    echo '</testsuite>'
  } >"$work/$file"
}
printf '%s' '{"tests": [{"name": "a", "properties": [{"name": "LABELS", "value": ["core"]}]},
  {"name": "b", "properties": [{"name": "LABELS", "value": ["core", "net"]}]},
  {"name": "c", "properties": [{"name": "LABELS", "value": ["net"]}]}, {"name": "d"}]}' >"$work/tests.json"
junit run1.xml a=passed b=failed c=failed d=passed
junit run2.xml a=passed b=failed c=passed d=skipped
junit run3.xml a=failed b=failed c=passed d=passed
junit run4.xml a=passed b=passed c=failed d=passed
summarise() {  # FILE... [--brief]: test_summary.py's lines in `summary`, its status in `status`
  status=0
  summary=$(python3 "$root/scripts/test_summary.py" ctest "$work/tests.json" "$@") || status=$?
}
summarise "$work"/run{1,2,3}.xml
[ "$status" = 1 ] && [ "$summary" = "3 runs of the suite, 4 tests each: 6 passed, 5 failed, 1 not run
  (no label)  2 passed, 1 not run
  core        2 passed, 4 failed
  net         2 passed, 4 failed
  failed: b (core, net) in 3 of 3 runs
  failed: a (core) in 1 of 3 runs
  failed: c (net) in 1 of 3 runs" ] || fail "the summary of three runs (status $status): $summary"
summarise "$work/run2.xml"
[ "$status" = 1 ] && [ "$summary" = "3 tests run: 2 passed, 1 failed, 1 not run
  (no label)  0 passed, 1 not run
  core        1 passed, 1 failed
  net         1 passed, 1 failed
  failed: b (core, net)" ] || fail "the summary of one run (status $status): $summary"
# --brief: only the labels with a failed or not-run test.
summarise "$work/run4.xml" "$work/run4.xml" --brief
[ "$status" = 1 ] && [ "$summary" = "2 runs of the suite, 4 tests each: 6 passed, 2 failed
  net         2 passed, 2 failed
  failed: c (net) in 2 of 2 runs" ] || fail "the brief summary (status $status): $summary"
junit run5.xml a=passed b=passed c=passed d=passed
summarise "$work/run5.xml"
[ "$status" = 0 ] || fail "a run without failures: status $status: $summary"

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
