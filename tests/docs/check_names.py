#!/usr/bin/env python3
"""Checks that every name a document puts in backticks is still in the code.

A backticked path (it holds a slash) must be a file or folder of the
checkout; any other backticked text must be a code name (words joined by
'::', perhaps ending in '()'), and its last word must stand as a whole word
in the project's sources. Prints what is missing and fails, so that a change
that moves the code moves the walk through it too.

    check_names.py DOCUMENT CHECKOUT
"""
import os
import pathlib
import re
import sys

SOURCE_SUFFIXES = {".h", ".cpp", ".c", ".py", ".sh", ".in", ".rc", ".nsi", ".xml"}
NAME = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*(\(\))?$")


def sources(root):
    # Build trees, outputs and dot-folders are left before they are entered:
    # the tests running beside this one make and remove Wine prefixes and
    # mount a folder whose reads wait under build/.
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = [name for name in subfolders if not name.startswith(".") and name not in ("build", "out", "dist")]
        for name in files:
            path = pathlib.Path(folder, name)
            if path.suffix in SOURCE_SUFFIXES or name == "CMakeLists.txt":
                yield path


def main(document, root):
    root = pathlib.Path(root)
    text = pathlib.Path(document).read_text(encoding="utf-8")
    # Fenced code blocks hold commands, not names.
    text = re.sub(r"```.*?```", "", text, flags=re.S)
    quoted = sorted(set(re.findall(r"`([^`\n]+)`", text)))
    words = set()
    for path in sources(root):
        words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", path.read_text(encoding="utf-8", errors="replace")))
    missing = []
    for item in quoted:
        if "/" in item:
            if not (root / item).exists():
                missing.append(f"{item}: no such file")
        elif not NAME.match(item):
            missing.append(f"{item}: neither a path nor a code name")
        elif item.removesuffix("()").split("::")[-1] not in words:
            missing.append(f"{item}: not in the sources")
    for line in missing:
        print(f"{document}: {line}")
    print(f"{len(quoted) - len(missing)} of {len(quoted)} backticked names found")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
