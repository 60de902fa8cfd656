# What the tests of the scripts share (sourced): a copy of the scripts in a temporary folder in
# which scripts/test, scripts/demo and scripts/fuzz run against stand-ins for the programs they
# call, so that a run sets up and builds nothing and shows what it called and what it made.
#
#   root, work      the source tree; the temporary folder (removed on exit)
#   copy            the copy's root: scripts/ (its scripts/setup a stand-in; scripts/setup itself
#                   runs in a copy of its own), with fuzz/targets,
#                   tools/hostsim/demo and ludo/assets (the content a demo game builds on)
#                   linked from the tree
#   calls           the stand-ins' calls, one a line ("cmake ARGS", "ctest ARGS", "setup", ...)
#   fail WHY        ends the test: "FAILED: WHY", status 1
#   expect_in TEXT WHAT...       each WHAT is in TEXT
#   run_refusing SCRIPT ARG...   runs scripts/SCRIPT in the copy with every program a set-up, a
#                   build or a test run could call replaced by one that notes its call and fails,
#                   without the caller's TREVIK_ settings, with TREVIK_JOBS=$STUB_JOBS (2
#                   unless set; none when empty) and the settings of the array STUB_ENV
#                   (NAME=VALUE); sets status, out and err, and fails when the script does not
#                   end within 120 s
#   run_playing SCRIPT ARG...    the same with stand-ins that succeed: cmake (a build leaves a
#                   stand-in hostsim and mkcontent in its tree, and with STUB_TABLES=1 the shooter's encoded
#                   tables, and with STUB_FUZZ=1 a passing stand-in for each fuzz target), ctest (two tests, "a" labelled
#                   lib_a and "b" lib_b; each run with --output-junit writes its results, "a"
#                   passing and "b" doing what the next word of $STUB_RUNS says: pass, fail, or
#                   none, the run leaving no results), node (a game server: its ports line, then
#                   a summary when its input closes), hostsim (a passing run that removes
#                   its log when the log's name is $STUB_LOST_LOG), the real python3
#   side_by_side BIN             runs each line of its standard input ("[NAME=VALUE...] SCRIPT
#                   ARG...", the words as they stand) as run_refusing (BIN refusing) or
#                   run_playing (BIN playing) would, with the line's settings added to STUB_ENV
#                   (STUB_JOBS=VALUE sets STUB_JOBS), each in a copy of its own and all at once;
#                   for the Nth line (from 0) it sets side_line[N], side_status[N], side_out[N],
#                   side_err[N], side_calls[N] (the calls noted, one a line) and side_copy[N]
#                   (its copy's root). Each run ends within 120 s, else the test fails
#   take LINE       status, out, err, calls and copy become those of the run of LINE in the
#                   last side_by_side (for the checks written for one run at a time)
#   refused SCRIPT ARG...        the script refuses the command line: status 2, a line and the
#                   usage on standard error, no stand-in called, no build folder made
#   was_refused SCRIPT ARG...    the same check of the run last taken or run
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/copy"
calls="$work/calls"

fail() { echo "FAILED: $*" >&2; exit 1; }
expect_in() {
  local text=$1 what
  shift
  for what in "$@"; do [[ $text == *"$what"* ]] || fail "\"$what\" missing from: $text"; done
}

# DIR: a copy of the scripts at DIR, its set-up a stand-in.
make_copy() {
  mkdir -p "$1/fuzz" "$1/tools/hostsim" "$1/ludo"
  cp -R "$root/scripts" "$1/scripts"
  for linked in fuzz/targets tools/hostsim/demo ludo/assets; do ln -s "$root/$linked" "$1/$linked"; done
  cat >"$1/scripts/setup" <<'EOF'
#!/bin/sh
echo "setup" >>"$STUB_CALLS"
exit "${STUB_SETUP_STATUS:-0}"
EOF
  chmod +x "$1/scripts/setup"
}
make_copy "$copy"

# Stand-ins that fail, for what must not run.
mkdir "$work/refusing"
for program in cmake ctest ninja npm apt-get sudo dpkg-query node python3 clang clang++ gcc g++; do
  printf '#!/bin/sh\necho "%s $*" >>"$STUB_CALLS"\nexit 1\n' "$program" >"$work/refusing/$program"
done

