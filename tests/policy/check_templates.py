#!/usr/bin/env python3
"""Checks the administrative templates and lists what their policies write.

  check_templates.py validate POLICY_DIR SCHEMA
      Each template against the schema with xmllint; templates broken on
      purpose must fail it; every string and presentation the .admx names is
      in each .adml, and every presentation shows an element of its policy.
  check_templates.py table POLICY_DIR OUT
      One line per policy for the Windows test that writes each value the way
      Group Policy does: class, key, value name and what the policy writes
      there (text with its longest length and whether it expands variables, a
      decimal with its range, an enumeration's values, or a policy's own
      enabled and disabled values).
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

NS = {"p": "http://schemas.microsoft.com/GroupPolicy/2006/07/PolicyDefinitions"}
LANGUAGES = ["en-US", "de-DE"]


def templates(policy_dir):
    admx = policy_dir / "glimmerline.admx"
    return [admx] + [policy_dir / lang / "glimmerline.adml" for lang in LANGUAGES]


def valid(path, schema):
    result = subprocess.run(["xmllint", "--noout", "--schema", str(schema), str(path)],
                            capture_output=True, text=True)
    return result.returncode == 0, result.stderr


# Faults a hand edit could make, each of which the schema must refuse.
BREAKAGES = [
    ('class="Both"', 'class="Everyone"'),
    ('<parentCategory ref="GlimmerlineScreenSaver"/>', ''),
    ('minValue="1"', 'minValue="-1"'),
    ('key="Software\\Policies', 'key="\\Software\\Policies'),
    ('displayName="$(string.Filename)"', 'displayName="Filename"'),
    ('<decimal id="FontSize"', '<number id="FontSize"'),
    ('<text id="Filename" valueName="Filename" required="true"', '<text id="Filename" valueName="Filename" required="yes"'),
]


def validate(policy_dir, schema):
    failures = []
    for path in templates(policy_dir):
        ok, errors = valid(path, schema)
        if not ok:
            failures.append(f"{path}: {errors}")
    admx_text = (policy_dir / "glimmerline.admx").read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as scratch:
        for before, after in BREAKAGES:
            assert before in admx_text, before
            broken = Path(scratch) / "broken.admx"
            broken.write_text(admx_text.replace(before, after, 1), encoding="utf-8")
            if valid(broken, schema)[0]:
                failures.append(f"the schema takes a template with {before!r} made {after!r}")

    admx = ET.parse(policy_dir / "glimmerline.admx").getroot()
    strings = set(re.findall(r"\$\(string\.([^)]+)\)", admx_text))
    presentations = {}
    for policy in admx.iterfind("p:policies/p:policy", NS):
        ref = policy.get("presentation")
        ids = {e.get("id") for e in policy.iterfind("p:elements/*", NS)}
        if ref:
            presentations.setdefault(re.fullmatch(r"\$\(presentation\.(.+)\)", ref).group(1), set()).update(ids)
    for lang in LANGUAGES:
        adml = ET.parse(policy_dir / lang / "glimmerline.adml").getroot()
        defined = {s.get("id") for s in adml.iterfind("p:resources/p:stringTable/p:string", NS)}
        for missing in sorted(strings - defined):
            failures.append(f"{lang}: no string {missing}")
        for unused in sorted(defined - strings):
            failures.append(f"{lang}: string {unused} is never used")
        shown = {p.get("id"): p for p in adml.iterfind("p:resources/p:presentationTable/p:presentation", NS)}
        for name, ids in presentations.items():
            if name not in shown:
                failures.append(f"{lang}: no presentation {name}")
                continue
            refs = {e.get("refId") for e in shown[name] if e.get("refId")}
            if refs != ids:
                failures.append(f"{lang}: presentation {name} shows {sorted(refs)}, its policies have {sorted(ids)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def decimal_of(value):
    d = value.find("p:decimal", NS)
    return d.get("value")


def table(policy_dir, out):
    admx = ET.parse(policy_dir / "glimmerline.admx").getroot()
    lines = []
    for policy in admx.iterfind("p:policies/p:policy", NS):
        head = [policy.get("name"), policy.get("class"), policy.get("key")]
        elements = list(policy.iterfind("p:elements/*", NS))
        if policy.get("valueName"):
            lines.append(head + [policy.get("valueName"), "flag",
                                 decimal_of(policy.find("p:enabledValue", NS)),
                                 decimal_of(policy.find("p:disabledValue", NS))])
        for e in elements:
            kind = e.tag.split("}")[1]
            row = head + [e.get("valueName"), kind]
            if kind == "text":
                row += [e.get("maxLength", "1023"), "1" if e.get("expandable") == "true" else "0"]
            elif kind == "decimal":
                row += [e.get("minValue", "0"), e.get("maxValue", "9999")]
            elif kind == "enum":
                row += [",".join(decimal_of(item.find("p:value", NS)) for item in e.iterfind("p:item", NS))]
            else:
                raise SystemExit(f"{policy.get('name')}: no test writes a {kind} element")
            lines.append(row)
    Path(out).write_text("".join("\t".join(row) + "\n" for row in lines), encoding="utf-8")
    return 0


if __name__ == "__main__":
    command, policy_dir, arg = sys.argv[1], Path(sys.argv[2]), sys.argv[3]
    sys.exit(validate(policy_dir, Path(arg)) if command == "validate" else table(policy_dir, arg))
