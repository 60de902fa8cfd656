# The stages of scripts/test and scripts/demo (sourced by both, from the repository root):
# each stage shows one line while it runs and when it ends, and keeps its whole output in
# build/logs/LOGPREFIX STAGE.log. A stage that fails shows the last 40 lines of its log and
# the log's path. With --verbose (or VERBOSE=1) each stage's output streams to the terminal
# as well. Before them, the command line and the settings, which scripts/fuzz and scripts/setup
# read here too: each script reads all of it before it sets up or makes anything, and refuses
# what it does not know.
#
#   stages_usage SCRIPT         the script's usage lines, from its header's "#   scripts/NAME ..."
#   stages_refuse SCRIPT WHY    a refused command line: WHY, the usage and where to read more on
#                               standard error; exits 2
#   stages_renamed SCRIPT       refuses a setting that is no longer read, naming the one that is
#   stages_count SCRIPT VALUE WHAT   refuses a VALUE that is not a whole number, 1 or more:
#                               "WHAT, 1 or more (not "VALUE")" (stages_refuse)
#   stages_jobs SCRIPT          the builds' parallel jobs in `jobs` (TREVIK_JOBS, else every core)
#                               and in `compile_jobs` the argument for CMake's configure that sets
#                               the compiles that run at once: TREVIK_JOBS as well when it is set,
#                               else the build's own default, sized by the machine's memory;
#                               refuses a TREVIK_JOBS that is not a number of jobs
#   stages_init PREFIX [LOGPREFIX]   "test" or "demo": the word in front of every line; LOGPREFIX
#                                    starts the name of each stage's log (e.g. "demo-")
#   stage NAME WHAT CMD...      runs CMD; returns its status
#   stage_watch NAME WHAT READER CMD...   the same, with the progress READER reads from the
#                               stage's log: "READER LOG" prints it while CMD runs (e.g. "45% (120
#                               of 267 steps)", or nothing yet), "READER LOG end" what the closing
#                               line adds (or nothing)
#   stage_build NAME WHAT CMD...   stage_watch for a Ninja build: its share of steps done, and at
#                               the end the steps it took or that nothing needed rebuilding
#   stage_failed NAME WHY       the closing FAILED line for a stage's failure; exits 1

stages_usage() {
  sed -n 's/^#   \(scripts\/[a-z]* .*\)/\1/p' "$1" | sed '1s/^/usage: /; 2,$s/^/       /'
}

stages_refuse() {
  local name
  name=$(basename "$1")
  { echo "$name: $2"; stages_usage "$1"; echo "(scripts/$name --help tells more)"; } >&2
  exit 2
}

# TREVIK_BUILD_DIR once named scripts/test's ASan+UBSan tree and scripts/demo's tree, two trees
# under one name; each has a name of its own now.
stages_renamed() {
  [ -z "${TREVIK_BUILD_DIR+set}" ] && return 0
  echo "$(basename "$1"): TREVIK_BUILD_DIR is not read: the ASan+UBSan tree is TREVIK_ASAN_BUILD_DIR, the optimised tree (scripts/demo's, default build/demo) TREVIK_OPT_BUILD_DIR" >&2
  exit 2
}

stages_count() {
  [[ $2 =~ ^[1-9][0-9]*$ ]] || stages_refuse "$1" "$3, 1 or more (not \"$2\")"
}

stages_jobs() {
  if [ -z "${TREVIK_JOBS+set}" ]; then
    jobs=$(nproc)
    compile_jobs=-UTREVIK_COMPILE_JOBS
  else
    stages_count "$1" "$TREVIK_JOBS" "TREVIK_JOBS is a number of jobs"
    jobs=$TREVIK_JOBS
    compile_jobs=-DTREVIK_COMPILE_JOBS=$TREVIK_JOBS
  fi
}

export LC_NUMERIC=C  # the stage times are worked out from $EPOCHREALTIME, which follows it
logs=build/logs
stages_prefix=
stages_logprefix=
stages_verbose=0
stages_tty=0

stages_init() {
  stages_prefix=$1
  stages_logprefix=${2:-}
  [ "${VERBOSE:-0}" = 0 ] || stages_verbose=1
  [ -t 1 ] && stages_tty=1
  mkdir -p "$logs"
}

stages_took() {  # seconds since $1 (an EPOCHREALTIME), e.g. "0.4 s" or "3 min 12 s"
  local now=$EPOCHREALTIME
  awk -v a="$1" -v b="$now" 'BEGIN { t = b - a; if (t < 60) printf "%.1f s", t;
                                     else printf "%d min %d s", t / 60, t % 60 }'
}

