#!/usr/bin/env python3
"""`make dist` as a release is made, in two fresh clones of the checked-out
commit at different paths, built one after the other.

usage: dist_test.py build SOURCE WORK          clones SOURCE twice into WORK and runs `make dist` in each
       dist_test.py reproducible WORK          the two agree byte for byte, with no build paths or link times
       dist_test.py contents WORK VERSION      the files, their names and checksums, the zip's entries
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import time
import zipfile

# Different folders at different depths, so that a path left in a binary shows.
CLONES = ("a/glimmerline", "b/another/clone/of/glimmerline")
ZIP_ENTRIES = ["INSTALL.txt", "x64/glimmerline.scr", "x86/glimmerline.scr"]
PE_MACHINES = {"x64/glimmerline.scr": 0x8664, "x86/glimmerline.scr": 0x14C}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def build(source, work):
    shutil.rmtree(work, ignore_errors=True)
    commit = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], check=True,
                            capture_output=True, text=True).stdout.strip()
    if subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                      check=True, capture_output=True, text=True).stdout:
        print(f"note: the clones build commit {commit}, not the changes in {source} that are not committed")
    # The clones take their time stamps from the commit, and their jobs from
    # their own make, not from whatever runs this test.
    env = {k: v for k, v in os.environ.items()
           if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
    for clone in CLONES:
        path = os.path.join(work, clone)
        subprocess.run(["git", "clone", "-q", source, path], check=True)
        log = path + ".log"
        started = time.monotonic()
        with open(log, "w") as out:
            result = subprocess.run(["make", "dist", "JOBS=2"], cwd=path, env=env, stdout=out,
                                    stderr=subprocess.STDOUT)
        print(f"make dist of {commit} in {path}: {time.monotonic() - started:.0f} s")
        if result.returncode:
            with open(log) as lines:
                print("".join(lines.readlines()[-40:]))
            fail(f"make dist failed in {path} (log: {log})")


def dist_files(clone):
    folder = os.path.join(clone, "dist")
    return {name: open(os.path.join(folder, name), "rb").read() for name in sorted(os.listdir(folder))}


def check_sums(clone):
    result = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=os.path.join(clone, "dist"),
                            capture_output=True, text=True)
    print(result.stdout, end="")
    if result.returncode:
        fail(f"sha256sum -c SHA256SUMS fails in {clone}/dist: {result.stderr}")


def reproducible(work):
    clones = [os.path.join(work, clone) for clone in CLONES]
    first, second = (dist_files(clone) for clone in clones)
    for clone in clones:
        check_sums(clone)
    if first.keys() != second.keys():
        fail(f"the clones made different files: {sorted(first)} and {sorted(second)}")
    differ = [name for name in first if first[name] != second[name]]
    if differ:
        fail("the two builds differ in " + ", ".join(differ))
    # The same bytes could still hold the same path twice (a path outside the
    # clones) or a time stamp of a build made in the same second: look.
    for clone in clones:
        for entry, data in zip_entries(clone).items():
            if os.path.abspath(work).encode() in data:
                fail(f"{entry} in the zip of {clone} holds a build path")
            if entry in PE_MACHINES and pe_header(data)[1]:
                fail(f"{entry} in the zip of {clone} has a link time in its PE header")
    print("the two clones made the same files: " + ", ".join(sorted(first)))


def zip_entries(clone):
    [name] = [n for n in os.listdir(os.path.join(clone, "dist")) if n.endswith("-windows.zip")]
    with zipfile.ZipFile(os.path.join(clone, "dist", name)) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist()}


def pe_header(data):
    """The machine and the link time of a PE image."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    if data[header:header + 4] != b"PE\0\0":
        fail("not a PE image")
    machine, _, stamp = struct.unpack_from("<HHI", data, header + 4)
    return machine, stamp


def install_section(readme):
    lines = open(readme, encoding="utf-8").read().split("\n")
    start = lines.index("## Installing it on Windows")
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("## "))
    return "".join(line + "\r\n" for line in lines[start:end]).encode()


def contents(work, version):
    clone = os.path.join(work, CLONES[0])
    setup = f"glimmerline-{version}-setup.exe"
    zip_name = f"glimmerline-{version}-windows.zip"
    files = dist_files(clone)
    if sorted(files) != sorted([setup, zip_name, "SHA256SUMS"]):
        fail(f"dist/ holds {sorted(files)}")
    sums = files["SHA256SUMS"].decode()
    expected = "".join(f"{hashlib.sha256(files[name]).hexdigest()}  {name}\n" for name in (setup, zip_name))
    if sums != expected:
        fail("SHA256SUMS is\n" + sums + "and not\n" + expected)

    with zipfile.ZipFile(os.path.join(clone, "dist", zip_name)) as archive:
        infos = archive.infolist()
        if [info.filename for info in infos] != ZIP_ENTRIES:
            fail(f"the zip holds {[info.filename for info in infos]}, not {ZIP_ENTRIES}")
        commit_time = int(subprocess.run(["git", "-C", clone, "log", "-1", "--format=%ct"], check=True,
                                         capture_output=True, text=True).stdout)
        # A zip keeps times to two seconds.
        stamp = time.gmtime(commit_time)[:6]
        stamp = stamp[:5] + (stamp[5] // 2 * 2,)
        for info in infos:
            if info.date_time != stamp:
                fail(f"{info.filename} is dated {info.date_time}, not at the commit ({stamp})")
        entries = {info.filename: archive.read(info) for info in infos}
    for entry, machine in PE_MACHINES.items():
        arch = entry.split("/")[0]
        built = open(os.path.join(clone, "build", "dist", arch, "out", "glimmerline.scr"), "rb").read()
        if entries[entry] != built or pe_header(built)[0] != machine:
            fail(f"{entry} is not the {arch} module of the build")
    if entries["INSTALL.txt"] != install_section(os.path.join(clone, "README.md")):
        fail("INSTALL.txt is not the README's install section with CR LF line ends")

    # The setup's own version resource carries the version too.
    resources = subprocess.run(["x86_64-w64-mingw32-windres", "-i", os.path.join(clone, "dist", setup), "-O", "rc"],
                               check=True, capture_output=True, text=True).stdout
    if f'VALUE "ProductVersion", "{version}"' not in resources:
        fail(f"the setup's version resource does not say {version}")
    print(f"dist/: {setup}, {zip_name} ({', '.join(ZIP_ENTRIES)}), SHA256SUMS")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"build": build, "reproducible": reproducible, "contents": contents}[command](*args)
