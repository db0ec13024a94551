#!/usr/bin/env python3
"""Reads the version resource back from a Windows program and checks it against the values of the
configuration it was built from, and the header Buildmark wrote for it against the configuration's line ends,
which the run kept (the configuration lies beside the header)."""
import os
import re
import sys

from peResources import fixed_versions, open_program, version_strings

program, header = sys.argv[1], sys.argv[2]
failures = []


def expect(what, found, wanted):
    if found != wanted:
        failures.append(f"{what}: {found!r}, expected {wanted!r}")


# The configuration holds build 41; the run that wrote the header raised it to 42.
expected_strings = {
    "CompanyName": "Nimbus Harbor Ltd",
    "FileDescription": "Hello greeting program",
    "FileVersion": "1.3.2.7",
    "InternalName": "hello",
    "LegalCopyright": "Copyright (c) 2024 Nimbus Harbor Ltd",
    "OriginalFilename": "hello.exe",
    "ProductName": "Hello",
    "ProductVersion": "1.3.2.7 build 42",
    "ShortVersion": "1.3",
}

pe = open_program(program)
strings = version_strings(pe)
for key, wanted in expected_strings.items():
    expect(key, strings.get(key), wanted)
if not re.fullmatch(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d", strings.get("BuildDate", "")):
    failures.append(f"BuildDate: {strings.get('BuildDate')!r} is no date and time")

expect("FILEVERSION and PRODUCTVERSION", fixed_versions(pe), ((1, 3, 2, 7), (1, 3, 2, 42)))

text = open(header, "rb").read()
conf = open(os.path.join(os.path.dirname(header), "appVersion.conf"), "rb").read()
expect("configuration lines", conf.count(b"\n"), 13)
expect("header lines ending in CR LF", text.count(b"\r\n"), 20 if b"\r\n" in conf else 0)
expect("header line feeds", text.count(b"\n"), 20)

for failure in failures:
    print(failure)
print("version resource matches" if not failures else f"{len(failures)} mismatches")
sys.exit(1 if failures else 0)
