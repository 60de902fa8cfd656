#!/usr/bin/env python3
"""The lists of the shipped canvas documents lay out their entries, read from the documents.

A game fills a list by copying an entry template under the list's content and gives the copies
no place of its own: the content's layout group (engine/canvas/CanvasLayoutGroup.h) places them,
and without one every entry lies on the others and a finger reaches only the topmost. This reads
every scene and template document of the games' assets and of the host simulator's demo games
and names each list content without a layout group: the content a scroll view names, and the
object a script names by a field "Content" or "content". A scroll view with a page view on its
object places its pages itself. It exits with status 1 when there is one.

    scripts/tests/canvas_lists_test.py [TREE]     (TREE: the root of a source tree; this one by default)
"""
import json
import os
import sys
import tempfile

FOLDERS = ["avatar", "shooter", "ludo", "betting_a", "betting_b", "tools/hostsim/demo"]
LAYOUT = "engine.CanvasLayoutGroup"
SCROLL_VIEW = "engine.CanvasScrollView"
CONTENT_FIELDS = {"Content", "content"}


def types(node):
    return [c.get("type", "") for c in node.get("components", []) or [] if isinstance(c, dict)]


def child(node, name):
    for c in node.get("children", []) or []:
        if isinstance(c, dict) and c.get("name") == name:
            return c
    return None


def resolve(tops, path):
    """The node at the path ("a/b/c") from one of the document's top objects, or None."""
    parts = [p for p in path.split("/") if p]
    for top in tops:
        for start in (parts, parts[1:] if parts and parts[0] == top.get("name") else None):
            if start is None:
                continue
            node = top
            for part in start:
                node = child(node, part)
                if node is None:
                    break
            if node is not None:
                return node
    return None


def walk(node, path, out):
    out.append((path, node))
    for c in node.get("children", []) or []:
        if isinstance(c, dict):
            walk(c, path + "/" + c.get("name", "?"), out)


def offences_of(text, name):
    """One line per list content of the document text that has no layout group."""
    try:
        document = json.loads(text)
    except ValueError:
        return []
    if not isinstance(document, dict) or "engine.Canvas" not in text:
        return []
    tops = document.get("objects") if isinstance(document.get("objects"), list) else [document]
    tops = [t for t in tops if isinstance(t, dict)]
    nodes = []
    for top in tops:
        walk(top, top.get("name", "?"), nodes)
    found = []
    for path, node in nodes:
        pages = any(t.endswith("PageView") for t in types(node))
        for component in node.get("components", []) or []:
            if not isinstance(component, dict):
                continue
            fields = component.get("fields") or {}
            if not isinstance(fields, dict):
                continue
            for field, value in fields.items():
                is_view = component.get("type") == SCROLL_VIEW and field == "content"
                if not (is_view or field in CONTENT_FIELDS) or not isinstance(value, dict) or "node" not in value:
                    continue
                if is_view and pages:
                    continue
                target = resolve(tops, value["node"])
                if target is not None and LAYOUT not in types(target):
                    found.append(f"{name}: {path} ({component.get('type')}.{field}): the list content "
                                 f"{value['node']} has no layout group, so its entries lie on one another")
    return found


def offences(tree):
    found = []
    for folder in FOLDERS:
        root = os.path.join(tree, folder)
        for base, dirs, files in os.walk(root):
            dirs[:] = sorted(d for d in dirs if d not in ("tests", "node_modules"))
            for file in sorted(files):
                if not file.endswith(".json"):
                    continue
                full = os.path.join(base, file)
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                found += offences_of(text, os.path.relpath(full, tree))
    return found


def self_check():
    """The check finds what it is meant to, in documents made for it."""
    def doc(content_components, view_extra=(), field="content", script=False):
        view = {"type": SCROLL_VIEW, "fields": {"content": {"node": "list/content", "component": "engine.CanvasPlacement"}}}
        components = [{"type": "engine.CanvasPlacement"}] + ([] if script else [view]) + list(view_extra)
        top = {"name": "layer", "components": [{"type": "engine.CanvasPlacement"}], "children": [
            {"name": "list", "components": components,
             "children": [{"name": "content", "components": content_components}]}]}
        if script:
            top["components"].append({"type": "Game.Rewards", "fields": {field: {"node": "list/content"}}})
        return json.dumps(top)
    placement = [{"type": "engine.CanvasPlacement"}]
    laid_out = placement + [{"type": LAYOUT}]
    cases = [
        (doc(placement), 1, "a scroll view's content without a layout group"),
        (doc(laid_out), 0, "a scroll view's content with one"),
        (doc(placement, [{"type": "Game.PageView"}]), 0, "a page view's pages"),
        (doc(placement, script=True, field="Content"), 1, "a script's Content without one"),
        (doc(laid_out, script=True, field="Content"), 0, "a script's Content with one"),
        (doc(placement, script=True, field="Rows"), 0, "another field"),
        (json.dumps({"name": "scene", "objects": [json.loads(doc(placement))]}), 1, "a scene's object"),
    ]
    ok = True
    for text, want, what in cases:
        got = len(offences_of(text, "planted.json"))
        if got != want:
            print(f"canvas_lists_test: the check finds {got} in {what}, not {want}", file=sys.stderr)
            ok = False
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "ludo", "assets"))
        with open(os.path.join(tree, "ludo", "assets", "layer.json"), "w", encoding="utf-8") as f:
            f.write(doc(placement))
        if len(offences(tree)) != 1:
            print("canvas_lists_test: the check does not read the games' assets", file=sys.stderr)
            ok = False
    return ok


def main():
    tree = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    if not self_check():
        return 1
    found = offences(tree)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
