#!/bin/sh
# Checks a built module without running it: the expected PE kind, the GUI
# subsystem, only Windows system DLLs imported, and the string table entry
# under which Windows lists the screen saver.
set -eu
module=$1
kind=$2        # pei-x86-64 or pei-i386
prefix=$3      # x86_64-w64-mingw32 or i686-w64-mingw32
fail() { echo "check-module: $module: $*" >&2; exit 1; }

headers=$("$prefix-objdump" -p "$module")
echo "$headers" | grep -q "file format $kind" || fail "not a $kind module"
echo "$headers" | grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' || fail "not a Windows GUI module"

allowed='^(kernel32|user32|gdi32|advapi32|shell32|comdlg32|comctl32|msvcrt|ole32|oleaut32|windowscodecs|api-ms-win-.*)\.dll$'
dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || fail "imports nothing"
for dll in $dlls; do
  echo "$dll" | grep -Eq "$allowed" || fail "imports $dll, which is not part of Windows"
done

"$prefix-windres" -i "$module" -O rc 2>/dev/null | grep -q '1, "Glimmerline Screen Saver"' \
  || fail "string 1 is not \"Glimmerline Screen Saver\""
echo "$module: $kind, GUI, imports $(echo $dlls | tr '\n' ' ')"
