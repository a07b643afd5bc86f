#!/usr/bin/env python3
"""Checks that every library folder includes only its own headers and those of
the layers below it. The layers and their dependencies are read from the
orvanta_library() calls in the root CMakeLists.txt, so the order is written in
one place. Within the platform library the device backends also stay apart:
none includes another's folder; what they share lies in platform/ itself.
Usage: check-layers.py SOURCE_DIR"""
import os
import re
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "."
cmake = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
cmake = re.sub(r"#[^\n]*", "", cmake)

folders = {}  # folder -> library name
deps = {}     # library name -> direct orvanta dependencies
for name, body in re.findall(r"orvanta_library\((\w+)\s+([^)]*)\)", cmake):
    words = body.split()
    section = None
    deps[name] = []
    for word in words:
        if word in ("DIRS", "DEPS"):
            section = word
        elif section == "DIRS":
            folders[word] = name
        elif section == "DEPS" and word.startswith("orvanta_"):
            deps[name].append(word[len("orvanta_"):])


def reachable(name):
    seen, stack = {name}, [name]
    while stack:
        for d in deps.get(stack.pop(), []):
            if d not in seen:
                seen.add(d)
                stack.append(d)
    return seen


def library_of(path):
    folder = os.path.dirname(path)
    return folders.get(folder)


# Folders of one library that may not include each other.
APART = ("platform/gl", "platform/vulkan", "platform/recording")

include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
faults = []
for folder, name in sorted(folders.items()):
    allowed = reachable(name)
    directory = os.path.join(root, folder)
    for entry in sorted(os.listdir(directory)):
        if not entry.endswith((".cpp", ".h")):
            continue
        text = open(os.path.join(directory, entry), encoding="utf-8").read()
        for target in include.findall(text):
            owner = library_of(target)
            if owner is None:
                if not os.path.exists(os.path.join(directory, target)):
                    faults.append(f"{folder}/{entry}: includes {target}, which no layer holds")
            elif owner not in allowed:
                faults.append(f"{folder}/{entry}: layer {name} includes {target} of layer {owner}")
            elif folder in APART and os.path.dirname(target) in APART and os.path.dirname(target) != folder:
                faults.append(f"{folder}/{entry}: backend includes {target} of another backend")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
