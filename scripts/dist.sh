#!/usr/bin/env bash
# `make dist`: the release files of the checked-out commit, built from scratch
# into OUT_DIR, the same bytes in any folder on any machine:
#   glimmerline-<version>-setup.exe    setup of the 64-bit module
#   glimmerline-<version>-windows.zip  both modules and the install notes
#   SHA256SUMS                         checksums of the two
#   usage: scripts/dist.sh BUILD_DIR OUT_DIR JOBS
set -euo pipefail
build=$1 out=$2 jobs=$3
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
done
cmake --build "$build/x64" -j "$jobs" --target glimmerline setup
cmake --build "$build/x86" -j "$jobs" --target glimmerline

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/x64/CMakeCache.txt")
setup=glimmerline-$version-setup.exe
zip=glimmerline-$version-windows.zip
mkdir -p "$out"
cp "$build/x64/installer/$setup" "$out/$setup"
# The install notes are the README's section on installing, with Windows line ends.
awk '/^## /{keep = ($0 == "## Installing it on Windows")} keep {printf "%s\r\n", $0}' README.md >"$build/INSTALL.txt"
python3 scripts/dist_zip.py "$out/$zip" \
  INSTALL.txt="$build/INSTALL.txt" \
  x64/glimmerline.scr="$build/x64/out/glimmerline.scr" \
  x86/glimmerline.scr="$build/x86/out/glimmerline.scr"
(cd "$out" && sha256sum "$setup" "$zip" >SHA256SUMS)
echo "dist: $(cd "$out" && pwd)"
cat "$out/SHA256SUMS"