# Stand-ins that succeed.
mkdir "$work/playing"
cat >"$work/playing/cmake" <<'EOF'
#!/bin/bash
echo "cmake $*" >>"$STUB_CALLS"
if [ "$1" = --build ]; then
  mkdir -p "$2/tools/hostsim" "$2/tools/mkcontent"
  cp "$STUB_DIR/hostsim" "$2/tools/hostsim/hostsim"
  cp "$STUB_DIR/mkcontent" "$2/tools/mkcontent/mkcontent"
  # With STUB_TABLES=1, the encoded tables the shooter's runs read, one stand-in table each.
  [ "${STUB_TABLES:-}" != 1 ] || for tables in shooter-tables shooter-road-tables; do
    mkdir -p "$2/tools/hostsim/$tables" && : >"$2/tools/hostsim/$tables/stand-in.bytes"
  done
  # With STUB_FUZZ=1, a stand-in program for each fuzz target that notes its call and passes.
  [ "${STUB_FUZZ:-}" != 1 ] || [[ " $* " != *" --target fuzz "* ]] || for target in fuzz/targets/*.cpp; do
    mkdir -p "$2/fuzz"
    target=$(basename "$target" .cpp)
    printf '#!/bin/sh\necho "fuzz_%s $*" >>"$STUB_CALLS"\necho "#2 DONE cov: 1 ft: 1"\necho "stat::number_of_executed_units: 2"\n' \
      "$target" >"$2/fuzz/fuzz_$target"
    chmod +x "$2/fuzz/fuzz_$target"
  done
  echo "[1/1] Linking CXX executable stand-in"
else
  while [ $# -gt 0 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done
fi
EOF
cat >"$work/playing/ctest" <<'EOF'
#!/usr/bin/env python3
import json, os, sys
args = sys.argv[1:]
calls = os.environ["STUB_CALLS"]
with open(calls, "a") as f:
    f.write("ctest " + " ".join(args) + "\n")
tests = (("a", "lib_a"), ("b", "lib_b"))
if "--show-only=json-v1" in args:
    print(json.dumps({"tests": [{"name": n, "properties": [{"name": "LABELS", "value": [l]}]} for n, l in tests]}))
    sys.exit(0)
if "--output-junit" in args:
    counter = calls + ".runs"
    run = int(open(counter).read()) if os.path.exists(counter) else 0
    open(counter, "w").write(str(run + 1))
    outcomes = os.environ.get("STUB_RUNS", "").replace(",", " ").split()
    b = outcomes[run] if run < len(outcomes) else "pass"
    if b == "none":
        sys.exit(8)
    cases = '<testcase name="a" status="run" time="0.1"/>'
    cases += ('<testcase name="b" status="fail" time="0.1"><failure message="Failed"/></testcase>' if b == "fail"
              else '<testcase name="b" status="run" time="0.1"/>')
    with open(args[args.index("--output-junit") + 1], "w") as f:
        f.write(f'<?xml version="1.0"?><testsuite tests="2">{cases}</testsuite>\n')
    print("  1/2 Test  #1: a ....   Passed    0.1 sec")
    print("  2/2 Test  #2: b ...." + ("***Failed    0.1 sec" if b == "fail" else "   Passed    0.1 sec"))
    sys.exit(8 if b == "fail" else 0)
EOF
cat >"$work/playing/node" <<'EOF'
#!/bin/sh
echo "node $*" >>"$STUB_CALLS"
echo '{"http": 40001, "port": 40002}'
cat >/dev/null
echo "stand-in: summary: served" >&2
EOF
cat >"$work/playing/hostsim" <<'EOF'
#!/bin/sh
log=/dev/null
while [ $# -gt 0 ]; do [ "$1" = --log ] && log=$2; shift; done
echo "hostsim $*" >>"$STUB_CALLS"
echo "> stand-in" >>"$log"
echo "hostsim: OK: 1 load completed" | tee -a "$log"
echo "the module's log" >&2
# A record that is gone once the run ends (the run of that name's log), as a run cut short
# would leave it.
[ "$(basename "$log")" != "${STUB_LOST_LOG:-}" ] || rm -f "$log"
EOF
cat >"$work/playing/mkcontent" <<'EOF'
#!/bin/sh
echo "mkcontent $*" >>"$STUB_CALLS"
for out; do :; done
mkdir -p "$out"
EOF
chmod +x "$work"/refusing/* "$work"/playing/*
# The set-up itself, for its own command line: in a copy of its own.
mkdir -p "$work/setup-copy/scripts"
cp "$root/scripts/setup" "$root/scripts/stages.sh" "$work/setup-copy/scripts/"

# SCRIPT BIN ARG...: scripts/SCRIPT in the copy with the stand-ins of BIN first on the path;
# its output goes to $outputs/out and $outputs/err.
outputs=$work
run_in_copy() {
  local script=$1 bin=$2
  shift 2
  rm -rf "$copy/build" "$calls" "$calls.runs"
  # None of the caller's settings of the scripts: a tree named outside the copy stays untouched.
  local name unset=()
  for name in $(compgen -e); do
    [[ $name != TREVIK_* && $name != VERBOSE ]] || unset+=(-u "$name")
  done
  local jobs=() program="$copy/scripts/$script"
  [ "$script" != setup ] || program="$work/setup-copy/scripts/setup"
  [ -z "${STUB_JOBS-2}" ] || jobs=(TREVIK_JOBS="${STUB_JOBS-2}")
  status=0
  timeout -k 5 120 env ${unset[@]+"${unset[@]}"} PATH="$work/$bin:$PATH" STUB_CALLS="$calls" STUB_DIR="$work/playing" \
    ${jobs[@]+"${jobs[@]}"} ${STUB_ENV[@]+"${STUB_ENV[@]}"} "$program" "$@" >"$outputs/out" 2>"$outputs/err" </dev/null ||
    status=$?
  [ "$status" != 124 ] || fail "scripts/$script $* did not end within 120 s: $(tail -n 5 "$outputs/out")"
  out=$(cat "$outputs/out")
  err=$(cat "$outputs/err")
}
run_refusing() { local script=$1; shift; STUB_SETUP_STATUS=1 run_in_copy "$script" refusing "$@"; }
run_playing() { local script=$1; shift; run_in_copy "$script" playing "$@"; }

side_batches=0
side_by_side() {
  local bin=$1 line n=0 i dir batch
  side_batches=$((side_batches + 1))
  batch="$work/side.$side_batches"
  side_line=() side_status=() side_out=() side_err=() side_calls=() side_copy=()
  local -a pids=()
  while IFS= read -r line; do
    side_line[n]=$line
    dir="$batch/$n"
    mkdir -p "$dir"
    make_copy "$dir/copy"
    (
      copy="$dir/copy" calls="$dir/calls" outputs="$dir"
      set -f
      local -a words
      read -ra words <<<"$line"
      while [[ ${words[0]-} =~ ^[A-Z_]+= ]]; do
        if [[ ${words[0]} == STUB_JOBS=* ]]; then STUB_JOBS=${words[0]#*=}; else STUB_ENV+=("${words[0]}"); fi
        words=("${words[@]:1}")
      done
      if [ "$bin" = refusing ]; then run_refusing "${words[@]}"; else run_playing "${words[@]}"; fi
      printf '%s' "$status" >"$dir/status"
    ) &
    pids+=($!)
    n=$((n + 1))
  done
  for i in "${!pids[@]}"; do
    dir="$batch/$i"
    wait "${pids[i]}" || fail "scripts/${side_line[i]}: $(cat "$dir/err" 2>/dev/null)"
    side_status[i]=$(cat "$dir/status")
    side_out[i]=$(cat "$dir/out")
    side_err[i]=$(cat "$dir/err")
    side_calls[i]=$(cat "$dir/calls" 2>/dev/null || true)
    side_copy[i]="$dir/copy"
  done
}

take() {
  local i
  for i in "${!side_line[@]}"; do
    [ "${side_line[i]}" = "$1" ] || continue
    status=${side_status[i]} out=${side_out[i]} err=${side_err[i]}
    copy=${side_copy[i]} calls=${side_copy[i]%/copy}/calls
    return 0
  done
  fail "no run of \"$1\" was made"
}

refused() {
  run_refusing "$@"
  was_refused "$@"
}
was_refused() {
  local script=$1
  shift
  local what="scripts/$script $*"
  [ "$status" = 2 ] || fail "$what: exit status $status, not 2 (stderr: $err)"
  [[ $err == "$script: "* ]] || fail "$what: no line of why: $err"
  expect_in "$err" "usage: scripts/$script "
  [ ! -e "$calls" ] || fail "$what ran: $(cat "$calls")"
  [ ! -e "$copy/build" ] || fail "$what made $(cd "$copy" && find build | head -n 3 | paste -sd ' ')"
}
