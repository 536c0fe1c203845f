#!/usr/bin/env python3
# Reads the window's status bar as a screen reader does, over AT-SPI: finds
# the application by its name on the accessibility bus, walks down to its
# status bar and prints the accessible name of each label in it, one a line.
# Exits 1 when the application or its status bar is not (yet) on the bus.
import sys

import pyatspi

APPLICATION = "Dynaskop Monitor"


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        # An object that went away while it was being walked.
        return []


def find(node, role, depth=0):
    if node is None or depth > 40:
        return []
    found = []
    for child in children(node):
        if child is None:
            continue
        if child.getRole() == role:
            found.append(child)
        found.extend(find(child, role, depth + 1))
    return found


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    applications = [a for a in children(desktop) if a is not None and a.name == APPLICATION]
    if not applications:
        print("statusbar_atspi: no application named %r on the bus" % APPLICATION, file=sys.stderr)
        return 1
    bars = find(applications[0], pyatspi.ROLE_STATUS_BAR)
    if not bars:
        print("statusbar_atspi: the application has no status bar", file=sys.stderr)
        return 1
    for label in find(bars[0], pyatspi.ROLE_LABEL):
        print(label.name.replace("\n", " "))
    return 0


if __name__ == "__main__":
    sys.exit(main())
