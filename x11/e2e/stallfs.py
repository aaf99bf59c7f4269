#!/usr/bin/python3
"""A folder whose one file, slow.txt, answers every read only after a long
wait, as a network share that stops answering does. For the tests of a
stalled file: the reader blocks in the kernel for the whole wait.

usage: stallfs.py MOUNTPOINT SECONDS   (runs until unmounted)
"""
import errno
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

CONTENT = b"A line that comes far too late\n"


class Stalling(Operations):
    def __init__(self, seconds):
        self.seconds = seconds

    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 2}
        if path == "/slow.txt":
            return {"st_mode": stat.S_IFREG | 0o644, "st_nlink": 1, "st_size": len(CONTENT)}
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "slow.txt"]

    def read(self, path, size, offset, fh):
        time.sleep(self.seconds)
        return CONTENT[offset:offset + size]


if __name__ == "__main__":
    FUSE(Stalling(float(sys.argv[2])), sys.argv[1], foreground=True, direct_io=True)
