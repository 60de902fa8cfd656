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
#   stages_settings SCRIPT      checks every TREVIK_ setting in the environment before anything
#                               is set up or made: one the scripts do not read is refused, naming
#                               those they read (a setting no longer read names the ones that took
#                               its place); a number of jobs, targets or seconds is a whole number
#                               (stages_count), a build type one of CMake's, a tree a folder name
#   stages_count SCRIPT VALUE WHAT   refuses a VALUE that is not a whole number from 1 to
#                               999999: "WHAT, 1 to 999999 (not "VALUE")" (stages_refuse)
#   stages_jobs                 the builds' parallel jobs in `jobs` (TREVIK_JOBS, else every core)
#                               and in the array `pool_args` the arguments for CMake's configure
#                               that set the compiles and the links that run at once:
#                               TREVIK_COMPILE_JOBS (else TREVIK_JOBS) and TREVIK_LINK_JOBS when
#                               set, else the build's own sizing from the memory available when
#                               it is configured and the linker it links with (cmake/JobPools.cmake),
#                               so that no number cached by an earlier configure stays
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

# Every TREVIK_ setting that scripts/test, scripts/demo, scripts/fuzz and scripts/setup read; the
# module's own settings (the servers' origins) are set by the demo for each game, never by hand.
stages_known_settings=(TREVIK_JOBS TREVIK_COMPILE_JOBS TREVIK_LINK_JOBS TREVIK_ASAN_BUILD_DIR
  TREVIK_TSAN_BUILD_DIR TREVIK_FUZZ_CHECK_DIR TREVIK_OPT_BUILD_DIR TREVIK_FUZZ_SECONDS TREVIK_FUZZ_JOBS
  TREVIK_FUZZ_BUILD_DIR TREVIK_FUZZ_BUILD_TYPE)

stages_settings() {
  local script=$1 name
  # TREVIK_BUILD_DIR once named scripts/test's ASan+UBSan tree and scripts/demo's tree, two trees
  # under one name; each has a name of its own now.
  if [ -n "${TREVIK_BUILD_DIR+set}" ]; then
    echo "$(basename "$script"): TREVIK_BUILD_DIR is not read: the ASan+UBSan tree is TREVIK_ASAN_BUILD_DIR, the optimised tree (scripts/demo's, default build/demo) TREVIK_OPT_BUILD_DIR" >&2
    exit 2
  fi
  for name in $(compgen -e); do
    [[ $name == TREVIK_* ]] || continue
    [[ " ${stages_known_settings[*]} " == *" $name "* ]] ||
      stages_refuse "$script" "$name is not a setting of the scripts (they read ${stages_known_settings[*]}; the module's server settings are the demo's and the tests' to set)"
  done
  for name in TREVIK_JOBS TREVIK_COMPILE_JOBS TREVIK_LINK_JOBS; do
    [ -z "${!name+set}" ] || stages_count "$script" "${!name}" "$name is a number of jobs"
  done
  [ -z "${TREVIK_FUZZ_JOBS+set}" ] || stages_count "$script" "$TREVIK_FUZZ_JOBS" "TREVIK_FUZZ_JOBS is a number of targets"
  [ -z "${TREVIK_FUZZ_SECONDS+set}" ] || stages_count "$script" "$TREVIK_FUZZ_SECONDS" "TREVIK_FUZZ_SECONDS is a number of seconds"
  case "${TREVIK_FUZZ_BUILD_TYPE-RelWithDebInfo}" in
    Debug | Release | RelWithDebInfo | MinSizeRel) ;;
    *) stages_refuse "$script" "TREVIK_FUZZ_BUILD_TYPE is a CMake build type: Debug, Release, RelWithDebInfo or MinSizeRel (not \"$TREVIK_FUZZ_BUILD_TYPE\")" ;;
  esac
  for name in TREVIK_ASAN_BUILD_DIR TREVIK_TSAN_BUILD_DIR TREVIK_FUZZ_CHECK_DIR TREVIK_OPT_BUILD_DIR TREVIK_FUZZ_BUILD_DIR; do
    [ -n "${!name+set}" ] || continue
    if [ -z "${!name}" ] || [[ ${!name} == -* ]]; then
      stages_refuse "$script" "$name is the folder of a build tree (not \"${!name}\")"
    elif [ -e "${!name}" ] && [ ! -d "${!name}" ]; then
      stages_refuse "$script" "$name is the folder of a build tree: ${!name} is a file"
    fi
  done
  return 0
}

# A whole number of 1 or more, of at most six digits (a longer one would overflow the shell's
# arithmetic, and no machine runs a million jobs).
stages_count() {
  [[ $2 =~ ^[1-9][0-9]{0,5}$ ]] || stages_refuse "$1" "$3, 1 to 999999 (not \"$2\")"
}

# The help lines of the jobs' settings, the same in every script that builds: [WHAT] the jobs
# run (default "the build").
stages_jobs_help() {
  cat <<EOF
  TREVIK_JOBS            parallel jobs of ${1:-the build} (default: every core, $(nproc) here);
                         when set, the compiles that run at once as well
  TREVIK_COMPILE_JOBS    compiles that run at once (default: TREVIK_JOBS when set, else sized
                         when a tree is configured: 2 GB a compile of the memory available then,
                         beside the links)
  TREVIK_LINK_JOBS       links that run at once (default: sized when a tree is configured: a
                         link counts 4 GB with lld, 10 GB with GNU ld, one runs per two and a half
                         links' worth of the memory available; where one link and one compile do
                         not fit beside each other, one compile or link at a time)
EOF
}

stages_jobs() {
  jobs=${TREVIK_JOBS:-$(nproc)}
  pool_args=()
  if [ -n "${TREVIK_COMPILE_JOBS+set}" ]; then
    pool_args+=(-DTREVIK_COMPILE_JOBS="$TREVIK_COMPILE_JOBS")
  elif [ -n "${TREVIK_JOBS+set}" ]; then
    pool_args+=(-DTREVIK_COMPILE_JOBS="$TREVIK_JOBS")
  else
    pool_args+=(-UTREVIK_COMPILE_JOBS)
  fi
  if [ -n "${TREVIK_LINK_JOBS+set}" ]; then
    pool_args+=(-DTREVIK_LINK_JOBS="$TREVIK_LINK_JOBS")
  else
    pool_args+=(-UTREVIK_LINK_JOBS)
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
