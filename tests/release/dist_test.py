#!/usr/bin/env python3
"""`make dist` as a release is made, in two fresh clones of the checked-out
commit at different paths: the first builds unsigned, checked out with CR LF
line ends; the second packs the modules that the test run built in SOURCE
(the same commit built a second time, in another folder), signed with a
throwaway key and with package manifests and the project's address. Then
the first clone's build is signed with the same key in a second step, which
must give the second clone's files byte for byte, and once more,
time-stamped by a time-stamp authority of the test's own on the loopback
address, which must give the same files but for their signatures. When
SOURCE has changes that are not committed, its modules are not those of the
commit, and the second clone builds its own.

usage: dist_test.py build SOURCE WORK X64 X86  the keys, the two clones, their releases and the second steps
       dist_test.py reproducible WORK          the signed releases agree byte for byte, the time-stamped one but for
                                               its signatures, with no build paths or link times
       dist_test.py contents WORK VERSION      the files, their names and checksums, the zip's entries, the MSI
                                               packages' files and properties, the licence
       dist_test.py signed WORK                each signature verifies, also those of the files inside the setup and
                                               the uninstaller, and of the MSI packages and the modules they carry,
                                               time-stamped where asked; removed, it leaves the unsigned file
       dist_test.py packaging WORK VERSION     the winget manifest and the Chocolatey package describe the setup, and
                                               the winget manifest the MSI packages
       dist_test.py installed WORK WINE_STATE  the signed setup installs under Wine: its uninstaller and entry; the
                                               32-bit MSI package refuses 64-bit Windows
"""
import calendar
import hashlib
import http.server
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import xml.etree.ElementTree as ElementTree
import zipfile

import yaml

# Different folders at different depths, so that a path left in a binary
# shows. The first builds unsigned, the second signed.
CLONES = ("a/glimmerline", "b/another/clone/of/glimmerline")
# The first clone's build, signed in a second step, and signed and
# time-stamped in another.
SIGNED_AGAIN = "a-signed"
STAMPED = "a-stamped"
RELEASE_URL = "https://downloads.brindlewood.example/glimmerline"
PROJECT_URL = "https://brindlewood.example/glimmerline"
HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = ["policy/glimmerline.admx", "policy/en-US/glimmerline.adml", "policy/de-DE/glimmerline.adml"]
ZIP_ENTRIES = ["INSTALL.txt", "LICENSE.txt", "x64/glimmerline.scr", "x86/glimmerline.scr"] + TEMPLATES
PE_MACHINES = {"x64/glimmerline.scr": 0x8664, "x86/glimmerline.scr": 0x14C}
# The MSI packages' architectures, as their names and their summaries give them.
MSI_PLATFORMS = {"x64": "x64", "x86": "Intel"}
UPGRADE_CODE = "{5B3E0D2C-8F41-4C8E-9B7A-6A1D2E4F7C10}"


def msi_names(version):
    return [f"glimmerline-{version}-{arch}.msi" for arch in MSI_PLATFORMS]


def msi_files(data):
    """The files that an MSI package installs, by their paths as msiextract
    unpacks them."""
    with tempfile.TemporaryDirectory() as folder:
        package, unpacked = os.path.join(folder, "package.msi"), os.path.join(folder, "files")
        open(package, "wb").write(data)
        os.mkdir(unpacked)
        subprocess.run(["msiextract", "-C", unpacked, package], check=True, capture_output=True)
        return {os.path.relpath(os.path.join(root, name), unpacked): open(os.path.join(root, name), "rb").read()
                for root, _, names in os.walk(unpacked) for name in names}


def msi_tables(data):
    """An MSI package's tables as msiinfo exports them, by name, and its
    summary."""
    with tempfile.TemporaryDirectory() as folder:
        package = os.path.join(folder, "package.msi")
        open(package, "wb").write(data)

        # Exporting a table of streams (the icon's) writes them into the
        # folder msiinfo runs in.
        def msiinfo(*args):
            return subprocess.run(["msiinfo", *args], check=True, capture_output=True, text=True, cwd=folder).stdout

        tables = {name: msiinfo("export", package, name) for name in msiinfo("tables", package).split()
                  if not name.startswith("_")}
        tables["summary"] = msiinfo("suminfo", package)
        return tables


def msi_properties(data):
    rows = msi_tables(data)["Property"].splitlines()[3:]
    return dict(row.split("\t", 1) for row in rows)


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def signing_env(work):
    """The environment that names the throwaway key to `make dist`."""
    return {"GLIMMERLINE_SIGN_CERT": os.path.join(work, "key", "cert.pem"),
            "GLIMMERLINE_SIGN_KEY": os.path.join(work, "key", "key.pem")}


def tsa_files(work):
    folder = os.path.join(work, "tsa")
    return {"folder": folder, "cert": os.path.join(folder, "tsa.pem"), "key": os.path.join(folder, "tsa.key"),
            "config": os.path.join(folder, "tsa.cnf")}


def make_tsa(work):
    """A time-stamp authority's certificate, key and OpenSSL configuration."""
    files = tsa_files(work)
    os.makedirs(files["folder"])
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
                    "-subj", "/CN=Glimmerline test time-stamp authority, throwaway",
                    "-addext", "extendedKeyUsage=critical,timeStamping",
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-keyout", files["key"], "-out", files["cert"]], check=True, capture_output=True)
    open(os.path.join(files["folder"], "serial"), "w").write("01\n")
    open(files["config"], "w").write(f"""[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {os.path.join(files["folder"], "serial")}
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha384, sha512
accuracy = secs:1
ess_cert_id_alg = sha256
""")


