#!/usr/bin/env python3
"""Makes the Windows Installer package of one module with wixl (msitools)
from installer/glimmerline.wxs, the same bytes from the same input.

wixl gives the module no version in the package's file table, and so a
hash instead: Windows Installer would then take it for a file without a
version and leave a versioned one of the same name in place (a module copied
into the system folder by hand, from the zip), and report success. So the
module's file version, from its version resource, is written into the table
(with msibuild of msitools), as Windows Installer compares versions.

wixl writes a new package code and the time of the build into the package's
summary information, and the files' times into its cabinet. So the files are
packed with the time SOURCE_DATE_EPOCH gives (the commit's, in `make dist`),
and the summary's package code and times are then written over, in place:
the package code is made from everything the package holds, which Windows
Installer expects of it (another package, another code), and the times are
SOURCE_DATE_EPOCH's. The product code is made from the version and the
module's architecture: each version is its own product, which a later one
replaces (installer/glimmerline.wxs).

usage: make_msi.py OUTPUT ARCH VERSION MODULE LICENSE ICON WXS [PROJECT_URL]
  ARCH is x64 or x86.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid

# The namespace of the codes made here; it never changes.
NAMESPACE = uuid.UUID("8C1F7A52-3E9B-4D06-A4B1-5F2E7D9C0B38")
# The earliest time a cabinet holds (1980, the start of DOS dates).
EARLIEST = 315532800
# Summary information properties: the package code and two times.
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64


def file_version(module):
    """The file version of the module's version resource (its fixed file
    information), as a.b.c.d."""
    data = open(module, "rb").read()
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise SystemExit(f"make_msi: {module} has no version resource")
    high, low = struct.unpack_from("<II", data, at + 8)
    return f"{high >> 16}.{high & 0xFFFF}.{low >> 16}.{low & 0xFFFF}"


def product_code(arch, version):
    return str(uuid.uuid5(NAMESPACE, f"product {arch} {version}")).upper()


def package_code(arch, version, project_url, files):
    digest = hashlib.sha256(f"{arch}\0{version}\0{project_url}\0".encode())
    for path in files:
        digest.update(hashlib.sha256(open(path, "rb").read()).digest())
    return str(uuid.uuid5(NAMESPACE, "package " + digest.hexdigest())).upper()


def stream_offsets(data, name):
    """The offset in the compound file of each byte of the stream `name` of
    its root storage, and its size."""
    sector_shift, mini_shift = struct.unpack_from("<HH", data, 0x1E)
    first_directory, = struct.unpack_from("<I", data, 0x30)
    cutoff, first_minifat, _, _, difat_count = struct.unpack_from("<IIIII", data, 0x38)
    if difat_count:
        raise SystemExit("make_msi: a package this large is not expected here")
    sector = 1 << sector_shift
    fat_sectors = [s for s in struct.unpack_from("<109I", data, 0x4C) if s < 0xFFFFFFFA]
    fat = []
    for s in fat_sectors:
        fat += struct.unpack_from(f"<{sector // 4}I", data, (s + 1) * sector)

    def chain(start):
        while start < 0xFFFFFFFA:
            yield start
            start = fat[start]

    directory = b"".join(data[(s + 1) * sector:(s + 2) * sector] for s in chain(first_directory))
    entries = {}
    for at in range(0, len(directory), 128):
        length, = struct.unpack_from("<H", directory, at + 0x40)
        start, size = struct.unpack_from("<II", directory, at + 0x74)
        entries[directory[at:at + max(length - 2, 0)].decode("utf-16-le")] = (start, size, at // 128)
    start, size, _ = entries[name]
    if size >= cutoff:
        return [(s + 1) * sector + i for s in chain(start) for i in range(sector)][:size], size
    # A small stream lives in the mini stream, which the root entry's chain holds.
    root_start = struct.unpack_from("<I", directory, 0x74)[0]
    mini_stream = [(s + 1) * sector + i for s in chain(root_start) for i in range(sector)]
    minifat = []
    for s in chain(first_minifat):
        minifat += struct.unpack_from(f"<{sector // 4}I", data, (s + 1) * sector)
    mini = 1 << mini_shift
    offsets = []
    while start < 0xFFFFFFFA:
        offsets += mini_stream[start * mini:(start + 1) * mini]
        start = minifat[start]
    return offsets[:size], size


def stamp_summary(path, code, epoch):
    """Writes the package code and the times over those wixl wrote, in
    place: the new values have the old ones' sizes."""
    data = bytearray(open(path, "rb").read())
    offsets, size = stream_offsets(data, "\x05SummaryInformation")
    stream = bytearray(data[i] for i in offsets)
    section, = struct.unpack_from("<I", stream, 28 + 16)
    count, = struct.unpack_from("<I", stream, section + 4)
    filetime = (epoch + 11644473600) * 10_000_000
    done = set()
    for n in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * n)
        at += section
        kind, = struct.unpack_from("<I", stream, at)
        if pid == PID_REVNUMBER and kind == VT_LPSTR:
            length, = struct.unpack_from("<I", stream, at + 4)
            value = ("{" + code + "}").encode("ascii") + b"\0"
            if length != len(value):
                raise SystemExit(f"make_msi: the package code of {path} has {length} bytes, not {len(value)}")
            stream[at + 8:at + 8 + length] = value
            done.add(pid)
        elif pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            struct.pack_into("<Q", stream, at + 4, filetime)
            done.add(pid)
    if done != {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM}:
        raise SystemExit(f"make_msi: the summary of {path} lacks the package code or a time")
    for i, offset in enumerate(offsets):
        data[offset] = stream[i]
    open(path, "wb").write(data)


def main(output, arch, version, module, licence, icon, wxs, project_url=""):
    epoch = max(int(os.environ.get("SOURCE_DATE_EPOCH", EARLIEST)), EARLIEST)
    code = package_code(arch, version, project_url, [module, licence, icon, wxs])
    with tempfile.TemporaryDirectory() as folder:
        # Copies with the release's time: the cabinet keeps each file's.
        # wixl takes them by names relative to the folder it runs in.
        packed = {}
        for key, path in (("Module", module), ("License", licence), ("Icon", icon)):
            packed[key] = key + os.path.splitext(path)[1]
            shutil.copyfile(path, os.path.join(folder, packed[key]))
            os.utime(os.path.join(folder, packed[key]), (epoch, epoch))
        made = os.path.join(folder, "package.msi")
        defines = {"Version": version, "Win64": "yes" if arch == "x64" else "no",
                   "ProductCode": product_code(arch, version), "ProjectUrl": project_url, **packed}
        command = ["wixl", "-a", arch, "-o", made]
        for key, value in defines.items():
            command += ["-D", f"{key}={value}"]
        subprocess.run(command + [os.path.abspath(wxs)], check=True, cwd=folder, env={**os.environ, "TZ": "UTC"})
        # A versioned file has no hash in the package.
        subprocess.run(["msibuild", made, "-q",
                        f"UPDATE `File` SET `Version` = '{file_version(module)}' WHERE `File` = 'glimmerline.scr'",
                        "-q", "DELETE FROM `MsiFileHash` WHERE `File_` = 'glimmerline.scr'"], check=True)
        stamp_summary(made, code, epoch)
        shutil.move(made, output)


if __name__ == "__main__":
    main(*sys.argv[1:])
