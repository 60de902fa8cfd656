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

# The check finds what it is meant to: each fault planted in a copy of the documents is named
# (all in one process; a # in FROM stands for the number the document states there, and #+1 in
# TO for one more).
wrong=$(python3 "$root/scripts/tests/readme_names.py" planted <<'PLANTED'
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
) || fail "$wrong"

# Each README command of scripts/, all side by side, its words as they stand (no pattern in them
# is expanded). The copy's set-up is a stand-in; its path is checked above.
side_by_side refusing < <(python3 "$root/scripts/tests/readme_names.py" scripts | sort -u | grep -v '^setup\>' || true)
for i in "${!side_line[@]}"; do
  case "${side_status[i]}:${side_calls[i]%%$'\n'*}" in
    0:) ;;  # --help, --list
    1:setup) ;;  # taken: it went on to the set-up, which the stand-in refuses
    *) fail "scripts/${side_line[i]}, as the README gives it: status ${side_status[i]}, calls ${side_calls[i]} (${side_err[i]})" ;;
  esac
done

# The logs of a whole run of each (side by side), against stand-ins: the stages that fail here
# (nothing is built) still leave their logs.
made="$work/made"
: >"$made"
side_by_side playing <<<$'test\ndemo'
for i in 0 1; do
  (cd "${side_copy[i]}/build/logs" && find . | sed 's|^\./||') >>"$made"
done
expect_in "${side_out[1]}" "no encoded tables in build/demo/tools/hostsim/shooter-tables"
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