class TimeStampAuthority:
    """An RFC 3161 time-stamp server on the loopback address, for as long as
    the `with` lasts: OpenSSL's `ts` answers each request that is posted."""

    def __init__(self, work):
        files = tsa_files(work)
        lock = threading.Lock()
        self.answered = 0
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                with lock:
                    reply = subprocess.run(["openssl", "ts", "-reply", "-config", files["config"], "-queryfile",
                                            "/dev/stdin", "-inkey", files["key"], "-signer", files["cert"],
                                            "-out", "/dev/stdout"], input=query, capture_output=True)
                    authority.answered += not reply.returncode
                if reply.returncode:
                    self.send_error(500, reply.stderr.decode(errors="replace")[:200])
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(reply.stdout)))
                self.end_headers()
                self.wfile.write(reply.stdout)

            def log_message(self, *args):
                pass

        self.server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


def run_logged(command, cwd, env, log, what):
    started = time.monotonic()
    with open(log, "w") as out:
        result = subprocess.run(command, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT)
    print(f"{what}: {time.monotonic() - started:.0f} s")
    if result.returncode:
        with open(log) as lines:
            print("".join(lines.readlines()[-40:]))
        fail(f"{what} failed (log: {log})")


def pack_built_modules(clone, modules, env, release_url, project_url, what):
    """The packing half of `make dist` in `clone`, of the modules given by
    architecture: its build folder holds them as the building half leaves
    them, and the 64-bit tree that makes the setup is configured, not built."""
    build = os.path.join(clone, "build", "dist")
    for arch, module in modules.items():
        os.makedirs(os.path.join(build, arch, "out"))
        shutil.copyfile(module, os.path.join(build, arch, "out", "glimmerline.scr"))
    subprocess.run(["cmake", "-S", ".", "-B", os.path.join(build, "x64"), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DGLIMMERLINE_TESTS=OFF", "-DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-mingw-x86_64.cmake",
                    "-DGLIMMERLINE_OUT_DIR=" + os.path.join(build, "x64", "out")],
                   cwd=clone, env=env, check=True, capture_output=True)
    run_logged(["scripts/dist_pack.sh", "build/dist", "dist", release_url, project_url], clone, env, clone + ".log", what)


def build(source, work, x64_module, x86_module):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "key"))
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "30",
                    "-subj", "/CN=Glimmerline test signing, throwaway",
                    "-keyout", signing_env(work)["GLIMMERLINE_SIGN_KEY"],
                    "-out", signing_env(work)["GLIMMERLINE_SIGN_CERT"]],
                   check=True, capture_output=True)
    commit = subprocess.run(["git", "-C", source, "rev-parse", "--short", "HEAD"], check=True,
                            capture_output=True, text=True).stdout.strip()
    committed = not subprocess.run(["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
                                   check=True, capture_output=True, text=True).stdout
    if not committed:
        print(f"note: the clones build commit {commit}, not the changes in {source} that are not committed")
    for module in (x64_module, x86_module):
        if not os.path.isfile(module):
            fail(f"{module} is missing: build both modules first (make x64 x86)")
    # The clones take their time stamps from the commit, and their jobs from
    # their own make, not from whatever runs this test.
    env = {k: v for k, v in os.environ.items()
           if k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "MFLAGS", "MAKELEVEL") and not k.startswith("GLIMMERLINE_SIGN")}
    unsigned, signed = (os.path.join(work, clone) for clone in CLONES)
    # The first clone as Git for Windows checks out by default, with CR LF
    # line ends wherever the repository does not say otherwise.
    subprocess.run(["git", "-c", "core.autocrlf=true", "clone", "-q", "--config", "core.autocrlf=true", source,
                    unsigned], check=True)
    subprocess.run(["git", "clone", "-q", source, signed], check=True)
    run_logged(["make", "dist", "JOBS=2"], unsigned, env, unsigned + ".log", f"make dist of {commit} in {unsigned}")
    if committed:
        pack_built_modules(signed, {"x64": x64_module, "x86": x86_module}, {**env, **signing_env(work)},
                           RELEASE_URL, PROJECT_URL, f"the modules built in {source} packed, signed, in {signed}")
    else:
        run_logged(["make", "dist", "JOBS=2", "RELEASE_URL=" + RELEASE_URL, "PROJECT_URL=" + PROJECT_URL], signed,
                   {**env, **signing_env(work)}, signed + ".log", f"make dist of {commit}, signed, in {signed}")
    # The unsigned build, signed afterwards; and once more, time-stamped.
    run_logged(["scripts/dist_pack.sh", "build/dist", os.path.join(work, SIGNED_AGAIN), RELEASE_URL, PROJECT_URL],
               unsigned, {**env, **signing_env(work)}, os.path.join(work, SIGNED_AGAIN + ".log"),
               f"the build in {unsigned} signed")
    make_tsa(work)
    with TimeStampAuthority(work) as authority:
        run_logged(["scripts/dist_pack.sh", "build/dist", os.path.join(work, STAMPED), RELEASE_URL, PROJECT_URL],
                   unsigned, {**env, **signing_env(work), "GLIMMERLINE_SIGN_TIMESTAMP_URL": authority.url},
                   os.path.join(work, STAMPED + ".log"), f"the build in {unsigned} signed and time-stamped")
    print(f"the time-stamp authority answered {authority.answered} requests")

    # A file that would be packed empty stops the release: here the install
    # notes, with no install section in the README.
    readme = os.path.join(unsigned, "README.md")
    text = open(readme, encoding="utf-8").read()
    open(readme, "w", encoding="utf-8").write(text.replace("## Installing it on Windows", "## Installing"))
    result = subprocess.run(["scripts/dist_pack.sh", "build/dist", os.path.join(work, "empty")], cwd=unsigned, env=env,
                            capture_output=True, text=True)
    subprocess.run(["git", "-C", unsigned, "checkout", "-q", "README.md"], check=True)
    if result.returncode == 0 or "INSTALL.txt is empty" not in result.stderr:
        fail(f"dist_pack.sh packs an empty INSTALL.txt: exit {result.returncode}, {result.stderr}")


