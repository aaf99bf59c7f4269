#!/usr/bin/env bash
# The second half of `make dist`: from the modules that scripts/dist.sh has
# built in BUILD_DIR, the release files in OUT_DIR. Signs the modules, the
# uninstaller, the setup and the MSI packages when the environment names a key
# (scripts/sign.sh), and the NSIS plugins that the setup and the uninstaller
# load; run again with a key, it signs a build made without one.
#   usage: scripts/dist_pack.sh BUILD_DIR OUT_DIR [RELEASE_URL [PROJECT_URL]]
set -euo pipefail
build=$(realpath "$1") out=$2 release_url=${3:-} project_url=${4:-}
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

sign=
if [ -n "${GLIMMERLINE_SIGN_KEY:-}${GLIMMERLINE_SIGN_CERT:-}" ]; then
  sign=$here/scripts/sign.sh
fi
# What is packed must be there: a file that comes out empty (an install
# section lost to line ends, say) stops the release.
packed() {
  local file
  for file; do
    if [ ! -s "$file" ]; then
      echo "dist: $file is empty or missing" >&2
      exit 1
    fi
  done
}

# The modules as released: copies, signed before anything packs them.
release=$build/release
rm -rf "$release" "$out"
for arch in x64 x86; do
  mkdir -p "$release/$arch"
  cp "$build/$arch/out/glimmerline.scr" "$release/$arch/glimmerline.scr"
  packed "$release/$arch/glimmerline.scr"
  if [ -n "$sign" ]; then
    "$sign" "$release/$arch/glimmerline.scr"
  fi
done
# Windows' application control policies refuse unsigned code that a signed
# program loads: the setup and the uninstaller are built with signed copies
# of makensis's plugins.
plugins=
if [ -n "$sign" ]; then
  plugins=$release/nsis-plugins
  mkdir -p "$plugins"
  nsisdir=$(makensis -HDRINFO | tr ' ,' '\n\n' | sed -n 's/^NSISDIR=//p')
  cp "$nsisdir"/Plugins/amd64-unicode/*.dll "$plugins/"
  for plugin in "$plugins"/*.dll; do
    "$sign" "$plugin"
  done
fi
cmake -S . -B "$build/x64" -DGLIMMERLINE_SETUP_MODULE="$release/x64/glimmerline.scr" \
  -DGLIMMERLINE_SIGN_COMMAND="$sign" -DGLIMMERLINE_SETUP_PLUGINS="$plugins" \
  -DGLIMMERLINE_PROJECT_URL="$project_url" >/dev/null
cmake --build "$build/x64" --target setup

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/x64/CMakeCache.txt")
setup=glimmerline-$version-x64-setup.exe
zip=glimmerline-$version-windows.zip
mkdir -p "$out"
cp "$build/x64/installer/$setup" "$out/$setup"
if [ -n "$sign" ]; then
  "$sign" "$out/$setup"
fi
# The install notes are the README's section on installing, with Windows line
# ends, as the licence is.
awk '{sub(/\r$/, "")} /^## /{keep = ($0 == "## Installing it on Windows")} keep {printf "%s\r\n", $0}' README.md \
  >"$release/INSTALL.txt"
awk '{sub(/\r$/, ""); printf "%s\r\n", $0}' LICENSE >"$release/LICENSE.txt"
packed "$out/$setup" "$release/INSTALL.txt" "$release/LICENSE.txt"
# The Windows Installer packages of the modules as released, signed as the
# setup is (installer/make_msi.py).
msis=()
for arch in x64 x86; do
  msi=glimmerline-$version-$arch.msi
  python3 installer/make_msi.py "$out/$msi" "$arch" "$version" "$release/$arch/glimmerline.scr" \
    "$release/LICENSE.txt" "$build/x64/app/glimmerline.ico" installer/glimmerline.wxs "$project_url"
  packed "$out/$msi"
  if [ -n "$sign" ]; then
    "$sign" "$out/$msi"
  fi
  msis+=("$msi")
done
python3 scripts/dist_zip.py "$out/$zip" \
  INSTALL.txt="$release/INSTALL.txt" \
  LICENSE.txt="$release/LICENSE.txt" \
  x64/glimmerline.scr="$release/x64/glimmerline.scr" \
  x86/glimmerline.scr="$release/x86/glimmerline.scr" \
  policy/glimmerline.admx=policy/glimmerline.admx \
  policy/en-US/glimmerline.adml=policy/en-US/glimmerline.adml \
  policy/de-DE/glimmerline.adml=policy/de-DE/glimmerline.adml
(cd "$out" && sha256sum "$setup" "${msis[@]}" "$zip" >SHA256SUMS)
if [ -n "$release_url" ]; then
  python3 scripts/dist_packaging.py "$out/packaging" "$version" "$out/$setup" "$out/${msis[0]}" "$out/${msis[1]}" \
    "$release_url" "$project_url"
fi
stamped=
if [ -n "$sign" ] && [ -n "${GLIMMERLINE_SIGN_TIMESTAMP_URL:-}" ]; then
  stamped=" and time-stamped"
fi
echo "dist: $(cd "$out" && pwd)${sign:+ (signed$stamped)}"
cat "$out/SHA256SUMS"
