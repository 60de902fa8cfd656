#!/usr/bin/env python3
"""The module's JSON text goes through one door, read from its sources.

Every document read from outside (a server, the host, content, the cache, a saved file) is parsed
by engine::ParseJson, which reads ill-formed text inside strings as U+FFFD, and every text the
module writes comes from engine::WriteJson, which replaces ill-formed text instead of throwing
(engine/core/Json.h and Json.cpp). This names each call of the JSON library's own reading or
writing anywhere else in the module's sources (tests and test kits aside): a parse, accept or
sax_parse of a JSON type or of an alias of one, a binary form read (from_msgpack, from_cbor, ...),
a "..."_json literal, a stream read into or written from a JSON variable, a read of the protobuf
runtime's JSON reader in a file that does not read through the door first, and any dump(). It
exits with status 1 when there is one.

    scripts/tests/json_door_test.py [TREE]     (TREE: the root of a source tree; this one by default)
"""
import os
import re
import sys
import tempfile

FOLDERS = ["engine", "host", "avatar", "shooter", "ludo", "betting_a", "betting_b", "module"]
DOOR = {"engine/core/Json.h", "engine/core/Json.cpp"}
SKIPPED_FOLDERS = {"tests", "testkit"}
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")
JSON_TYPES = {"json", "ordered_json", "basic_json"}
READS = r"(?:parse|accept|sax_parse|from_msgpack|from_cbor|from_bson|from_ubjson|from_bjdata)"


def code_of(text):
    """`text` with comments removed and the insides of string and character literals blanked,
    line breaks kept, so a pattern in a comment or a log text is not taken for a call."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def sources(tree):
    for folder in FOLDERS:
        for base, dirs, files in os.walk(os.path.join(tree, folder)):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_FOLDERS)
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    path = os.path.join(base, name)
                    relative = os.path.relpath(path, tree).replace(os.sep, "/")
                    if relative not in DOOR:
                        with open(path, encoding="utf-8", errors="replace") as f:
                            yield relative, code_of(f.read())


def aliases(files):
    """The names the tree gives the JSON types (using X = nlohmann::json; ...), to a fixed point."""
    names = set(JSON_TYPES)
    while True:
        pattern = re.compile(r"\busing\s+(\w+)\s*=\s*(?:typename\s+)?(?:::)?(?:[\w:]*::)?(" + "|".join(sorted(names)) + r")\b")
        typedef = re.compile(r"\btypedef\s+(?:::)?(?:[\w:]*::)?(?:" + "|".join(sorted(names)) + r")\b[^;]*?\b(\w+)\s*;")
        found = set(names)
        for _, code in files:
            found.update(m.group(1) for m in pattern.finditer(code))
            found.update(m.group(1) for m in typedef.finditer(code))
        if found == names:
            return names
        names = found


def offences(tree):
    files = list(sources(tree))
    types = "|".join(sorted(aliases(files)))
    checks = [
        ("a parse outside the door", re.compile(r"\b(?:" + types + r")\s*(?:<[^;()]*>)?\s*::\s*" + READS + r"\s*\(")),
        ("a parse outside the door", re.compile(r'""\s*_json\b')),
        ("a write outside the door", re.compile(r"(?:\.|->)\s*dump\s*\(")),
    ]
    declared = re.compile(r"\b(?:" + types + r")\s*(?:<[^;()]*>)?\s*[&*]?\s*(\w+)\s*[;={(,)]")
    # The protobuf runtime's JSON reader takes only text that went through the door first.
    protobuf_read = re.compile(r"\b(?:JsonStringToMessage|JsonToBinaryString|JsonToBinaryStream)\s*\(")
    found = []
    for relative, code in files:
        if "engine::ParseJson" not in code and "engine::WellFormedJsonText" not in code:
            checks_here = checks + [("a parse outside the door", protobuf_read)]
        else:
            checks_here = checks
        variables = {m.group(1) for m in declared.finditer(code)} - {"const", "operator"}
        streamed = []
        if variables:
            names = "|".join(sorted(variables))
            streamed = [("a parse outside the door", re.compile(r">>\s*(?:" + names + r")\b")),
                        ("a write outside the door", re.compile(r"<<\s*(?:" + names + r")\b(?!\s*(?:\.|->|\[|\())"))]
        for number, line in enumerate(code.split("\n"), 1):
            for what, check in checks_here + streamed:
                if check.search(line):
                    found.append(f"{relative}:{number}: {what}: {line.strip()}")
                    break
    return found


def self_check():
    """The check finds what it is meant to in a small planted tree, and nothing else there."""
    planted = {
        "engine/core/Json.cpp": "auto d = nlohmann::json::parse(text); auto t = d.dump();",
        "engine/net/Bad.cpp": "auto d = nlohmann::json::parse(text, nullptr, false);\nstd::string t = d.dump(2);",
        "shooter/live/Bad.h": "using Doc = nlohmann::ordered_json;\nusing Same = Doc;\n"
                              "Same x = Same::parse(s);\nbool ok = Doc::accept(s);",
        "betting_b/common/Bad.cpp": "auto v = nlohmann::json::from_msgpack(bytes);\nauto w = R\"({\"a\":1})\"_json;",
        "ludo/toolkit/Bad.cpp": "nlohmann::json doc;\nin >> doc;\nout << doc;\nauto t = ptr->dump();",
        "host/avatar_messages/Bad.cpp": "auto s = google::protobuf::util::JsonStringToMessage(text, &out);",
        "host/avatar_messages/Fine.cpp": "auto d = engine::ParseJson(json);\nauto s = JsonStringToMessage(text, &out);",
        "ludo/toolkit/Fine.cpp": "// json::parse(text) and x.dump() in a comment\n"
                                 "Log(\"json::parse( failed; dump() \");\nauto d = engine::ParseJson(text);\n"
                                 "auto t = engine::WriteJson(d);\nint n = 1 >> 2;\nmanager.dumpAll();\n"
                                 "JsonValue v = JsonValue::parse(text);\n/* d.dump() */",
        "ludo/toolkit/tests/Fine.cpp": "auto d = nlohmann::json::parse(text); d.dump();",
        "shooter/ui/testkit/Fine.h": "auto d = nlohmann::json::parse(text); d.dump();",
    }
    expected = [
        "betting_b/common/Bad.cpp:1: a parse outside the door",
        "betting_b/common/Bad.cpp:2: a parse outside the door",
        "engine/net/Bad.cpp:1: a parse outside the door",
        "host/avatar_messages/Bad.cpp:1: a parse outside the door",
        "engine/net/Bad.cpp:2: a write outside the door",
        "ludo/toolkit/Bad.cpp:2: a parse outside the door",
        "ludo/toolkit/Bad.cpp:3: a write outside the door",
        "ludo/toolkit/Bad.cpp:4: a write outside the door",
        "shooter/live/Bad.h:3: a parse outside the door",
        "shooter/live/Bad.h:4: a parse outside the door",
    ]
    with tempfile.TemporaryDirectory() as work:
        for relative, text in planted.items():
            path = os.path.join(work, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text + "\n")
        got = sorted(":".join(line.split(":")[:3]) for line in offences(work))
    if got != sorted(expected):
        print("FAILED: the check of a planted tree found:", *got or ["(nothing)"], sep="\n", file=sys.stderr)
        return False
    return True


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    if not self_check():
        return 1
    found = offences(tree)
    if found:
        print("FAILED: JSON read or written outside engine::ParseJson and engine::WriteJson "
              "(engine/core/Json.h):", *found, sep="\n", file=sys.stderr)
        return 1
    print("json door: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
