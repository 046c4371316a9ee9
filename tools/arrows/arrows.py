#!/usr/bin/env python3
"""The include arrows between the program's folders, and whether the house still stands.

Lists every arrow (folder of an including file -> folder of the file it includes) with its
count, and fails when the folders form a circle other than the one the design has (the drill
procedures and the stage driving the main window, which starts the exercises), when an arrow
runs up the layers below, or when a file outside the windows, the tests and the bench
includes the main window without being one of the few that may.

    tools/arrows/arrows.py [source root]
"""

import fnmatch
import os
import re
import sys

# Top to bottom: a folder may include from the folders below it. The one arrow up is the
# drill procedures and the stage driving the main window; the main window starts the
# exercises, which ask the stage, so those three folders form the one circle there is. The
# pure rules are at the bottom: the record keeps their facts and kinds.
LAYERS = [
    "bench",                  # the benchmarks: measure the program from above it
    "tests/tools/lessonprotocol",  # the tests' tool playing a lesson for a simulated child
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
SOURCE_DIRS = ("bench", "drill", "platform", "tests/tools", "windows")

# The main window, and the only files outside the windows, the tests and the bench that may
# include it: the program's start, the drill procedures written for the main window, and the
# stage through which every other drill works it. A pattern's * stays within one folder.
MAIN_WINDOW = "windows/main/form1.h"
FREE_TO_INCLUDE_MAIN_WINDOW = ("windows/", "tests/", "bench/")
MAY_INCLUDE_MAIN_WINDOW = (
    "main.cpp",
    "drill/tovikbas.cpp",
    "drill/stage*.cpp",
    "drill/form1stage.cpp",
)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def source_files(root):
    yield "main.cpp"
    for top in SOURCE_DIRS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def includes(root):
    """Each source file with the files of the tree it includes, as paths from the root."""
    for path in source_files(root):
        here = os.path.dirname(path) or "."
        with open(os.path.join(root, path), encoding="utf-8") as f:
            text = f.read()
        targets = []
        for target in INCLUDE.findall(text):
            # As the compiler looks: beside the including file first, then from the root.
            beside = os.path.normpath(os.path.join(here, target))
            if os.path.exists(os.path.join(root, beside)):
                targets.append(beside)
            elif os.path.exists(os.path.join(root, target)):
                targets.append(os.path.normpath(target))
            # Otherwise a system or generated header.
        yield path, targets


def arrows(root):
    found = {}
    for path, targets in includes(root):
        here = os.path.dirname(path) or "."
        for resolved in targets:
            there = os.path.dirname(resolved) or "."
            if there != here:
                found.setdefault((here, there), []).append(path)
    return found


def matches(path, pattern):
    parts, wanted = path.split("/"), pattern.split("/")
    return len(parts) == len(wanted) and all(map(fnmatch.fnmatchcase, parts, wanted))


def main_window_faults(root):
    faults = []
    for path, targets in includes(root):
        if MAIN_WINDOW not in targets or path.startswith(FREE_TO_INCLUDE_MAIN_WINDOW):
            continue
        if not any(matches(path, pattern) for pattern in MAY_INCLUDE_MAIN_WINDOW):
            faults.append(f"{path} includes {MAIN_WINDOW}: only the stage and the files of "
                          "MAY_INCLUDE_MAIN_WINDOW may")
    return faults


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


def main(argv=None):
    argv = sys.argv if argv is None else argv
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    root = os.path.abspath(root)
    found = arrows(root)
    faults = main_window_faults(root)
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
