#!/usr/bin/env python3
"""What the README (README.md, fuzz/README.md, docs/build.md) names, read against the tree.

  readme_names.py check [FOLDER]
                             every path it names exists (a build tree's file: the build or a
                             script names it), every command's program exists and reads the
                             options given to it (-D settings are the build's, -L labels the
                             tests', TREVIK_ settings read somewhere), a usage line is the
                             script's own, the layout names every top folder and what each
                             row names lies in it, the benchmark programs are told apart by
                             whether they print a table of goals as they do, and the fuzz
                             table lists every target, every function named is the code's
                             and the module API's section names each one trevik.h exports,
                             hostsim's commands are its own with their arguments, and the
                             counts stated (benchmark programs, tables of goals, fuzz targets,
                             goals not met, compiles at once on the machine named) are the
                             tree's; prints each miss, status 1 on any. With FOLDER, the
                             documents are read from there (copies with planted faults)
  readme_names.py planted    reads lines DOC^FROM^TO^EXPECTED from standard input: each a
                             fault planted in a copy of DOC (FROM replaced by TO; a # in FROM
                             stands for the number the document states there, #+1 in TO for
                             one more), all checked in this one process; the check of each
                             copy must name the fault with a miss holding EXPECTED. Prints each
                             planted fault that went otherwise, status 1 on any
  readme_names.py scripts    the commands of scripts/ it names, one a line, without the
                             "scripts/" and with placeholders filled in ("test --repeat 2")
  readme_names.py logs       the logs it names, under build/logs, placeholders filled in

Code is what stands in `backquotes` and in the indented blocks; a capitalised word (GAME, N) or
a <word> in it stands for any value.
"""
import fnmatch
import functools
import glob
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
DOCS = ["README.md", "fuzz/README.md", "docs/build.md"]
# Where the documents are read: the tree, or (check FOLDER) a folder holding changed copies of
# them, read against this tree (the README's test plants faults that way).
DOC_ROOT = Path(sys.argv[2]) if len(sys.argv) == 3 and sys.argv[1] == "check" else ROOT
# Values for the placeholders of the commands and the logs the scripts are run with.
VALUES = {"N": "2", "LABEL": "engine_core", "REGEX": "Frame", "GAME": "dice", "STAGE": "setup",
          "SECONDS": "10", "TARGET": "pomelo_client"}
PLACEHOLDER = re.compile(r"<[a-z_]+>|\b[A-Z][A-Z_]*[A-Z]\b|\bN\b")
TOP = sorted(p.name for p in ROOT.iterdir() if p.is_dir() and not p.name.startswith(".")
             and p.name not in ("build", "node_modules") and not p.name.startswith("build-"))


def read(path):
    return Path(path).read_text(encoding="utf-8", errors="replace")


def tree_files():
    """The tree's files, from the root, without the build trees and the peers' packages."""
    found = []
    for folder, dirs, names in os.walk(ROOT):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "node_modules"]
        found += [os.path.relpath(os.path.join(folder, n), ROOT) for n in names]
    return sorted(found)


FILES = tree_files()


def sources(*patterns):
    """The text of the tree's files that match the patterns (fnmatch: * crosses folders), joined;
    the scripts' own tests left out."""
    return "\n".join(read(ROOT / f) for f in FILES
                     if any(fnmatch.fnmatch(f, p) for p in patterns) and not f.startswith("scripts/tests/"))


@functools.lru_cache(maxsize=None)
def named_anywhere(pattern, folder=ROOT):
    """Whether a file or folder of that name (a glob) lies somewhere under FOLDER."""
    under = "" if folder == ROOT else str(folder.relative_to(ROOT)) + "/"
    for f in FILES:
        if f.startswith(under):
            parts = f[len(under):].split("/")
            if any(fnmatch.fnmatch(part, pattern) for part in parts):
                return True
    return False


