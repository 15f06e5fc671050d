#!/usr/bin/python3
# Prints the text of every message box that the game named NAME shows, one a line, as a screen
# reader finds it on the accessibility bus: the texts that an X window does not carry. Fails (status
# 1) when no such game is on the bus. The game must have started with its accessibility on
# (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1) after the accessibility bus of its session was running.
# usage: box_texts.py NAME
import sys

import pyatspi

BOX_ROLES = (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)


def label_texts(node, depth=0):
    if node is None or depth > 6:
        return
    if node.getRole() == pyatspi.ROLE_LABEL and node.name:
        yield node.name
    for child in node:
        yield from label_texts(child, depth + 1)


def main():
    if len(sys.argv) != 2:
        print("usage: box_texts.py NAME", file=sys.stderr)
        return 2
    found = False
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != sys.argv[1]:
            continue
        found = True
        for window in app:
            if window is not None and window.getRole() in BOX_ROLES:
                for text in label_texts(window):
                    print(text)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
