#!/usr/bin/env bash
# The README (README.md, fuzz/README.md, docs/build.md) against the tree, so that a rename or a
# change of the scripts that it does not follow fails here: every path, program, option,
# setting and label it names is the tree's (readme_names.py check); every command of scripts/
# it names is taken as it stands (each run in a copy against stand-ins, harness.sh: it goes on
# to the set-up, or --help and --list end at once); and every log it names is one that a whole
# run of scripts/test or of scripts/demo writes. Exits with status 1 on the first failed check.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

misses=$(python3 "$root/scripts/tests/readme_names.py" check) || fail "the README names what the tree does not hold:
$misses"

set -f  # a README command's words as they stand: no pattern in them is expanded here
while read -r script args; do
  [ "$script" != setup ] || continue  # the copy's set-up is a stand-in; the path is checked above
  # shellcheck disable=SC2086  # the command's words as the README gives them
  run_refusing "$script" $args
  case "$status:$(head -n 1 "$calls" 2>/dev/null)" in
    0:) ;;  # --help, --list
    1:setup) ;;  # taken: it went on to the set-up, which the stand-in refuses
    *) fail "scripts/$script $args, as the README gives it: status $status, calls $(cat "$calls" 2>/dev/null) ($err)" ;;
  esac
done < <(python3 "$root/scripts/tests/readme_names.py" scripts | sort -u)

# The logs of a whole run of each, against stand-ins: the stages that fail here (nothing is
# built) still leave their logs.
made="$work/made"
: >"$made"
for script in test demo; do
  run_playing "$script"
  (cd "$copy/build/logs" && find . | sed 's|^\./||') >>"$made"
done
expect_in "$out" "no encoded tables in build/demo/tools/hostsim/shooter-tables"
while read -r log; do
  grep -qx -- "${log%/}" "$made" || fail "the README names build/logs/$log, which no run of scripts/test or scripts/demo writes"
done < <(python3 "$root/scripts/tests/readme_names.py" logs | sort -u)
echo "readme: ok"
