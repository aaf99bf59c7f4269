#!/usr/bin/python3
"""A folder whose reads wait: the tests' stand-in for a network share that
stops answering.

    stalling-folder.py BACKING MOUNTPOINT

Shows the files of BACKING, read-only, at MOUNTPOINT. A read of NAME first
waits as many milliseconds as BACKING/NAME.stall holds, then answers from the
backing file. The wait looks at that file anew every 50 ms, so a test makes
a file stall, or a waiting read answer, whenever it likes (writing 0 ends
every wait). The waiting read holds the reading thread in the kernel, as a
stalled network read does.

Opening a file and asking its size and times never wait: Wine's server
opens files, and an open that stalled would stall every program of the
prefix, which is not what a share does on Windows. For the same reason
reads bypass the kernel's page cache (direct_io): otherwise an open of a
file whose read waits would itself wait, for the page that read holds.

Runs in the foreground until unmounted or ended.
"""
import errno
import os
import sys
import time

import fusepy


class StallingFolder(fusepy.Operations):
    def __init__(self, backing):
        self.backing = backing

    def _path(self, path):
        return os.path.join(self.backing, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self._path(path))
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)
        keys = ("st_mode", "st_size", "st_nlink", "st_uid", "st_gid", "st_atime", "st_mtime", "st_ctime")
        attrs = {key: getattr(st, key) for key in keys}
        # Read-only, as a share the user may not write to.
        attrs["st_mode"] &= ~0o222
        return attrs

    def readdir(self, path, fh):
        try:
            return [".", ".."] + os.listdir(self._path(path))
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        try:
            return os.open(self._path(path), os.O_RDONLY)
        except OSError as e:
            raise fusepy.FuseOSError(e.errno)

    def _stall(self, path):
        """The wait the test asks of a read of this file now, in seconds."""
        try:
            with open(self._path(path) + ".stall") as stall:
                return int(stall.read().strip() or 0) / 1000
        except (OSError, ValueError):
            return 0

    def read(self, path, size, offset, fh):
        started = time.monotonic()
        while time.monotonic() - started < self._stall(path):
            time.sleep(0.05)
        return os.pread(fh, size, offset)

    def release(self, path, fh):
        os.close(fh)
        return 0


def main():
    backing, mountpoint = sys.argv[1:3]
    # Every read and every size asked of the backing file: nothing cached,
    # so an edit of a backing file shows at once. Threads of its own, so that
    # a waiting read holds up nothing else.
    fusepy.FUSE(StallingFolder(backing), mountpoint, foreground=True, nothreads=False, ro=True,
                direct_io=True, attr_timeout=0, entry_timeout=0, negative_timeout=0)


if __name__ == "__main__":
    main()
