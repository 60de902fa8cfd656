#!/usr/bin/env python3
"""The closing summary of scripts/test.

  test_summary.py ctest TESTS_JSON JUNIT_XML... [--brief]
                                                 the suite: run, passed, failed, per label
                                                 (--brief: only the labels with a failed or
                                                 not-run test); with several JUNIT_XML, one
                                                 for each run of the suite, the counts are
                                                 summed over the runs and each failed test
                                                 says in how many runs it failed
  test_summary.py gtest JSON...                  GoogleTest result files: programs, tests, failures
  test_summary.py bench RESULTS                  the benchmark programs' brief runs: RESULTS has
                                                 "PROGRAM ok", "PROGRAM ok table" or
                                                 "PROGRAM FAILED: WHY", one a line, and
                                                 "PROGRAM missed: GOAL: MEASURED, goal LIMIT"
                                                 for each goal a table reports missed

TESTS_JSON is `ctest --show-only=json-v1` (each test's labels), JUNIT_XML is what
`ctest --output-junit` wrote (a run that left none is left out). Prints indented lines; the first one is the total.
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


def junit_results(junit_xml):
    """Each test case of one run: "passed", "failed" or "skipped"."""
    results = {}
    for case in ET.parse(junit_xml).getroot().iter("testcase"):
        name = case.get("name")
        if case.find("failure") is not None or case.find("error") is not None or case.get("status") == "fail":
            results[name] = "failed"
        elif case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            results[name] = "skipped"
        else:
            results[name] = "passed"
    return results


def ctest(tests_json, junit_xmls, brief=False):
    with open(tests_json, encoding="utf-8") as f:
        listed = json.load(f).get("tests", [])
    labels = {}
    for test in listed:
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels[test["name"]] = list(prop.get("value") or [])
    runs = [junit_results(path) for path in junit_xmls]

    per_label = {}
    total = {"passed": 0, "failed": 0, "skipped": 0}
    failures = {}  # test name: the runs it failed in
    for results in runs:
        for name, result in results.items():
            total[result] += 1
            if result == "failed":
                failures[name] = failures.get(name, 0) + 1
            for label in labels.get(name) or ["(no label)"]:
                per_label.setdefault(label, {"passed": 0, "failed": 0, "skipped": 0})[result] += 1
    ran = total["passed"] + total["failed"]
    outcome = counts(total["passed"], total["failed"], total["skipped"])
    if len(runs) == 1:
        print(f"{plural(ran, 'test')} run: {outcome}")
    else:
        tests = len(set().union(*runs))
        print(f"{plural(len(runs), 'run')} of the suite, {plural(tests, 'test')} each: {outcome}")
    width = max((len(label) for label in per_label), default=0)
    digits = len(str(max((c["passed"] for c in per_label.values()), default=0)))
    for label in sorted(per_label):
        c = per_label[label]
        if brief and not c["failed"] and not c["skipped"]:
            continue
        print(f"  {label:<{width}}  {counts(c['passed'], c['failed'], c['skipped'], digits)}")
    # The most often failed first; with several runs, how often.
    for name in sorted(failures, key=lambda n: (-failures[n], n)):
        how_often = f" in {failures[name]} of {len(runs)} runs" if len(runs) > 1 else ""
        print(f"  failed: {name} ({', '.join(labels.get(name) or ['no label'])}){how_often}")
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
    missed = []
    with open(results, encoding="utf-8") as f:
        for line in f:
            name, _, outcome = line.strip().partition(" ")
            if not name:
                continue
            if outcome.startswith("missed: "):
                missed.append(f"{name}: {outcome[len('missed: '):]}")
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
    if missed:
        print(f"  goals missed in this run ({len(missed)}; their figures are not judged here):")
        for what in missed:
            print(f"    {what}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) >= 3 and sys.argv[1] == "ctest":
        brief = sys.argv[-1] == "--brief"
        junits = sys.argv[3:-1] if brief else sys.argv[3:]
        if junits:
            sys.exit(ctest(sys.argv[2], junits, brief=brief))
    if len(sys.argv) >= 2 and sys.argv[1] == "gtest":
        sys.exit(gtest(sys.argv[2:]))
    if len(sys.argv) == 3 and sys.argv[1] == "bench":
        sys.exit(bench(sys.argv[2]))
    sys.exit(__doc__)