SCRIPTS = sources("scripts/*")
CMAKE = sources("CMakeLists.txt", "*/CMakeLists.txt", "cmake/*.cmake")
PROGRAMS = {  # the source of each program of ours that the README gives options to
    "scripts": SCRIPTS,
    "hostsim": sources("tools/hostsim/*.cpp", "tools/hostsim/*.h"),
    "mkcontent": sources("tools/mkcontent/*.cpp", "tools/mkcontent/*.h"),
    "peers": sources("tests/peers/*.js"),
}
CODE = sources("*.cpp", "*.h", "*.js", "*.py", "*.cmake", "*CMakeLists.txt", "scripts/*")
# The settings the tree reads: a string literal (the environment, in C++ and Node), a shell or
# CMake variable, a CMake option or cache entry.
SETTINGS = set(re.findall(r'(?:"|\$\{|\$|\$ENV\{|process\.env\.|option\(|set\(|if\()(TREVIK_[A-Z_]+)\b', CODE))
TREES = set(re.findall(r":-(build/[a-z-]+)\}", SCRIPTS)) | {"build/logs"}


class Doc:
    """A document's code: each indented block's commands (lines joined at a trailing
    backslash, comments cut) and each inline span (its line breaks made spaces), with the
    folder of the layout table's row it stands in."""

    def __init__(self, name, text=None):
        self.name = name
        self.folder = (ROOT / name).parent
        self.blocks, self.spans, self.rows = [], [], []
        prose, joined, blank, in_block = [], "", True, False
        for line in (read(DOC_ROOT / name) if text is None else text).split("\n"):
            if line.startswith("    ") and (blank or in_block) and not line.lstrip().startswith(("-", "|")):
                in_block = True
                text = line.split(" #")[0].strip() if not line.strip().startswith("#") else ""
                joined += text.rstrip("\\").strip() + " "
                if not text.endswith("\\"):
                    if joined.strip():
                        self.blocks.append(joined.strip())
                    joined = ""
                prose.append("")
                continue
            in_block = in_block and not line.strip()
            blank = not line.strip()
            prose.append(line)
            row = re.match(r"\| `([a-z_]+)/` \| (.*) \|$", line)
            if row:
                self.rows.append((row.group(1), re.findall(r"`([^`]+)`", row.group(2))))
        self.text = "\n".join(prose)
        self.spans = [re.sub(r"\s+", " ", s) for s in re.findall(r"`([^`]+)`", self.text)]

    def code(self):
        return self.blocks + self.spans


misses = []


def miss(doc, what):
    misses.append(f"{doc.name}: {what}")


def as_glob(text):
    return PLACEHOLDER.sub("*", text)


def path_like(token, doc, base=None):
    if "://" in token or token.startswith("/") or "/" not in token.rstrip("/"):
        return False
    first = token.split("/")[0]
    return first in TOP or first in ("build", ".ci") or (doc.folder / first).exists() or \
        (base is not None and (base / first).exists())


def check_path(doc, token, base=None):
    """A file or folder of the tree (from the root, the document's folder or BASE), or one
    that the build makes in a folder of the tree (a program of bench/core: bench/core/NAME,
    named in that folder's CMakeLists.txt)."""
    if token.startswith("build/"):
        return check_build_path(doc, token)
    for folder in (ROOT, doc.folder, base):
        if folder is not None and glob.glob(str(folder / as_glob(token.rstrip("/")))):
            return
    folder, name = (ROOT / token.rstrip("/")).parent, Path(token.rstrip("/")).name
    if (folder / "CMakeLists.txt").is_file() and re.search(rf"\b{re.escape(name)}\b", read(folder / "CMakeLists.txt")):
        return
    miss(doc, f"no {token}")


