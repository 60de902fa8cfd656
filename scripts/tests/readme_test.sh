#!/usr/bin/env bash
# The README (README.md, fuzz/README.md, docs/build.md) against the tree, so that a rename or a
# change of the scripts that it does not follow fails here: every path, program, option (whole,
# not a prefix), setting, label, function and hostsim command it names is the tree's, and every
# count it states is what it counts (readme_names.py check, shown first to find a fault of each
# kind planted in copies of the documents); every command of scripts/
# it names is taken as it stands (each run in a copy against stand-ins, harness.sh: it goes on
# to the set-up, or --help and --list end at once); and every log it names is one that a whole
# run of scripts/test or of scripts/demo writes, and each stage's log such a run writes is named. Exits with status 1 on the first failed check.
set -euo pipefail
source "$(dirname "$0")/harness.sh"

misses=$(python3 "$root/scripts/tests/readme_names.py" check) || fail "the README names what the tree does not hold:
$misses"

# The check finds what it is meant to: each fault planted in a copy of the documents is named.
planted="$work/planted"
while IFS='^' read -r doc from to expected; do
  rm -rf "$planted" && mkdir -p "$planted/fuzz" "$planted/docs"
  for d in README.md fuzz/README.md docs/build.md; do cp "$root/$d" "$planted/$d"; done
  # A # in FROM stands for the number the document states there, and #+1 in TO for one more.
  python3 -c '
import re, sys
path, old, new = sys.argv[1:]
text = open(path, encoding="utf-8").read()
found = re.search(re.escape(old).replace("\\#", "([0-9]+)"), text)
if not found:
    sys.exit(1)
if found.groups():
    new = new.replace("#+1", str(int(found.group(1)) + 1))
open(path, "w", encoding="utf-8").write(text[:found.start()] + new + text[found.end():])
' "$planted/$doc" "$from" "$to" || fail "the planted fault '$to': $doc does not hold '$from'"
  found=$(python3 "$root/scripts/tests/readme_names.py" check "$planted") && fail "the planted fault '$to' in $doc went unnoticed"
  grep -qF -- "$expected" <<<"$found" || fail "the planted fault '$to' in $doc: expected \"$expected\", the check said: $found"
done <<'PLANTED'
README.md^--fast --serve^--fas --serve^reads no --fas
README.md^`trevik_quit()`^`trevik_stop()`^trevik_stop: no function of that name
README.md^`trevik_touch(phase, x, y)`,^^the module API's section leaves out trevik_touch
README.md^'wait-for GameLoadCompleted'^'wait-four GameLoadCompleted'^hostsim has no command wait-four
README.md^unload 'wait-for SceneUnloaded'^'unload now' 'wait-for SceneUnloaded'^unload now: hostsim takes unload
README.md^betting|bet|reveal|payout`^betting|bet|payout`^not hostsim's form
README.md^Five benchmark goals^Six benchmark goals^states Six benchmark goals not met and lists 5
README.md^# there (23,800 MiB^#+1 there (23,800 MiB^compiles at once with 23,800 MiB available; the build sizes
README.md^The # benchmark programs^The #+1 benchmark programs^benchmark programs; the tree has
README.md^(# with a table of goals)^(#+1 with a table of goals)^programs with a table of goals; the tree has
fuzz/README.md^(# fuzz targets^(#+1 fuzz targets^fuzz targets; the tree has
PLANTED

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
named="$work/named"
python3 "$root/scripts/tests/readme_names.py" logs | sort -u >"$named"
while read -r log; do
  grep -qx -- "${log%/}" "$made" || fail "the README names build/logs/$log, which no run of scripts/test or scripts/demo writes"
done <"$named"
# And the other way: each stage's log a whole run writes is one the README's list names.
while read -r log; do
  grep -qx -- "$log" "$named" || fail "a run writes build/logs/$log, which the README's list of the stages' logs leaves out"
done < <(grep -E '^[a-z0-9-]+\.log$' "$made" | sort -u)
echo "readme: ok"
