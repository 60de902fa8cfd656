# The stages of scripts/test and scripts/demo (sourced by both, from the repository root):
# each stage shows one line while it runs and when it ends, and keeps its whole output in
# build/logs/LOGPREFIX STAGE.log. A stage that fails shows the last 40 lines of its log and
# the log's path. With --verbose (or VERBOSE=1) each stage's output streams to the terminal
# as well.
#
#   stages_init PREFIX [LOGPREFIX]   "test" or "demo": the word in front of every line; LOGPREFIX
#                                    starts the name of each stage's log (e.g. "demo-")
#   stage NAME WHAT CMD...      runs CMD; returns its status
#   stage_build NAME WHAT CMD...   the same for a Ninja build: its progress as a percentage
#   stage_failed NAME WHY       the closing FAILED line for a stage's failure; exits 1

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

# Ninja writes "[done/total] step" lines; the stage line shows the share done: redrawn twice a
# second on a terminal, else a line every 10 seconds.
stage_build() {
  local name=$1 what=$2 start=$EPOCHREALTIME status=0 pid shown="" last=0 steps
  shift 2
  local log
  log=$(stages_log "$name")
  if [ "$stages_verbose" = 1 ]; then
    stage "$name" "$what" "$@"
    return
  fi
  "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    steps=$(tail -n 20 "$log" 2>/dev/null | sed -n 's/^\[\([0-9]*\)\/\([0-9]*\)\].*/\1 \2/p' | tail -n 1)
    if [ -n "$steps" ]; then
      set -- $steps
      local line="$name: $what, $(( $1 * 100 / $2 ))% ($1 of $2 steps)"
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
  steps=$(sed -n 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/p' "$log" | tail -n 1)
  stages_end "$name" "$status" "$start" "$( [ -n "$steps" ] && echo "$steps steps" || echo "up to date")"
  return "$status"
}

stage_failed() {
  stages_say "FAILED: $2 (see $(stages_log "$1"))"
  exit 1
}
