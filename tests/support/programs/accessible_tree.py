#!/usr/bin/python3
"""Prints what a screen reader finds in a program: one line per accessible object below the
application named by the first argument, its role, name, whether it takes the focus and the name
names of the labels it is labelled by (joined by "; "), tab separated. A combo box's items are left out: a screen reader
reads the box by its label and its value. Exits with 3 while that program is not on the
accessibility bus yet."""
import sys

import pyatspi


def walk(accessible):
    for i in range(accessible.childCount):
        child = accessible.getChildAtIndex(i)
        if child is None:
            continue
        focusable = child.getState().contains(pyatspi.STATE_FOCUSABLE)
        labels = []
        for relation in child.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                labels += [relation.getTarget(i).name for i in range(relation.getNTargets())]
        print(f"{child.getRoleName()}\t{child.name}\t{int(focusable)}\t{'; '.join(labels)}")
        if child.getRole() != pyatspi.ROLE_COMBO_BOX:
            walk(child)


for application in pyatspi.Registry.getDesktop(0):
    if application is not None and application.name == sys.argv[1]:
        walk(application)
        sys.exit(0)
sys.exit(3)
