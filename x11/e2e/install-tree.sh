#!/usr/bin/env bash
# `cmake --install` of a build tree into a DESTDIR of its own: every file the
# package ships is where the configured layout puts it, and nothing else is;
# the desktop entry starts the installed hack, and the program looks for its
# own text where it was installed.
#   usage: install-tree.sh BUILD_TREE PREFIX HACK_DIR HACK_CONFIG_DIR MAN_DIR DATA_DIR
set -euo pipefail
tree=$1 prefix=$2 hack_dir=$3 config_dir=$4 man_dir=$5 data_dir=$6
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "install-tree: $*" >&2; exit 1; }

DESTDIR=$stage cmake --install "$tree" >/dev/null
root=$stage$prefix
hack=$prefix/$hack_dir/glimmerline
own_text=$prefix/$data_dir/glimmerline/sayings.txt
expected=$(printf '%s\n' "$hack" "$prefix/$config_dir/glimmerline.xml" "$prefix/$man_dir/man6/glimmerline.6" \
  "$prefix/$data_dir/applications/screensavers/glimmerline.desktop" "$own_text" | LC_ALL=C sort)
installed=$(cd "$stage" && find . -type f | sed 's|^\.||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "installed files differ from the package's list:
$(diff <(echo "$expected") <(echo "$installed") || true)"

[ -x "$stage$hack" ] || fail "$hack is not executable"
"$stage$hack" --help | grep -q -- '--file' || fail "$hack --help says nothing of --file"
grep -aqF "$own_text" "$stage$hack" || fail "the program does not look for its own text at $own_text"
[ -s "$stage$own_text" ] || fail "$own_text is empty"
entry=$root/$data_dir/applications/screensavers/glimmerline.desktop
grep -qxF "Exec=$hack --root" "$entry" || fail "the desktop entry does not start $hack --root"
grep -qxF "TryExec=$hack" "$entry" || fail "the desktop entry does not try $hack"
grep -qxF "Categories=Screensaver;" "$entry" || fail "the desktop entry is no screen saver's"
echo "install-tree: $(echo "$installed" | wc -l) files where the package puts them"