def dist_files(clone, folder="dist"):
    """The files under the folder, by their paths in it."""
    top = os.path.join(clone, folder)
    return {os.path.relpath(os.path.join(root, name), top): open(os.path.join(root, name), "rb").read()
            for root, _, names in os.walk(top) for name in names}


def check_sums(folder):
    result = subprocess.run(["sha256sum", "-c", "SHA256SUMS"], cwd=folder, capture_output=True, text=True)
    print(result.stdout, end="")
    if result.returncode:
        fail(f"sha256sum -c SHA256SUMS fails in {folder}: {result.stderr}")


def reproducible(work):
    clones = [os.path.join(work, clone) for clone in CLONES]
    for folder in (os.path.join(clones[0], "dist"), os.path.join(clones[1], "dist"), os.path.join(work, SIGNED_AGAIN)):
        check_sums(folder)
    first, second = dist_files(work, SIGNED_AGAIN), dist_files(clones[1])
    if first.keys() != second.keys():
        fail(f"the signed releases hold different files: {sorted(first)} and {sorted(second)}")
    differ = [name for name in first if first[name] != second[name]]
    if differ:
        fail("the two signed releases differ in " + ", ".join(differ))
    # The same bytes could still hold the same path twice (a path outside the
    # clones) or a time stamp of a build made in the same second: look.
    for clone in clones:
        for entry, data in zip_entries(os.path.join(clone, "dist")).items():
            if os.path.abspath(work).encode() in data:
                fail(f"{entry} in the zip of {clone} holds a build path")
            if entry in PE_MACHINES and pe_header(data)[1]:
                fail(f"{entry} in the zip of {clone} has a link time in its PE header")
    print("the two signed releases are the same files: " + ", ".join(sorted(first)))

    # Time-stamped, the release is the same but for its signatures: each
    # answer of a time-stamp server is its own.
    check_sums(os.path.join(work, STAMPED))
    stamped = dist_files(work, STAMPED)
    if stamped.keys() != second.keys():
        fail(f"the time-stamped release holds {sorted(stamped)}, the signed one {sorted(second)}")
    [setup] = [name for name in stamped if name.endswith("-setup.exe")]
    compare_files("the releases", {setup: stamped[setup], **{f"{setup}/{name}": data for name, data in
                                                              nsis_contents(stamped[setup]).items()}},
                  {setup: second[setup], **{f"{setup}/{name}": data for name, data in
                                            nsis_contents(second[setup]).items()}})
    compare_files("the zip", zip_entries(os.path.join(work, STAMPED)), zip_entries(os.path.join(clones[1], "dist")))
    # An MSI package carries the module as signed: a time-stamped module has
    # a signature of its own size, which the package's file table gives; its
    # files, once their signatures are removed, and the rest of its tables
    # are the same.
    msis = sorted(name for name in stamped if name.endswith(".msi"))
    for name in msis:
        compare_files(name, msi_files(stamped[name]), msi_files(second[name]))
        stamped_tables, signed_tables = msi_tables(stamped[name]), msi_tables(second[name])
        for table in sorted(set(stamped_tables) | set(signed_tables)):
            if table not in ("File", "summary") and stamped_tables.get(table) != signed_tables.get(table):
                fail(f"the {table} table of {name} differs between the time-stamped and the signed release")
    # The manifests and the sums name the setup and the packages by their
    # checksums, which the time-stamps change.
    renamed = {hashlib.sha256(stamped[name]).hexdigest(): hashlib.sha256(second[name]).hexdigest()
               for name in (setup, *msis)}
    renamed.update({k.upper(): v.upper() for k, v in renamed.items()})
    for name in stamped:
        if name.endswith((".zip", ".exe", ".msi")):
            continue
        text = stamped[name].decode()
        for stamped_sum, signed_sum in renamed.items():
            text = text.replace(stamped_sum, signed_sum)
        if name != "SHA256SUMS" and text.encode() != second[name]:
            fail(f"{name} of the time-stamped release differs from the signed one's but for the setup's checksum")
    print("the time-stamped release is the signed one's files but for their signatures")


def is_pe(data):
    return data[:2] == b"MZ"


