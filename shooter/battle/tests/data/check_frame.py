"""Checks a state frame written by the client against the golden frame: the same keys in the
same order at every level, and values of the same kind (integer, floating-point number, text,
list, object). Lists are checked element by element against the golden list's first element.
Exit status 0 when the frame agrees, 1 (with the differences) when it does not."""
import json
import sys


def kind(value):
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, int):
        return "integer"
    if isinstance(value, float):
        return "float"
    if isinstance(value, str):
        return "text"
    if isinstance(value, list):
        return "list"
    if isinstance(value, dict):
        return "object"
    return "null"


def compare(golden, got, where, problems):
    # A float member that happens to be whole is still a number; the writer prints floats in
    # their shortest form, so 4.5 or 30 may both stand for one.
    if kind(golden) == "float" and kind(got) in ("float", "integer"):
        return
    if kind(golden) != kind(got):
        problems.append(f"{where}: {kind(got)} where the golden frame has {kind(golden)}")
        return
    if isinstance(golden, dict):
        if list(golden.keys()) != list(got.keys()):
            problems.append(f"{where}: keys {list(got.keys())} instead of {list(golden.keys())}")
            return
        for key in golden:
            compare(golden[key], got[key], f"{where}.{key}", problems)
    elif isinstance(golden, list) and golden:
        for i, element in enumerate(got):
            compare(golden[0], element, f"{where}[{i}]", problems)


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        golden = json.load(f, object_pairs_hook=dict)
    with open(sys.argv[2], encoding="utf-8") as f:
        got = json.load(f, object_pairs_hook=dict)
    problems = []
    compare(golden, got, "frame", problems)
    if not got["f"]:
        problems.append("frame.f: empty, nothing to check")
    for part in ("b", "p", "i", "o"):
        if not got["s"]["s"][part]:
            problems.append(f"frame.s.s.{part}: empty, nothing to check")
    print("\n".join(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
