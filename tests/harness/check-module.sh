#!/bin/sh
# Checks a built module without running it: the expected PE kind, the GUI
# subsystem, only Windows system DLLs imported and no function that Windows 7
# lacks, nothing that keeps the display on, the string table entry under
# which Windows lists the screen saver, the manifest's DPI awareness and
# long paths, and
# for 32 bits that no function needs a 16-byte aligned stack on entry.
set -eu
module=$1
kind=$2        # pei-x86-64 or pei-i386
prefix=$3      # x86_64-w64-mingw32 or i686-w64-mingw32
fail() { echo "check-module: $module: $*" >&2; exit 1; }

headers=$("$prefix-objdump" -p "$module")
echo "$headers" | grep -q "file format $kind" || fail "not a $kind module"
echo "$headers" | grep -Eq '^Subsystem[[:space:]]+0*2[[:space:]]' || fail "not a Windows GUI module"

allowed='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|comdlg32|comctl32|msvcrt|ole32|oleaut32|windowscodecs|winhttp|api-ms-win-.*)\.dll$'
dlls=$(echo "$headers" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || fail "imports nothing"
for dll in $dlls; do
  echo "$dll" | grep -Eq "$allowed" || fail "imports $dll, which is not part of Windows"
done

# The calls for per-monitor and per-window resolutions came after Windows 7
# (all are named ...Dpi... or ...PerMonitor...): imported, they would keep
# the module from starting there. The module looks them up when it runs.
functions=$(echo "$headers" | awk '/DLL Name:/ { in_dll = 1; next } in_dll && /^\t[0-9a-f]+\t +[0-9]+ +[A-Za-z_]/ { print $3 }')
[ -n "$functions" ] || fail "lists no imported functions"
newer=$(echo "$functions" | grep -E 'Dpi|PerMonitor' || true)
[ -z "$newer" ] || fail "imports what Windows 7 lacks: $(echo $newer)"

# A screen saver lets the display switch off: it never asks the system to
# keep it on, neither by import nor by looking the call up by name.
keeps_on=$("$prefix-strings" -a "$module" | grep -Ex 'SetThreadExecutionState|PowerSetRequest|PowerCreateRequest' || true)
[ -z "$keeps_on" ] || fail "can ask to keep the display on: $(echo $keeps_on)"

resources=$("$prefix-windres" -i "$module" -O rc 2>/dev/null)
echo "$resources" | grep -q '1, "Glimmerline Screen Saver"' \
  || fail "string 1 is not \"Glimmerline Screen Saver\""

# Aware of each monitor's resolution: per-monitor version 2 where Windows
# knows it (10 version 1703 on), else per-monitor, and per-monitor through
# the older element for Windows 8.1 (Windows 7 reads it as system aware).
# And aware of paths longer than 260 characters, which Windows 10 version
# 1607 on opens where the system allows them: a text file deep in folders.
echo "$resources" | python3 -c '
import re, sys
import xml.etree.ElementTree as ElementTree
script = re.search(r"^1 24 .*?^BEGIN\n(.*?)^END", sys.stdin.read(), re.S | re.M)
if not script:
    sys.exit("no manifest")
text = "".join(re.findall(r"\"((?:[^\"]|\"\")*)\"", script.group(1)))
manifest = ElementTree.fromstring(text.replace("\"\"", "\"").replace("\\n", "\n").encode())
names = {"asm": "urn:schemas-microsoft-com:asm.v3",
         "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
         "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
settings = "asm:application/asm:windowsSettings/"
expected = {"ws2005:dpiAware": "true/pm", "ws2016:dpiAwareness": "PerMonitorV2, PerMonitor",
            "ws2016:longPathAware": "true"}
for element, value in expected.items():
    found = manifest.findall(settings + element, names)
    if [e.text.strip() for e in found] != [value]:
        sys.exit("manifest %s is %s, not %s" % (element, [e.text for e in found], value))
' || fail "the manifest does not declare per-monitor DPI awareness and long paths"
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