def pe_image(data):
    """The part of a PE file that its sections cover: of a setup, the
    installer's program without the data appended to it."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<H12xH", data, header + 6)
    table = header + 24 + optional_size
    return data[:max(sum(struct.unpack_from("<II", data, table + 40 * i + 16)[::-1]) for i in range(sections))]


def strip_signature(data):
    """The file without its signature, its PE checksum cleared and the zeros
    that aligned the signature dropped."""
    if has_signature(data):
        with tempfile.TemporaryDirectory() as folder:
            signed_path, stripped_path = os.path.join(folder, "signed"), os.path.join(folder, "stripped")
            open(signed_path, "wb").write(data)
            result = osslsigncode("remove-signature", "-in", signed_path, "-out", stripped_path)
            if result.returncode:
                fail(f"a signature could not be removed: {result.stderr}")
            data = open(stripped_path, "rb").read()
    at = pe_checksum_offset(data)
    return (data[:at] + bytes(4) + data[at + 4:]).rstrip(b"\0")


def same_but_signatures(name, first, second):
    if strip_signature(first) != strip_signature(second):
        fail(f"{name} differs from the other release's with their signatures removed")


def compare_files(what, first, second):
    """Two sets of files by path, the same once every signature is removed."""
    if first.keys() != second.keys():
        fail(f"{what} holds {sorted(first)} in one release and {sorted(second)} in the other")
    for name in first:
        if any(inner.startswith(name + "/") for inner in first):
            # An NSIS program whose files are compared one by one: its own part.
            if pe_image(strip_signature(first[name])) != pe_image(strip_signature(second[name])):
                fail(f"the program of {name} in {what} differs between the releases with their signatures removed")
        elif is_pe(first[name]):
            same_but_signatures(f"{name} in {what}", first[name], second[name])
        elif first[name] != second[name]:
            fail(f"{name} in {what} differs between the releases")


def nsis_contents(data):
    """The files that an NSIS program (the setup, or its uninstaller) carries,
    by their paths as 7-Zip unpacks them; those of the uninstaller under
    uninstall.exe/."""
    with tempfile.TemporaryDirectory() as folder:
        program, out = os.path.join(folder, "program.exe"), os.path.join(folder, "out")
        open(program, "wb").write(data)
        result = subprocess.run(["7z", "x", "-y", "-o" + out, program], capture_output=True, text=True)
        if result.returncode:
            fail(f"7-Zip cannot unpack the program: {result.stdout}{result.stderr}")
        files = {os.path.relpath(os.path.join(root, name), out).replace(os.sep, "/"):
                 open(os.path.join(root, name), "rb").read() for root, _, names in os.walk(out) for name in names}
    if "uninstall.exe" in files:
        files.update({"uninstall.exe/" + name: inner for name, inner in nsis_contents(files["uninstall.exe"]).items()})
    return files


def zip_entries(folder):
    [name] = [n for n in os.listdir(folder) if n.endswith("-windows.zip")]
    with zipfile.ZipFile(os.path.join(folder, name)) as archive:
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
    setup = f"glimmerline-{version}-x64-setup.exe"
    zip_name = f"glimmerline-{version}-windows.zip"
    msis = msi_names(version)
    files = dist_files(clone)
    if sorted(files) != sorted([setup, *msis, zip_name, "SHA256SUMS"]):
        fail(f"dist/ holds {sorted(files)}")
    sums = files["SHA256SUMS"].decode()
    expected = "".join(f"{hashlib.sha256(files[name]).hexdigest()}  {name}\n" for name in (setup, *msis, zip_name))
    if sums != expected:
        fail("SHA256SUMS is\n" + sums + "and not\n" + expected)

    with zipfile.ZipFile(os.path.join(clone, "dist", zip_name)) as archive:
        infos = archive.infolist()
        if [info.filename for info in infos] != ZIP_ENTRIES:
            fail(f"the zip holds {[info.filename for info in infos]}, not {ZIP_ENTRIES}")
        # A zip keeps times to two seconds.
        stamp = time.gmtime(commit_time(clone))[:6]
        stamp = stamp[:5] + (stamp[5] // 2 * 2,)
        for info in infos:
            if info.date_time != stamp:
                fail(f"{info.filename} is dated {info.date_time}, not at the commit ({stamp})")
        entries = {info.filename: archive.read(info) for info in infos}
    for entry in TEMPLATES:
        if entries[entry] != open(os.path.join(clone, entry), "rb").read():
            fail(f"{entry} is not the administrative template of the commit")
    for entry, machine in PE_MACHINES.items():
        arch = entry.split("/")[0]
        built = open(os.path.join(clone, "build", "dist", arch, "out", "glimmerline.scr"), "rb").read()
        if entries[entry] != built or pe_header(built)[0] != machine:
            fail(f"{entry} is not the {arch} module of the build")
        # The fader's banner and the About box name the project's version.
        for text in (f"TTextFader\r\nVersion {version}\r\n", f"\0Version {version}\0"):
            if text.encode() not in built:
                fail(f"the {arch} module does not hold {text!r}")
    if not entries["INSTALL.txt"] or entries["INSTALL.txt"] != install_section(os.path.join(clone, "README.md")):
        fail("INSTALL.txt is not the README's install section with CR LF line ends")
    # The licence, in the zip and in the setup, with Windows line ends.
    license_text = open(os.path.join(clone, "LICENSE"), "rb").read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    if b"MIT License" not in license_text or b"Copyright (c) 2026 Brindlewood Software" not in license_text:
        fail("LICENSE is not the MIT licence of Brindlewood Software")
    if entries["LICENSE.txt"] != license_text:
        fail("LICENSE.txt in the zip is not LICENSE with CR LF line ends")
    if nsis_contents(files[setup]).get("LICENSE.txt") != license_text:
        fail("the setup does not carry LICENSE as LICENSE.txt with CR LF line ends")
    # Each MSI package: its module and the licence, the setup's names, this
    # version, and the upgrade code that ties every version together.
    for name, (arch, platform) in zip(msis, MSI_PLATFORMS.items()):
        # msiextract names the folders as the package's directory table does:
        # by their names alone.
        carried = {os.path.basename(path): data for path, data in msi_files(files[name]).items()}
        if carried != {"glimmerline.scr": entries[f"{arch}/glimmerline.scr"], "LICENSE.txt": license_text}:
            fail(f"{name} does not carry the {arch} module and the licence: {sorted(msi_files(files[name]))}")
        properties = msi_properties(files[name])
        wanted = {"ProductName": "Glimmerline Screen Saver", "Manufacturer": "Brindlewood Software",
                  "ProductVersion": version, "UpgradeCode": UPGRADE_CODE, "ALLUSERS": "1"}
        if {key: properties.get(key) for key in wanted} != wanted:
            fail(f"{name} has the properties {properties}")
        if f"Template: {platform};1033" not in msi_tables(files[name])["summary"]:
            fail(f"{name} is not a package for {platform}")

    # The setup's own version resource carries the version too.
    resources = subprocess.run(["x86_64-w64-mingw32-windres", "-i", os.path.join(clone, "dist", setup), "-O", "rc"],
                               check=True, capture_output=True, text=True).stdout
    if f'VALUE "ProductVersion", "{version}"' not in resources:
        fail(f"the setup's version resource does not say {version}")
    print(f"dist/: {setup}, {', '.join(msis)}, {zip_name} ({', '.join(ZIP_ENTRIES)}), SHA256SUMS")


def pe_checksum_offset(data):
    return struct.unpack_from("<I", data, 0x3C)[0] + 24 + 64


def has_signature(data):
    """Whether the PE image has a certificate table (its security directory)."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    magic = struct.unpack_from("<H", data, header + 24)[0]
    directories = header + 24 + (96 if magic == 0x10B else 112)
    return struct.unpack_from("<II", data, directories + 4 * 8)[1] != 0


