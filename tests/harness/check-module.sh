#!/bin/sh
# Checks a built module without running it: the expected PE kind, the GUI
# subsystem, only Windows system DLLs imported, the string table entry
# under which Windows lists the screen saver, and for 32 bits that no
# function needs a 16-byte aligned stack on entry.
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
# 32-bit Windows calls window procedures and timer and hook callbacks with
# the stack aligned to 4 bytes only, while 32-bit GCC by default assumes 16
# on entry and keeps SSE values in stack slots it takes to be aligned there
# (an SSE operand in memory must be 16-byte aligned, or the processor
# faults). So every function that addresses its stack with an SSE register
# must align the stack itself first, as the build has GCC do
# (-mincoming-stack-boundary=2): `and $-16,%esp` or stricter.
if [ "$kind" = pei-i386 ]; then
  unaligned=$("$prefix-objdump" -d --no-show-raw-insn "$module" | awk '
    /^[0-9a-f]+ <.*>:$/ { function_name = substr($2, 2, length($2) - 3); next }
    /%xmm/ && /\(%e[sb]p[,)]/ { uses[function_name] = 1 }
    /and +\$0xffffff[0-9a-f]0,%esp/ { aligns[function_name] = 1 }
    END { for (f in uses) if (!(f in aligns)) print f }')
  [ -z "$unaligned" ] || fail "SSE stack slots without aligning the stack on entry in: $(echo $unaligned)"
fi

echo "$module: $kind, GUI, imports $(echo $dlls | tr '\n' ' ')"