def check_build_path(doc, token):
    parts = token.rstrip("/").split("/")
    tree = "/".join(parts[:2])
    if tree not in TREES:
        miss(doc, f"{token}: no script or command of the README makes the tree {tree}")
        return
    if tree == "build/logs":
        return  # the runs of the scripts' test make them
    folder = ROOT
    for part in parts[2:]:
        if (folder / part).is_dir():
            folder = folder / part
            continue
        if part == parts[-1] and not token.endswith("/") and "." not in part and (folder / "CMakeLists.txt").is_file():
            # A program: the folder's build makes it.
            program = r"\S*".join(re.escape(w) for w in PLACEHOLDER.split(part))
            if not re.search(rf"add_executable\({program}[\s)]", read(folder / "CMakeLists.txt")):
                miss(doc, f"{token}: {folder.relative_to(ROOT)}/CMakeLists.txt makes no program {part}")
            return
        # Made by the build of the folder, or by a script: named there.
        words = [w for w in PLACEHOLDER.split(part) if w]
        texts = [SCRIPTS, read(folder / "CMakeLists.txt") if (folder / "CMakeLists.txt").exists() else ""]
        if words and not any(all(re.search(rf"(?<![\w-]){re.escape(w)}(?![\w-])" if w == part else re.escape(w), t)
                                  for w in words) for t in texts):
            miss(doc, f"{token}: neither {folder.relative_to(ROOT)}'s CMakeLists.txt nor a script makes {part}")
            return


def has_option(option, text):
    """Whether TEXT names the option whole: --fas is not --fast."""
    return re.search(rf"(?<![\w-]){re.escape(option)}(?![\w-])", text) is not None


def check_options(doc, command, words):
    program = words[0]
    if program in ("cmake", "ctest"):
        return
    if program.startswith("scripts/"):
        text = read(ROOT / program) if (ROOT / program).is_file() else ""
    elif program.startswith("build/"):
        text = PROGRAMS.get(Path(program).name, "")
    else:
        text = read(ROOT / program) if (ROOT / program).is_file() else ""
    for word in words[1:]:
        if word.startswith("--") and len(word) > 2 and not has_option(word.split("=")[0], text):
            miss(doc, f"{command}: {program} reads no {word}")


def check_settings(doc, code):
    for name in re.findall(r"-D([A-Z_]+)=", code):
        if not name.startswith("CMAKE_") and not re.search(
                rf"option\({name}\b|set\({name}\b[^)]*\bCACHE\b", CMAKE):
            miss(doc, f"-D{name}: the build has no such setting")
    for name in re.findall(r"\bTREVIK_[A-Z_]+\b", code):
        if name not in SETTINGS:
            miss(doc, f"{name}: nothing reads it")
    for label in re.findall(r"(?:^| )-L ([a-z_]+)\b", code):
        if not re.search(rf"trevik_tests\({label}\b|LABELS {label}\b", CMAKE):
            miss(doc, f"-L {label}: no test has the label {label}")


def usage_lines(script):
    """The usage lines of a script's header, as its --help and its refusals print them."""
    return re.findall(r"^#   (scripts/[a-z]+ .*)$", read(ROOT / script), re.M) if (ROOT / script).is_file() else []


def commands(doc):
    """Each piece of code that runs a program: its words."""
    for code in doc.code():
        words = code.split()
        if words and (words[0] in ("cmake", "ctest") or path_like(words[0], doc)):
            yield code, words


def words_of(code):
    return [w.strip("'\",;()") for w in code.split()]


def check_file_name(doc, word, folder=ROOT):
    """A file named without its folder: the module's library, or a file under FOLDER, or a
    file the code names (one it reads or writes)."""
    if re.fullmatch(r"lib([a-z_]+)\.so", word):
        if not re.search(rf"add_library\({word[3:-3]} SHARED", CMAKE):
            miss(doc, f"{word}: no such library")
    elif re.fullmatch(r"[A-Za-z_][\w.-]*\.(h|cpp|md|json|js|sh|py|proto|dict|tsv|txt|conf|hostsim|cmake)", word):
        if not named_anywhere(word, folder) and f'"{word}"' not in CODE:
            miss(doc, f"no file {word} in {'the tree' if folder == ROOT else folder.relative_to(ROOT)}")
    else:
        return False
    return True