def osslsigncode(*args):
    # Some versions print times through the local time zone.
    return subprocess.run(["osslsigncode", *args], capture_output=True, text=True, env={**os.environ, "TZ": "UTC"})


def commit_time(clone):
    return int(subprocess.run(["git", "-C", clone, "log", "-1", "--format=%ct"], check=True,
                              capture_output=True, text=True).stdout)


def verify_and_strip(work, name, signed_data, stamped=False):
    """Verifies the file's signature against the throwaway certificate and its
    signing time, the commit's, and, when it is to be time-stamped, its
    time-stamp against the test's time-stamp authority; returns the file with
    the signature removed."""
    with tempfile.TemporaryDirectory() as folder:
        signed_path, stripped_path = os.path.join(folder, "signed"), os.path.join(folder, "stripped")
        open(signed_path, "wb").write(signed_data)
        result = osslsigncode("verify", "-CAfile", signing_env(work)["GLIMMERLINE_SIGN_CERT"],
                              "-TSA-CAfile", tsa_files(work)["cert"], "-in", signed_path)
        if result.returncode or "Signature verification: ok" not in result.stdout:
            fail(f"the signature of {name} does not verify:\n{result.stdout}{result.stderr}")
        has_stamp = "Timestamp Server Signature verification: ok" in result.stdout
        if stamped != has_stamp or stamped != ("Timestamp time:" in result.stdout):
            fail(f"{name} is {'not ' if stamped else ''}time-stamped:\n{result.stdout}")
        if not re.search(r"^Message digest algorithm\s*: SHA256$", result.stdout, re.M):
            fail(f"{name} is not signed with SHA-256:\n{result.stdout}")
        stamp = re.search(r"Signing time: (.*)", result.stdout)
        if not stamp or calendar.timegm(time.strptime(stamp.group(1).strip(), "%b %d %H:%M:%S %Y GMT")) != commit_time(
                os.path.join(work, CLONES[1])):
            fail(f"{name} is not signed at the commit's time: {stamp and stamp.group(1)}")
        result = osslsigncode("remove-signature", "-in", signed_path, "-out", stripped_path)
        if result.returncode:
            fail(f"the signature of {name} could not be removed: {result.stderr}")
        return open(stripped_path, "rb").read()


def compare_stripped(name, stripped, unsigned):
    """A signature removed leaves the unsigned file, but for the PE checksum
    that signing fills in and the zeros that align the signature to 8 bytes."""
    if has_signature(unsigned):
        fail(f"{name} of the unsigned build is signed")
    padding = stripped[len(unsigned):]
    if len(stripped) < len(unsigned) or len(padding) >= 8 or padding.strip(b"\0"):
        fail(f"{name} without its signature is {len(stripped)} bytes, the unsigned one {len(unsigned)}")
    at = pe_checksum_offset(unsigned)
    differ = [i for i in range(len(unsigned)) if stripped[i] != unsigned[i] and not at <= i < at + 4]
    if differ:
        fail(f"{name} without its signature differs from the unsigned one at {len(differ)} bytes, from {differ[0]:#x}")
    notes = []
    if stripped[at:at + 4] != unsigned[at:at + 4]:
        notes.append("the PE checksum")
    if padding:
        notes.append(f"{len(padding)} zero bytes of alignment at the end")
    print(f"{name}: signed, verified; without its signature the unsigned file"
          + (", but for " + " and ".join(notes) if notes else ", byte for byte"))


