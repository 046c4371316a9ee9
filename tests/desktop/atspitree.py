#!/usr/bin/python3
"""Prints what a screen reader finds of one application through AT-SPI, one line per
object: its depth, role, name in quotes, its on-screen position and size, and
"checked" for a checked item.

    atspitree.py APPLICATION-NAME
"""
import sys

import pyatspi


def walk(node, depth, out):
    if node is None:
        return
    states = node.getState()
    checked = " checked" if states.contains(pyatspi.STATE_CHECKED) else ""
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        where = f" at {box.x},{box.y} {box.width}x{box.height}"
    except NotImplementedError:
        where = ""
    out.append(f"{depth} {node.getRoleName()} \"{node.name}\"{where}{checked}")
    # Deep enough for a menu, its submenus and their items.
    if depth < 4:
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index), depth + 1, out)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    lines = []
    for app in desktop:
        if app is not None and app.name == sys.argv[1]:
            walk(app, 0, lines)
    print("\n".join(lines))
    return 0 if lines else 1


if __name__ == "__main__":
    sys.exit(main())