def check(doc):
    for code in doc.code():
        check_settings(doc, code)
        for word in words_of(code):
            if path_like(word, doc):
                check_path(doc, word)
            else:
                check_file_name(doc, word)
    for code, words in commands(doc):
        if words[0].startswith("scripts/") and "[" in code:
            if code not in usage_lines(words[0]):
                miss(doc, f"{code}: not a usage line of {words[0]} ({'; '.join(usage_lines(words[0]))})")
            continue
        if words[0].startswith("build/"):
            check_build_path(doc, words[0])
        check_options(doc, code, words)
    for option in re.findall(r"(?:^|\s)(--[a-z][a-z-_]*)", "\n".join(doc.spans)):
        if not any(has_option(option, text) for text in PROGRAMS.values()):
            miss(doc, f"{option}: no program of ours reads it")
    for link in re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", doc.text):
        if not (doc.folder / link).exists():
            miss(doc, f"the link {link} leads nowhere")


def check_layout(doc):
    named = [folder for folder, _ in doc.rows]
    if doc.name == "README.md" and sorted(named) != TOP:
        miss(doc, f"the layout names {sorted(named)}, the tree's top folders are {TOP}")
    for folder, spans in doc.rows:
        for span in spans:
            if " " in span or span.startswith("-") or not (ROOT / folder).is_dir():
                continue
            if "/" in span:
                check_path(doc, span, ROOT / folder)
            elif check_file_name(doc, span, ROOT / folder):
                pass
            elif not named_anywhere(span, ROOT / folder):
                miss(doc, f"the layout's {folder}/ holds no {span}")


def check_benchmarks(doc):
    """The Benchmarks section names every program, those that end with the table of their
    goals (their main is bench::RunAndReport, as bench/CMakeLists.txt reads it) before the
    paragraph of those that print none, the others in it."""
    section = re.search(r"^## Benchmarks\n(.*?)(?=^## )", doc.text, re.S | re.M)
    if not section:
        return
    section = section.group(1)
    others = next((p for p in section.split("\n\n") if "print no table" in p), "")
    for cmake in sorted(ROOT.glob("bench/*/CMakeLists.txt")):
        for program, files in re.findall(r"add_executable\((\w+) ([^)]*)\)", read(cmake)):
            table = any("bench::RunAndReport(" in read(cmake.parent / f) for f in files.split()
                        if (cmake.parent / f).is_file())
            named = re.search(rf"\b{program}\b", section)
            if not named:
                miss(doc, f"the benchmarks do not name {program}")
            elif table == bool(re.search(rf"\b{program}\b", others)):
                miss(doc, f"{program} {'prints' if table else 'prints no'} table of goals, the README says otherwise")


def check_fuzz_targets(doc):
    listed = set(re.findall(r"^\| `([a-z_0-9]+)` \|", doc.text, re.M))
    targets = {p.stem for p in ROOT.glob("fuzz/targets/*.cpp")}
    for target in sorted(targets ^ listed):
        miss(doc, f"the table of targets and fuzz/targets/ differ on {target}")


NUMBERS = {w: n for n, w in enumerate("zero one two three four five six seven eight nine ten eleven "
                                       "twelve thirteen fourteen fifteen sixteen seventeen eighteen "
                                       "nineteen twenty".split())}


def number(word):
    word = word.lower().replace(",", "")
    return int(word) if word.isdigit() else NUMBERS.get(word)


@functools.lru_cache(maxsize=None)
def code_identifiers():
    return set(re.findall(r"[A-Za-z_]\w*", CODE))


