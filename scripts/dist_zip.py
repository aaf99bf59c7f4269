#!/usr/bin/env python3
"""Writes a zip of the given files that depends on their contents alone: the
entries in the order given, each dated SOURCE_DATE_EPOCH, with fixed
permissions and compression.

usage: dist_zip.py OUT.zip NAME=PATH...
"""
import os
import sys
import time
import zipfile


def main(out, entries):
    stamp = time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"]))[:6]
    with zipfile.ZipFile(out, "w") as archive:
        for entry in entries:
            name, path = entry.split("=", 1)
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3
            info.external_attr = 0o100644 << 16
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