def signed(work):
    unsigned_clone, signed_clone = (os.path.join(work, clone) for clone in CLONES)
    plain, signed_files = dist_files(unsigned_clone), dist_files(signed_clone)
    [setup] = [name for name in signed_files if name.endswith("-setup.exe")]
    if has_signature(plain[setup]):
        fail("the setup of the unsigned build is signed")
    # The setup against the setup as makensis wrote it, its contents signed.
    written = open(os.path.join(signed_clone, "build", "dist", "x64", "installer", setup), "rb").read()
    compare_stripped(setup, verify_and_strip(work, setup, signed_files[setup]), written)
    unsigned_entries, signed_entries = zip_entries(os.path.join(unsigned_clone, "dist")), zip_entries(
        os.path.join(signed_clone, "dist"))
    for entry in PE_MACHINES:
        compare_stripped(entry, verify_and_strip(work, entry, signed_entries[entry]), unsigned_entries[entry])
    for entry in ("INSTALL.txt", "LICENSE.txt"):
        if signed_entries[entry] != unsigned_entries[entry]:
            fail(f"{entry} differs between the signed and the unsigned build")

    # Every program that the setup and the uninstaller carry (the module, the
    # uninstaller, the plugins they load) is signed, and is the unsigned
    # build's with its signature removed.
    plain_inside, signed_inside = nsis_contents(plain[setup]), nsis_contents(signed_files[setup])
    programs = sorted(name for name, data in signed_inside.items() if is_pe(data))
    if not any(name.endswith(".dll") for name in programs) or "uninstall.exe" not in programs:
        fail(f"7-Zip finds no plugins or no uninstaller in the setup: {sorted(signed_inside)}")
    if plain_inside.keys() != signed_inside.keys():
        fail(f"the signed setup carries {sorted(signed_inside)}, the unsigned one {sorted(plain_inside)}")
    for name in programs:
        stripped = verify_and_strip(work, f"{name} in the setup", signed_inside[name])
        if name != "uninstall.exe":
            compare_stripped(f"{name} in the setup", stripped, plain_inside[name])
    print(f"signed inside the setup: {', '.join(programs)}")

    # Each MSI package is signed, and carries the signed module of its
    # architecture, the zip's.
    msis = sorted(name for name in signed_files if name.endswith(".msi"))
    for name in msis:
        if b"\x05\0D\0i\0g\0i\0t\0a\0l\0S\0i\0g\0n\0a\0t\0u\0r\0e" in plain[name]:
            fail(f"{name} of the unsigned build is signed")
        verify_and_strip(work, name, signed_files[name])
        arch = name.rsplit("-", 1)[1][:-len(".msi")]
        if msi_files(signed_files[name])["glimmerline.scr"] != signed_entries[f"{arch}/glimmerline.scr"]:
            fail(f"{name} does not carry the signed {arch} module")
    print(f"signed: {', '.join(msis)}, each with the signed module")

    # Time-stamped: every signature, inside the setup and the packages too.
    stamped_files = dist_files(work, STAMPED)
    stamped_inside = nsis_contents(stamped_files[setup])
    stamped_zip = zip_entries(os.path.join(work, STAMPED))
    to_check = [(setup, stamped_files[setup])] + [(f"{name} in the setup", stamped_inside[name]) for name in programs] + [
        (entry, stamped_zip[entry]) for entry in PE_MACHINES] + [(name, stamped_files[name]) for name in msis] + [
        (f"the module in {name}", msi_files(stamped_files[name])["glimmerline.scr"]) for name in msis]
    for name, data in to_check:
        verify_and_strip(work, name, data, stamped=True)
    print(f"time-stamped and verified: {len(to_check)} signatures")