def check_functions(doc):
    """Every function the document names (`name(...)`, `Type::name`) is one the code defines or
    calls; and the module API's section names every function module/trevik.h exports."""
    identifiers = code_identifiers()
    for span in doc.spans:
        for name in re.findall(r"(?<![\w.])([A-Za-z_][\w:]*)\(", span):
            last = name.split("::")[-1]
            if last not in identifiers:
                miss(doc, f"{name}: no function of that name in the tree")
    api = re.search(r"^## The module API\n(.*?)(?=^## )", doc.text, re.S | re.M)
    if doc.name == "README.md" and api:
        exported = re.findall(r"TREVIK_API [^(]*?\b(trevik_\w+)\(", read(ROOT / "module/trevik.h"))
        for name in exported:
            if not re.search(rf"`{name}\(", api.group(1)):
                miss(doc, f"the module API's section leaves out {name}")


HOSTSIM_FORMS = dict(re.findall(r'\{"([a-z-]+)", CommandKind::\w+, \d+, \d+,\s*"([^"]*)"\}',
                                read(ROOT / "tools/hostsim/CommandScript.cpp")))


def hostsim_command(doc, text, where):
    """One command of a host simulator script: its word is one of hostsim's, and it has as
    many arguments as that command takes; a usage form (WORD a|b) is hostsim's own."""
    words = text.split()
    if not words or words[0] not in HOSTSIM_FORMS:
        miss(doc, f"{where}: hostsim has no command {words[0] if words else '(none)'}")
        return
    usage = HOSTSIM_FORMS[words[0]].split()
    required = [u for u in usage[1:] if not u.startswith("[")]
    if any("|" in w for w in words[1:]):
        if text not in HOSTSIM_FORMS[words[0]]:
            miss(doc, f"{where}: {text} is not hostsim's form ({HOSTSIM_FORMS[words[0]]})")
        return
    if not len(required) <= len(words) - 1 <= len(usage) - 1 + (9 if "..." in usage else 0):
        miss(doc, f"{where}: {text}: hostsim takes {HOSTSIM_FORMS[words[0]]}")


def check_hostsim_commands(doc):
    import shlex
    for code, words in commands(doc):
        if Path(words[0]).name != "hostsim":
            continue
        args = shlex.split(code)[1:]
        takes_value = {"--serve", "--script", "--answers", "--rounds", "--log", "--rate"}
        i = 0
        while i < len(args):
            if args[i] in takes_value:
                i += 2
                continue
            if not args[i].startswith("-"):
                hostsim_command(doc, args[i], code[:40] + "...")
            i += 1
    for span in doc.spans:
        if span.split()[0] in HOSTSIM_FORMS and "-" in span.split()[0] and len(span.split()) > 1:
            hostsim_command(doc, span, f"`{span}`")


def counted(pattern, text):
    """The numbers TEXT states before PATTERN (digits or a word: 12, twelve)."""
    return [number(m) for m in re.findall(rf"\b(\d[\d,]*|[A-Za-z]+)\s+{pattern}", text)
            if number(m) is not None]


def check_counts(doc):
    """The counts the document states, against what they count."""
    text = re.sub(r"\s+", " ", doc.text)
    programs = []
    for cmake in sorted(ROOT.glob("bench/*/CMakeLists.txt")):
        for program, files in re.findall(r"add_executable\((\w+) ([^)]*)\)", read(cmake)):
            programs.append(any("bench::RunAndReport(" in read(cmake.parent / f) for f in files.split()
                                if (cmake.parent / f).is_file()))
    targets = len(list(ROOT.glob("fuzz/targets/*.cpp")))
    for what, pattern, count in (
            ("benchmark programs", r"benchmark programs\b(?! once)", len(programs)),
            ("programs with a table of goals", r"(?:of them )?with a table of goals", sum(programs)),
            ("fuzz targets", r"(?:libFuzzer |fuzz )targets\b", targets)):
        for stated in counted(pattern, text):
            if stated != count:
                miss(doc, f"it states {stated} {what}; the tree has {count}")
    goals = re.search(r"(\w+) benchmark goals are not met(.*?)(?=\n- |\Z)", doc.text, re.S)
    if goals and number(goals.group(1)) is not None:
        listed = len(re.findall(r"^  - ", goals.group(2), re.M))
        if listed != number(goals.group(1)):
            miss(doc, f"it states {goals.group(1)} benchmark goals not met and lists {listed}")
    for compiles, memory in re.findall(r"compiles at once as the memory allows, (\d+) there \(([\d,]+) MiB available", text):
        out = job_pools(memory.replace(",", ""))
        sized = re.search(r"compiles=(\d+)", out)
        if not sized or sized.group(1) != compiles:
            miss(doc, f"it states {compiles} compiles at once with {memory} MiB available; the build sizes "
                      f"{sized.group(1) if sized else '(nothing: ' + out.strip() + ')'}")


