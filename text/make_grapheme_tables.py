"""Writes the property table of text/Graphemes.cpp from the Unicode Character
Database that Debian's unicode-data package installs (/usr/share/unicode).

Usage: make_grapheme_tables.py UCD_DIR OUTPUT

Every code point gets three properties:

- Grapheme_Cluster_Break, as auxiliary/GraphemeBreakProperty.txt lists it
  (Other where it lists nothing).
- Extended_Pictographic, as emoji/emoji-data.txt lists it.
- Indic_Conjunct_Break, which keeps a conjunct joined by a virama in one
  cluster. The 15.0 files carry no such property, so it is derived here, for
  the six scripts whose conjuncts stay whole (Devanagari, Bengali, Gujarati,
  Oriya, Telugu, Malayalam), from properties the 15.0 files do carry:
    Linker:    Indic_Syllabic_Category = Virama (IndicSyllabicCategory.txt)
               and Script one of the six (Scripts.txt). Each of them must
               have the canonical combining class 9 (UnicodeData.txt, field
               4), the class of viramas; the generator stops if one has not.
    Consonant: Indic_Syllabic_Category = Consonant and Script one of the six.
    Extend:    Grapheme_Cluster_Break = ZWJ, or Grapheme_Cluster_Break =
               Extend with a canonical combining class other than 0 (marks
               that attach to the consonant: nukta, stress signs, accents),
               and not a Linker. Marks of class 0 (vowel signs, ZWNJ) end
               the conjunct. The script does not matter here.
    None:      everything else.
  This is the set GraphemeBreakTest.txt of 15.0 itself calls "ExtCccZwj" in
  its comments, and text/GraphemesTest.cpp checks that they agree.

The output is a list of `Entry(first, break, pictographic, conjunct)` lines,
one where the properties change, from U+0000 up; each holds up to the next.
"""

import re
import sys
from pathlib import Path

CODE_POINTS = 0x110000
CONJUNCT_SCRIPTS = {"Devanagari", "Bengali", "Gujarati", "Oriya", "Telugu", "Malayalam"}
VIRAMA_COMBINING_CLASS = 9

# The names of GraphemeBreakProperty.txt and those of the C++ enumeration.
BREAK_NAMES = {
    "Other": "Other", "CR": "CR", "LF": "LF", "Control": "Control", "Extend": "Extend", "ZWJ": "ZWJ",
    "Regional_Indicator": "RegionalIndicator", "Prepend": "Prepend", "SpacingMark": "SpacingMark",
    "L": "L", "V": "V", "T": "T", "LV": "LV", "LVT": "LVT",
}


def ranges(path):
    """(first, last, value) of each data line of a UCD file of the form
    `0300..036F ; Value # comment`."""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            points, value = (field.strip() for field in data.split(";")[:2])
            first, _, last = points.partition("..")
            yield int(first, 16), int(last or first, 16), value


def database_version(ucd):
    """The version ReadMe.txt names: "... for Version 15.0.0 of the Unicode Standard"."""
    match = re.search(r"for Version (\S+) of the Unicode Standard", (ucd / "ReadMe.txt").read_text(encoding="utf-8"))
    return match.group(1) if match else "of unknown version"


def combining_classes(path):
    """The canonical combining class of each code point, from field 4 of
    UnicodeData.txt (its <..., First>/<..., Last> pairs give ranges)."""
    classes = [0] * CODE_POINTS
    range_start = None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split(";")
            code, name, ccc = int(fields[0], 16), fields[1], int(fields[3])
            if name.endswith(", First>"):
                range_start = code
                continue
            first = range_start if name.endswith(", Last>") else code
            range_start = None
            classes[first:code + 1] = [ccc] * (code + 1 - first)
    return classes


def main(ucd, output):
    ucd = Path(ucd)
    sources = {
        "break": ucd / "auxiliary" / "GraphemeBreakProperty.txt",
        "emoji": ucd / "emoji" / "emoji-data.txt",
        "syllabic": ucd / "IndicSyllabicCategory.txt",
        "scripts": ucd / "Scripts.txt",
        "data": ucd / "UnicodeData.txt",
    }

    grapheme_break = ["Other"] * CODE_POINTS
    for first, last, value in ranges(sources["break"]):
        grapheme_break[first:last + 1] = [BREAK_NAMES[value]] * (last + 1 - first)

    pictographic = [False] * CODE_POINTS
    for first, last, value in ranges(sources["emoji"]):
        if value == "Extended_Pictographic":
            pictographic[first:last + 1] = [True] * (last + 1 - first)

    in_conjunct_script = [False] * CODE_POINTS
    for first, last, value in ranges(sources["scripts"]):
        if value in CONJUNCT_SCRIPTS:
            in_conjunct_script[first:last + 1] = [True] * (last + 1 - first)

    ccc = combining_classes(sources["data"])

    conjunct = ["None"] * CODE_POINTS
    for code in range(CODE_POINTS):
        if grapheme_break[code] == "ZWJ" or (grapheme_break[code] == "Extend" and ccc[code] != 0):
            conjunct[code] = "Extend"
    for first, last, value in ranges(sources["syllabic"]):
        for code in range(first, last + 1):
            if not in_conjunct_script[code]:
                continue
            if value == "Virama":
                if ccc[code] != VIRAMA_COMBINING_CLASS:
                    sys.exit(f"U+{code:04X} is a virama of a conjunct script without combining class 9")
                conjunct[code] = "Linker"
            elif value == "Consonant":
                conjunct[code] = "Consonant"

    lines = [
        f"// Generated by text/make_grapheme_tables.py from the Unicode Character Database {database_version(ucd)}",
        "// (" + ", ".join(str(path.relative_to(ucd)) for path in sources.values()) + "); do not edit.",
    ]
    previous = None
    for code in range(CODE_POINTS):
        properties = (grapheme_break[code], pictographic[code], conjunct[code])
        if properties != previous:
            name, pict, conj = properties
            lines.append(f"Entry(0x{code:06X}, B::{name}, {'true' if pict else 'false'}, C::{conj}),")
            previous = properties
    Path(output).write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