def packaging(work, version):
    clone = os.path.join(work, CLONES[1])
    setup = f"glimmerline-{version}-x64-setup.exe"
    setup_data = open(os.path.join(clone, "dist", setup), "rb").read()
    sha256 = hashlib.sha256(setup_data).hexdigest()
    url = f"{RELEASE_URL}/{setup}"
    resources = subprocess.run(["x86_64-w64-mingw32-windres", "-i", os.path.join(clone, "dist", setup), "-O", "rc"],
                               check=True, capture_output=True, text=True).stdout
    strings = dict(re.findall(r'VALUE "(\w+)", "([^"]*)"', resources))
    folder = os.path.join(clone, "dist", "packaging")
    found = sorted(dist_files(clone, os.path.join("dist", "packaging")))
    expected = sorted(["winget/Brindlewood.Glimmerline.yaml", "winget/Brindlewood.Glimmerline.installer.yaml",
                       "winget/Brindlewood.Glimmerline.locale.en-US.yaml", "chocolatey/glimmerline.nuspec",
                       "chocolatey/tools/chocolateyinstall.ps1", "chocolatey/tools/chocolateyuninstall.ps1"])
    if found != expected:
        fail(f"dist/packaging holds {found}")

    def manifest(name):
        return yaml.safe_load(open(os.path.join(folder, "winget", name), encoding="utf-8"))

    version_file = manifest("Brindlewood.Glimmerline.yaml")
    installer = manifest("Brindlewood.Glimmerline.installer.yaml")
    locale = manifest("Brindlewood.Glimmerline.locale.en-US.yaml")
    setup_entry = installer["Installers"][0]
    msis = msi_names(version)
    msi_data = {name: open(os.path.join(clone, "dist", name), "rb").read() for name in msis}
    # Each package's entry names its own product code, as its entry in the
    # installed programs is named, and the codes Windows Installer returns.
    for entry, name in zip(installer["Installers"][1:], msis):
        properties = msi_properties(msi_data[name])
        codes = {code["InstallerReturnCode"]: code["ReturnResponse"] for code in entry.get("ExpectedReturnCodes", [])}
        if (entry.get("ProductCode") != properties["ProductCode"]
                or entry["AppsAndFeaturesEntries"] != [{
                    "DisplayName": strings["ProductName"], "Publisher": strings["CompanyName"],
                    "DisplayVersion": version, "ProductCode": properties["ProductCode"],
                    "UpgradeCode": UPGRADE_CODE, "InstallerType": "msi"}]
                or codes.get(3010) != "rebootRequiredToFinish" or codes.get(1638) != "alreadyInstalled"):
            fail(f"the winget entry of {name} is {entry}, its product code {properties['ProductCode']}")
    checks = [
        ("manifest types", [m["ManifestType"] for m in (version_file, installer, locale)],
         ["version", "installer", "defaultLocale"]),
        ("schema", {m["ManifestVersion"] for m in (version_file, installer, locale)}, {"1.6.0"}),
        ("identifiers", {m["PackageIdentifier"] for m in (version_file, installer, locale)}, {"Brindlewood.Glimmerline"}),
        ("versions", {m["PackageVersion"] for m in (version_file, installer, locale)}, {version}),
        ("default locale", (version_file["DefaultLocale"], locale["PackageLocale"]), ("en-US", "en-US")),
        ("scope", installer["Scope"], "machine"),
        ("installers", [(entry["Architecture"], entry["InstallerType"], entry["InstallerUrl"], entry["InstallerSha256"])
                        for entry in installer["Installers"]],
         [("x64", "nullsoft", url, sha256.upper())] + [
             (name.rsplit("-", 1)[1][:-len(".msi")], "msi", f"{RELEASE_URL}/{name}",
              hashlib.sha256(msi_data[name]).hexdigest().upper()) for name in msis]),
        ("silent switch", setup_entry["InstallerSwitches"]["Silent"], "/S"),
        # The uninstall entry's key name, as the setup writes it.
        ("product code", setup_entry["ProductCode"], "Glimmerline"),
        ("apps and features", setup_entry["AppsAndFeaturesEntries"],
         [{"DisplayName": strings["ProductName"], "Publisher": strings["CompanyName"],
           "DisplayVersion": strings["ProductVersion"], "ProductCode": "Glimmerline", "InstallerType": "nullsoft"}]),
        ("package name and publisher", (locale["PackageName"], locale["Publisher"]),
         (strings["ProductName"], strings["CompanyName"])),
        # The setup's exit codes for a module in use that it could not
        # replace, and for the MSI's install, over which it installs nothing.
        ("expected return codes", setup_entry.get("ExpectedReturnCodes"),
         [{"InstallerReturnCode": 3, "ReturnResponse": "fileInUse"},
          {"InstallerReturnCode": 4, "ReturnResponse": "alreadyInstalled"}]),
        ("licence", (locale["License"], locale.get("LicenseUrl")), ("MIT", PROJECT_URL + "/LICENSE")),
        ("addresses", (locale.get("PublisherUrl"), locale.get("PackageUrl")), (PROJECT_URL, PROJECT_URL)),
    ]

    namespace = {"n": "http://schemas.microsoft.com/packaging/2015/06/nuspec.xsd"}
    nuspec = ElementTree.parse(os.path.join(folder, "chocolatey", "glimmerline.nuspec")).getroot()
    checks += [
        ("nuspec version", nuspec.findtext("n:metadata/n:version", namespaces=namespace), version),
        ("nuspec id", nuspec.findtext("n:metadata/n:id", namespaces=namespace), "glimmerline"),
        ("nuspec title", nuspec.findtext("n:metadata/n:title", namespaces=namespace), strings["ProductName"]),
        ("nuspec addresses", (nuspec.findtext("n:metadata/n:projectUrl", namespaces=namespace),
                              nuspec.findtext("n:metadata/n:licenseUrl", namespaces=namespace)),
         (PROJECT_URL, PROJECT_URL + "/LICENSE")),
    ]
    install = open(os.path.join(folder, "chocolatey", "tools", "chocolateyinstall.ps1"), encoding="utf-8").read()
    arguments = dict(re.findall(r"^\s+(\w+)\s+= '([^']*)'", install, re.M))
    checks += [
        ("Chocolatey download", arguments.get("url64bit"), url),
        ("Chocolatey checksum", (arguments.get("checksum64", "").lower(), arguments.get("checksumType64")),
         (sha256, "sha256")),
        ("Chocolatey silent switch", arguments.get("silentArgs"), setup_entry["InstallerSwitches"]["Silent"]),
        ("Chocolatey installer type", arguments.get("fileType"), "exe"),
    ]
    for what, found_value, expected_value in checks:
        if found_value != expected_value:
            fail(f"{what}: {found_value!r}, not {expected_value!r}")
    for name in ("chocolateyinstall.ps1", "chocolateyuninstall.ps1"):
        if b"\r\n" not in open(os.path.join(folder, "chocolatey", "tools", name), "rb").read():
            fail(f"{name} does not have Windows line ends")
    # With the program removed already, Chocolatey's uninstall warns and
    # succeeds: the entry is read without stopping at its absence, and the
    # script ends before it would throw.
    uninstall = open(os.path.join(folder, "chocolatey", "tools", "chocolateyuninstall.ps1"), encoding="utf-8").read()
    absent = re.search(r"Get-ItemProperty -Path '[^']+' `?\s*-ErrorAction SilentlyContinue\s*\r?\n"
                       r"if \(-not \$entry\) \{\s*Write-Warning [^\n]+\n\s*return\s*\}", uninstall)
    if not absent or uninstall.index("throw") < absent.end():
        fail("the Chocolatey uninstall script does not warn and succeed when the program is gone:\n" + uninstall)

    # Without a project address the manifests name none, and say that
    # Chocolatey's repository needs one.
    with tempfile.TemporaryDirectory() as bare:
        result = subprocess.run([sys.executable, os.path.join(clone, "scripts", "dist_packaging.py"), bare, version,
                                 os.path.join(clone, "dist", setup),
                                 *(os.path.join(clone, "dist", name) for name in msis), RELEASE_URL],
                                capture_output=True, text=True)
        if result.returncode or "PROJECT_URL" not in result.stderr or "Chocolatey" not in result.stderr:
            fail(f"dist_packaging.py without an address: exit {result.returncode}, {result.stderr}")
        bare_locale = yaml.safe_load(open(os.path.join(bare, "winget", "Brindlewood.Glimmerline.locale.en-US.yaml"),
                                          encoding="utf-8"))
        bare_nuspec = open(os.path.join(bare, "chocolatey", "glimmerline.nuspec"), encoding="utf-8").read()
        named = [key for key in ("PublisherUrl", "PackageUrl", "LicenseUrl") if key in bare_locale] + [
            tag for tag in ("projectUrl", "licenseUrl") if tag in bare_nuspec]
        if named or bare_locale["License"] != "MIT" or "://" in "".join(map(str, bare_locale.values())):
            fail(f"without an address the manifests still name one: {named}, {bare_locale}")
    print("dist/packaging: the winget manifest and the Chocolatey package describe " + setup)