@functools.lru_cache(maxsize=None)
def job_pools(memory):
    """What the build's job pools say for MEMORY MiB available."""
    import subprocess
    return subprocess.run(["cmake", f"-DMEMORY_MIB={memory}", "-DLINK_MIB=4096", "-P",
                           str(ROOT / "cmake/JobPools.cmake")], capture_output=True, text=True).stderr


def doc_misses(doc):
    """The misses of one document (the README's benchmarks and fuzz/README.md's targets with
    their own document)."""
    global misses
    misses = []
    check(doc)
    check_layout(doc)
    check_functions(doc)
    check_hostsim_commands(doc)
    check_counts(doc)
    if doc.name == DOCS[0]:
        check_benchmarks(doc)
    if doc.name == DOCS[1]:
        check_fuzz_targets(doc)
    found, misses = misses, []
    return found


def planted(lines):
    """The planted faults of LINES (DOC^FROM^TO^EXPECTED), each checked in a changed copy of
    its document; what went otherwise, one line each."""
    failures = []
    for line in lines:
        if not line.strip():
            continue
        name, old, new, expected = line.rstrip("\n").split("^")
        text = read(DOC_ROOT / name)
        found = re.search(re.escape(old).replace("\\#", "([0-9]+)"), text)
        if not found:
            failures.append(f"the planted fault '{new}': {name} does not hold '{old}'")
            continue
        if found.groups():
            new = new.replace("#+1", str(int(found.group(1)) + 1))
        said = doc_misses(Doc(name, text[:found.start()] + new + text[found.end():]))
        if not said:
            failures.append(f"the planted fault '{new}' in {name} went unnoticed")
        elif not any(expected in m for m in said):
            failures.append(f"the planted fault '{new}' in {name}: expected \"{expected}\", the check said: "
                            + "; ".join(said))
    return failures


def fill(text):
    return PLACEHOLDER.sub(lambda m: VALUES.get(m.group(0).strip("<>").upper(), m.group(0)), text)


def main():
    docs = [Doc(name) for name in DOCS]
    # The trees the README's own commands configure.
    for doc in docs:
        for code, words in commands(doc):
            if words[0] == "cmake" and "-B" in words:
                TREES.add(words[words.index("-B") + 1])
    if sys.argv[1:2] == ["check"] and len(sys.argv) <= 3:
        found = [m for doc in docs for m in doc_misses(doc)]
        for line in found:
            print(line)
        return 1 if found else 0
    if sys.argv[1:] == ["planted"]:
        failures = planted(sys.stdin.readlines())
        for line in failures:
            print(line)
        return 1 if failures else 0
    if sys.argv[1:] == ["scripts"]:
        for doc in docs:
            for code, words in commands(doc):
                if re.fullmatch(r"scripts/[a-z]+", words[0]) and "[" not in code:
                    print(fill(code)[len("scripts/"):])
        return 0
    if sys.argv[1:] == ["logs"]:
        for doc in docs:
            for code in doc.code():
                for word in words_of(code):
                    if word.startswith("build/logs/") and word != "build/logs/":
                        print(fill(word[len("build/logs/"):]))
                    elif re.fullmatch(r"[A-Za-z-]+\.log", word):
                        print(word)
        return 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main())
