#!/usr/bin/python3
"""Prints what a screen reader finds in a program: one line per accessible object below the
application named by the first argument, its role, name and whether it takes the focus, tab
separated. Exits with 3 while that program is not on the accessibility bus yet."""
import sys

import pyatspi


def walk(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        focusable = child.getState().contains(pyatspi.STATE_FOCUSABLE)
        print(f"{child.getRoleName()}\t{child.name}\t{int(focusable)}")
        walk(child)


for application in pyatspi.Registry.getDesktop(0):
    if application is not None and application.name == sys.argv[1]:
        walk(application)
        sys.exit(0)
sys.exit(3)
