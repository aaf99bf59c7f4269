#!/usr/bin/env bash
# `make dist`: the release files of the checked-out commit, built from scratch
# into OUT_DIR, the same bytes in any folder on any machine:
#   glimmerline-<version>-x64-setup.exe  setup of the 64-bit module
#   glimmerline-<version>-x64.msi        Windows Installer package of the 64-bit module
#   glimmerline-<version>-x86.msi        and of the 32-bit module, for 32-bit Windows
#   glimmerline-<version>-windows.zip    both modules, the install notes and the licence
#   SHA256SUMS                           checksums of these
#   packaging/                           with a RELEASE_URL: the winget manifest
#                                        and the Chocolatey package source
# Signed when the environment names a key (scripts/sign.sh), and time-stamped
# when it also names a time-stamp server; else unsigned. A PROJECT_URL is the
# address that the uninstall entry and the manifests give.
#   usage: scripts/dist.sh BUILD_DIR OUT_DIR JOBS [RELEASE_URL [PROJECT_URL]]
set -euo pipefail
build=$1 out=$2 jobs=$3 release_url=${4:-} project_url=${5:-}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

# Every time stamp in the release is the commit's.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "dist: the work tree has changes that are not committed:" \
    "these files are not those of $(git rev-parse --short HEAD)" >&2
fi

rm -rf "$build" "$out"
for arch in x64 x86; do
  case $arch in x64) cpu=x86_64 ;; x86) cpu=i686 ;; esac
  cmake -S . -B "$build/$arch" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLIMMERLINE_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE=cmake/Toolchain-mingw-$cpu.cmake -DGLIMMERLINE_OUT_DIR="$build/$arch/out" >/dev/null
  cmake --build "$build/$arch" -j "$jobs" --target glimmerline
done
scripts/dist_pack.sh "$build" "$out" "$release_url" "$project_url"