def chocolatey_uninstall(work):
    """The registry key and the pattern the Chocolatey uninstall script takes
    the entry's quiet uninstall command apart with."""
    text = open(os.path.join(work, CLONES[1], "dist", "packaging", "chocolatey", "tools", "chocolateyuninstall.ps1"),
                encoding="utf-8").read()
    key = re.search(r"Get-ItemProperty -Path 'HKLM:\\([^']+)'", text).group(1)
    pattern = re.search(r"QuietUninstallString -notmatch '([^']+)'", text).group(1)
    if "-File $Matches[1] -SilentArgs $Matches[2]" not in text:
        fail("the Chocolatey uninstall script does not run what it matched")
    return key, pattern


def installed(work, state):
    """Installs the signed setup under Wine, then the unsigned one over it:
    the uninstaller each wrote, and the entry: its links, and the command that
    the Chocolatey script reads."""
    def wine(*args):
        return subprocess.run([os.path.join(HERE, "..", "harness", "wine-run.sh"), state, *args],
                              capture_output=True, text=True)

    def entry_value(key, name):
        found = re.search(name + r"\s+REG_SZ\s+(.*)", wine("reg", "query", "HKLM\\" + key, "/v", name).stdout)
        return found and found.group(1).strip()

    key, pattern = chocolatey_uninstall(work)
    # The 32-bit package refuses 64-bit Windows (a launch condition: exit code
    # 1603, of which the host sees the low byte) and installs nothing. An
    # install of the setup would be refused too: none is left to be.
    quiet = entry_value(key, "QuietUninstallString")
    if quiet:
        program, arguments = re.match(r'"([^"]+)"\s*(.*)', quiet).groups()
        wine(program, *arguments.split())
    [x86_msi] = [n for n in os.listdir(os.path.join(work, CLONES[1], "dist")) if n.endswith("-x86.msi")]
    result = wine("msiexec", "/i", "Z:" + os.path.join(work, CLONES[1], "dist", x86_msi).replace("/", "\\"), "/qn")
    if entry_value(key, "DisplayName") or result.returncode != 1603 & 0xFF:
        fail(f"{x86_msi} under 64-bit Windows exits with {result.returncode}, not 1603's {1603 & 0xFF}")
    module = os.path.join(state, "prefix", "drive_c", "windows", "syswow64", "glimmerline.scr")
    if os.path.exists(module):
        fail(f"{x86_msi} installed {module} under 64-bit Windows")
    # The signed release names the project's address in the entry; the
    # unsigned one, made without one, installed over it, takes it away.
    for clone, address in ((CLONES[1], PROJECT_URL), (CLONES[0], None)):
        [setup] = [n for n in os.listdir(os.path.join(work, clone, "dist")) if n.endswith("-setup.exe")]
        result = wine(os.path.join(work, clone, "dist", setup), "/S")
        if result.returncode:
            fail(f"the setup of {clone} exits with {result.returncode}")
        links = (entry_value(key, "URLInfoAbout"), entry_value(key, "HelpLink"))
        if links != (address, address):
            fail(f"the entry of the setup of {clone} links to {links}, not {address}")
        query = wine("reg", "query", "HKLM\\" + key, "/v", "QuietUninstallString").stdout
        command = re.search(r"QuietUninstallString\s+REG_SZ\s+(.*)", query)
        matched = command and re.match(pattern, command.group(1).strip())
        if (not matched or not matched.group(1).lower().endswith("\\uninstall.exe")
                or matched.group(2) != "/S _?=" + matched.group(1).rsplit("\\", 1)[0]):
            fail(f"the Chocolatey uninstall script cannot run the entry's command: {query}")
        drive, path = matched.group(1).split(":\\", 1)
        uninstaller = os.path.join(state, "prefix", f"drive_{drive.lower()}", *path.split("\\"))
        written = open(uninstaller, "rb").read()
        # The uninstaller the setup writes is the one it carries, whose
        # signature and contents `signed` checks: signed in the signed release.
        if written != nsis_contents(open(os.path.join(work, clone, "dist", setup), "rb").read())["uninstall.exe"]:
            fail(f"the setup of {clone} writes another uninstaller than the one it carries")
        if address:
            verify_and_strip(work, "uninstall.exe", written)
        elif has_signature(written):
            fail("the unsigned release's uninstaller is signed")


if __name__ == "__main__":
    command, args = sys.argv[1], sys.argv[2:]
    {"build": build, "reproducible": reproducible, "contents": contents, "signed": signed, "packaging": packaging,
     "installed": installed}[command](*args)
