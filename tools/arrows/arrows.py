#!/usr/bin/env python3
"""The include arrows between the program's folders, and whether the house still stands.

Lists every arrow (folder of an including file -> folder of the file it includes) with its
count, and fails when the folders form a circle other than the one the design has (the drill
procedures driving the main window) or when an arrow runs up the layers below.

    tools/arrows/arrows.py [source root]
"""

import os
import re
import sys

# Top to bottom: a folder may include from the folders below it. The one arrow up is the
# drill procedures and the stage driving the main window; the main window starts the
# exercises, which ask the stage, so those three folders form the one circle there is. The
# pure rules are at the bottom: the record keeps their facts and kinds.
LAYERS = [
    ".",                      # main.cpp: owns both windows and pairs them
    "windows",                # the pairing of the main window and the card
    "windows/card",           # the くくカード: grid, stamps, rows
    "windows/card/parent",    # the card's section for the parent
    "windows/class",          # a school's class: the name screen, the teacher's page
    "windows/paper",          # printing and the CSV's buttons
    "windows/main",           # the main window and the opening
    "drill/exercises",        # the drills added beside the challenge: tests, lesson
    "drill",                  # tovikbas: drill state, the procedures, the stage
    "windows/elements",       # labels, panels, lines, fonts, pictures
    "platform",               # pacing, settings, sound, voice, single instance
    "platform/record",        # the record of the answers
    "drill/rules",            # the pure rules: facts, tests, orders, memory, lesson plan
]
ALLOWED_UP = {("drill", "windows/main")}
ALLOWED_CIRCLE = {"drill", "drill/exercises", "windows/main"}
SOURCE_DIRS = ("drill", "platform", "windows")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def source_files(root):
    yield "main.cpp"
    for top in SOURCE_DIRS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def arrows(root):
    found = {}
    for path in source_files(root):
        here = os.path.dirname(path) or "."
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        for target in INCLUDE.findall(text):
            if "/" in target:
                resolved = target
            else:
                resolved = os.path.normpath(os.path.join(here, target))
            if not os.path.exists(os.path.join(root, resolved)):
                continue  # a system or generated header
            there = os.path.dirname(resolved) or "."
            if there != here:
                found.setdefault((here, there), []).append(path)
    return found


def circles(edges):
    """Strongly connected sets of more than one folder (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, out = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = set()
            while True:
                w = stack.pop()
                on.discard(w)
                group.add(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(group)

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    found = arrows(root)
    faults = []
    for (a, b), files in sorted(found.items()):
        print(f"{a} -> {b}  ({len(files)})")
        for folder in (a, b):
            if folder not in LAYERS:
                faults.append(f"{folder} is in no layer: add it to LAYERS with its place")
        if a in LAYERS and b in LAYERS and LAYERS.index(b) < LAYERS.index(a) \
                and (a, b) not in ALLOWED_UP:
            faults.append(f"{a} -> {b} runs up, from {', '.join(sorted(set(files)))}")
    for group in circles(found):
        if group != ALLOWED_CIRCLE:
            faults.append("a circle of folders: " + " -> ".join(sorted(group)))
    for fault in sorted(set(faults)):
        print("FAULT: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