stages_say() { printf '%s: %s\n' "$stages_prefix" "$*"; }

stages_log() { echo "$logs/$stages_logprefix$1.log"; }

# The line of a running stage: redrawn on a terminal, else printed once.
stages_status() {
  if [ "$stages_tty" = 1 ] && [ "$stages_verbose" = 0 ]; then
    printf '\r\033[K%s: %s' "$stages_prefix" "$*"
  else
    stages_say "$*"
  fi
}

stages_end() {  # NAME STATUS START [DETAIL]
  local name=$1 status=$2 start=$3 detail=${4:-}
  [ "$stages_tty" = 1 ] && [ "$stages_verbose" = 0 ] && printf '\r\033[K'
  if [ "$status" -eq 0 ]; then
    stages_say "$name: ok${detail:+, $detail} ($(stages_took "$start"))"
  else
    stages_say "$name: FAILED (exit status $status) after $(stages_took "$start"); the last 40 lines of $(stages_log "$name"):"
    tail -n 40 "$(stages_log "$name")" | sed 's/^/    /'
  fi
}

stage() {
  local name=$1 what=$2 start=$EPOCHREALTIME status=0
  shift 2
  if [ "$stages_verbose" = 1 ]; then
    stages_say "$name: $what"
    "$@" 2>&1 | tee "$(stages_log "$name")" || status=${PIPESTATUS[0]}
  else
    [ "$stages_tty" = 1 ] && stages_status "$name: $what ..."
    "$@" >"$(stages_log "$name")" 2>&1 || status=$?
  fi
  stages_end "$name" "$status" "$start"
  return "$status"
}

# The progress of a long stage, as its READER tells it: redrawn twice a second on a terminal,
# else a line every 10 seconds when it changed.
stage_watch() {
  local name=$1 what=$2 reader=$3 start=$EPOCHREALTIME status=0 pid shown="" last=0 progress line
  shift 3
  local log
  log=$(stages_log "$name")
  if [ "$stages_verbose" = 1 ]; then
    stage "$name" "$what" "$@"
    return
  fi
  "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    progress=$("$reader" "$log" 2>/dev/null || true)
    if [ -n "$progress" ]; then
      line="$name: $what, $progress"
      if [ "$stages_tty" = 1 ]; then
        [ "$line" = "$shown" ] || stages_status "$line"
        shown=$line
      elif [ $(( SECONDS - last )) -ge 10 ] && [ "$line" != "$shown" ]; then
        stages_say "$line"
        shown=$line
        last=$SECONDS
      fi
    elif [ "$stages_tty" = 1 ] && [ -z "$shown" ]; then
      shown="$name: $what ..."
      stages_status "$shown"
    fi
    sleep 0.5
  done
  wait "$pid" || status=$?
  stages_end "$name" "$status" "$start" "$("$reader" "$log" end 2>/dev/null || true)"
  return "$status"
}

stages_share() {  # DONE TOTAL WHAT: e.g. "45% (120 of 267 steps)"
  [ "$2" -gt 0 ] && echo "$(( $1 * 100 / $2 ))% ($1 of $2 $3)"
}

# Ninja writes "[done/total] step" lines: the share done, at the end the steps of the build.
# With nothing to rebuild it says so ("ninja: no work to do."), after the steps of its own
# check of the globbed folders ("[0/2] Re-checking globbed directories...").
stages_ninja_progress() {  # LOG [end]
  local steps
  if [ "${2:-}" = end ]; then
    if grep -q '^ninja: no work to do' "$1"; then
      echo "nothing to rebuild"
    else
      steps=$(sed -n 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/p' "$1" | tail -n 1)
      [ -z "$steps" ] || echo "$steps steps"
    fi
    return 0
  fi
  steps=$(tail -n 20 "$1" | sed -n 's/^\[\([0-9]*\)\/\([0-9]*\)\].*/\1 \2/p' | tail -n 1)
  [ -z "$steps" ] || stages_share $steps steps
}

stage_build() {
  local name=$1 what=$2
  shift 2
  stage_watch "$name" "$what" stages_ninja_progress "$@"
}

# CTest writes "  done/total Test  #id: name ..." as each test ends: the share of tests ended.
stages_ctest_progress() {  # LOG [end]
  [ "${2:-}" != end ] || return 0
  local tests
  tests=$(grep -a -E '^ *[0-9]+/[0-9]+ Test +#' "$1" | tail -n 1 | sed 's/^ *\([0-9]*\)\/\([0-9]*\).*/\1 \2/')
  [ -z "$tests" ] || stages_share $tests "tests ended"
}

stage_failed() {
  stages_say "FAILED: $2 (see $(stages_log "$1"))"
  exit 1
}
