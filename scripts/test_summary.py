#!/usr/bin/env python3
"""The closing summary of scripts/test.

  test_summary.py ctest TESTS_JSON JUNIT_XML [--brief]
                                                 the suite: run, passed, failed, per label
                                                 (--brief: only the labels with a failed or
                                                 not-run test)
  test_summary.py gtest JSON...                  GoogleTest result files: programs, tests, failures
  test_summary.py bench RESULTS                  the benchmark programs' brief runs: RESULTS has
                                                 "PROGRAM ok", "PROGRAM ok table" or
                                                 "PROGRAM FAILED: WHY", one a line

TESTS_JSON is `ctest --show-only=json-v1` (each test's labels), JUNIT_XML is what
`ctest --output-junit` wrote. Prints indented lines; the first one is the total.
"""
import json
import sys
import xml.etree.ElementTree as ET


def plural(n, one, many=None):
    return f"{n} {one if n == 1 else (many or one + 's')}"


def counts(passed, failed, skipped, width=0):
    parts = [f"{passed:>{width}} passed"]
    if failed:
        parts.append(f"{failed} failed")
    if skipped:
        parts.append(f"{skipped} not run")
    return ", ".join(parts)


def ctest(tests_json, junit_xml, brief=False):
    with open(tests_json, encoding="utf-8") as f:
        listed = json.load(f).get("tests", [])
    labels = {}
    for test in listed:
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[test["name"]] = list(prop.get("value") or [])
    results = {}
    for case in ET.parse(junit_xml).getroot().iter("testcase"):
        name = case.get("name")
        if case.find("failure") is not None or case.find("error") is not None or case.get("status") == "fail":
            results[name] = "failed"
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            results[name] = "skipped"
        else:
            results[name] = "passed"

    per_label = {}
    for name, result in results.items():
        for label in labels.get(name) or ["(no label)"]:
            per_label.setdefault(label, {"passed": 0, "failed": 0, "skipped": 0})[result] += 1
    total = {k: sum(1 for r in results.values() if r == k) for k in ("passed", "failed", "skipped")}
    ran = total["passed"] + total["failed"]
    print(f"{plural(ran, 'test')} run: {counts(total['passed'], total['failed'], total['skipped'])}")
    width = max((len(label) for label in per_label), default=0)
    digits = len(str(max((c["passed"] for c in per_label.values()), default=0)))
    for label in sorted(per_label):
        c = per_label[label]
        if brief and not c["failed"] and not c["skipped"]:
            continue
        print(f"  {label:<{width}}  {counts(c['passed'], c['failed'], c['skipped'], digits)}")
    for name in sorted(n for n, r in results.items() if r == "failed"):
        print(f"  failed: {name} ({', '.join(labels.get(name) or ['no label'])})")
    return 1 if total["failed"] else 0


def gtest(files):
    programs = tests = failures = 0
    failed = []
    for path in files:
        try:
            with open(path, encoding="utf-8") as f:
                doc = json.load(f)
        except (OSError, ValueError):
            continue
        programs += 1
        for suite in doc.get("testsuites", []):
            for case in suite.get("testsuite", []):
                if case.get("result") == "SKIPPED" or case.get("status") == "NOTRUN":
                    continue
                tests += 1
                if case.get("failures"):
                    failures += 1
                    failed.append(f"{suite.get('name')}.{case.get('name')}")
    print(f"{plural(programs, 'program')}, {plural(tests, 'test')}: {counts(tests - failures, failures, 0)}")
    for name in failed:
        print(f"  failed: {name}")
    return 1 if failures else 0


def bench(results):
    ran = tables = 0
    failed = []
    with open(results, encoding="utf-8") as f:
        for line in f:
            name, _, outcome = line.strip().partition(" ")
            if not name:
                continue
            ran += 1
            if outcome.startswith("FAILED"):
                failed.append(f"{name}: {outcome.partition(': ')[2]}")
            elif outcome == "ok table":
                tables += 1
    ok = ran - len(failed)
    print(f"benchmarks: {plural(ran, 'program')} run once, briefly: {ok} ran"
          f" ({tables} with their table of goals){f', {len(failed)} failed' if failed else ''}")
    for what in failed:
        print(f"  failed: {what}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) in (4, 5) and sys.argv[1] == "ctest" and sys.argv[4:] in ([], ["--brief"]):
        sys.exit(ctest(sys.argv[2], sys.argv[3], brief=len(sys.argv) == 5))
    if len(sys.argv) >= 2 and sys.argv[1] == "gtest":
        sys.exit(gtest(sys.argv[2:]))
    if len(sys.argv) == 3 and sys.argv[1] == "bench":
        sys.exit(bench(sys.argv[2]))
    sys.exit(__doc__)
