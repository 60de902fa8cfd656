# What the checks of the tree share (sourced, with the check's arguments, by layers_test.sh,
# json_integers_test.sh, server_times_test.sh, kept_objects_test.sh, catch_up_test.sh and
# thread_statics_test.sh). The check
# defines offences TREE (one line per offence, "FILE:LINE: ..."), plants a small tree with one case
# of each kind, and ends with tree_verdict, so that it is seen to find what it is meant to before it
# reads the real tree.
#
#   root                  the tree to read: the one argument (a source tree of this project,
#                         with its engine/ folder), else this tree; anything else is refused
#   work                  the planted tree's folder (removed on exit)
#   plant FILE TEXT       appends the line TEXT to the planted tree's FILE
#   tree_sources TREE FOLDER...
#                         the sources (.h, .cpp, .cc, .inc) of those folders of TREE that are
#                         no tests, one path (from TREE) a line, sorted
#   tree_code FILE        the lines of FILE with string literals and line comments taken out
#   tree_verdict NAME WHY EXPECTED
#                         the planted tree's offences are EXPECTED (in any order), else the
#                         check fails with what it found; then the real tree's offences are
#                         none, else each is named under "FAILED: WHY:"; exits 1 on a failure,
#                         prints "NAME: ok" otherwise
tree_check_name=$(basename "$0" .sh)
tree_check_usage="usage: scripts/tests/$(basename "$0") [TREE]"
if [ $# -gt 1 ]; then
  echo "$tree_check_name: one tree at most (given: $*)" >&2; echo "$tree_check_usage" >&2; exit 2
fi
case ${1:-} in
  -h | --help) echo "$tree_check_usage"; exit 0 ;;
  -*) echo "$tree_check_name: unknown option: $1" >&2; echo "$tree_check_usage" >&2; exit 2 ;;
esac
if [ $# -eq 1 ] && [ ! -d "$1" ]; then
  echo "$tree_check_name: no such source tree: $1" >&2; exit 2
fi
if [ $# -eq 1 ] && [ ! -d "$1/engine" ]; then
  echo "$tree_check_name: $1 holds no engine/ folder, so it is no source tree of this project" >&2; exit 2
fi
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
plant() {  # FILE TEXT
  mkdir -p "$(dirname "$work/$1")"
  printf '%s\n' "$2" >>"$work/$1"
}

tree_sources() {  # TREE FOLDER...
  local tree=$1 folder
  shift
  for folder in "$@"; do
    [ -d "$tree/$folder" ] || continue
    (cd "$tree" && find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) \
      -not -path '*/tests/*')
  done | sort
}

tree_code() {  # FILE
  sed -E 's/"([^"\\]|\\.)*"/""/g; s#//.*$##' "$1"
}

tree_verdict() {  # NAME WHY EXPECTED
  local planted found
  planted=$(offences "$work")
  if [ "$(sort <<<"$planted")" != "$(sort <<<"$3")" ]; then
    echo "FAILED: the check of a planted tree found:" >&2
    echo "${planted:-(nothing)}" >&2
    exit 1
  fi
  found=$(offences "$root")
  if [ -n "$found" ]; then
    echo "FAILED: $2:" >&2
    echo "$found" >&2
    exit 1
  fi
  echo "$1: ok"
}
