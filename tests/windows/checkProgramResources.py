#!/usr/bin/env python3
"""Reads the resources of the two programs back from their built files: each one's version resource
against its own version header (Vernick's version.h, Buildmark's appVersion.h, read here on their own),
Vernick's manifest (themed controls, per-monitor DPI awareness with its fallbacks, the supported
systems, no elevation) and its icon, image for image the committed Vernick.ico.
Vernick.com, its console companion, carries the same version, under its own file name, and the same
manifest and icon.
Usage: checkProgramResources.py VERNICK_EXE VERNICK_COM VERSION_H VERNICK_ICO BUILDMARK_EXE APPVERSION_H"""
import re
import struct
import sys
import xml.etree.ElementTree as ElementTree

from peResources import RT_GROUP_ICON, RT_ICON, RT_MANIFEST, fixed_versions, open_program, resources, version_strings

vernick_exe, vernick_com, version_h, vernick_ico, buildmark_exe, appversion_h = sys.argv[1:7]
failures = []


def expect(what, found, wanted):
    if found != wanted:
        failures.append(f"{what}: {found!r}, expected {wanted!r}")


def header_constants(path, pattern):
    text = open(path, encoding="utf-8").read()
    return {name: value for name, value in re.findall(pattern, text, re.M)}


def unquoted(value):
    assert value.startswith('"') and value.endswith('"'), value
    return value[1:-1]


def check_version(program, strings_wanted, fixed_wanted):
    pe = open_program(program)
    strings = version_strings(pe)
    for key, wanted in strings_wanted.items():
        expect(f"{program} {key}", strings.get(key), wanted)
    expect(f"{program} FILEVERSION and PRODUCTVERSION", fixed_versions(pe), fixed_wanted)
    return pe


# Vernick: the constants of its version.h.
own = header_constants(version_h, r"^static constexpr \S+ (\w+) = (.+);$")
numbers = tuple(int(own[name]) for name in ("majorVersion", "minorVersion", "patchNumber", "buildNumber"))
vernick_strings = {
    "CompanyName": unquoted(own["companyName"]),
    "ProductName": unquoted(own["productName"]),
    "LegalCopyright": unquoted(own["copyright"]),
    "ProductVersion": unquoted(own["fullVersion"]),
    "FileVersion": ".".join(map(str, numbers)),
    "InternalName": "Vernick",
}
vernick = check_version(vernick_exe, dict(vernick_strings, OriginalFilename="Vernick.exe"), (numbers, numbers))
companion = check_version(vernick_com, dict(vernick_strings, OriginalFilename="Vernick.com"), (numbers, numbers))

# Buildmark: the definitions of its appVersion.h.
defined = header_constants(appversion_h, r"^#define (\w+) +(.+)$")
revision = tuple(int(defined[name]) for name in ("MAJOR_VERSION", "MINOR_VERSION", "MAJOR_REVISION"))
check_version(buildmark_exe, {
    "CompanyName": unquoted(defined["COMPANY_NAME"]),
    "ProductName": unquoted(defined["PRODUCT_NAME"]),
    "FileDescription": unquoted(defined["FILE_DESCRIPTION"]),
    "LegalCopyright": unquoted(defined["COPYRIGHT"]),
    "FileVersion": unquoted(defined["LONG_VERSION"]),
    "ProductVersion": unquoted(defined["FULL_VERSION"]),
    "OriginalFilename": unquoted(defined["ORIGINAL_FILENAME"]) + ".exe",
    "InternalName": unquoted(defined["INTERNAL_NAME"]),
}, (revision + (int(defined["MINOR_REVISION"]),), revision + (int(defined["BUILD_NUMBER"]),)))

found = resources(vernick)
companion_found = resources(companion)
for kind, name in ((RT_MANIFEST, "manifest"), (RT_GROUP_ICON, "icon group"), (RT_ICON, "icon images")):
    if companion_found.get(kind) != found.get(kind):
        failures.append(f"Vernick.com's {name} is not Vernick.exe's")

# The manifest that Windows applies when it creates the process is the one of id 1.
manifests = found.get(RT_MANIFEST, {})
expect("Vernick.exe manifest ids", sorted(manifests), [1])
if 1 in manifests:
    ns = {
        "v1": "urn:schemas-microsoft-com:asm.v1",
        "v3": "urn:schemas-microsoft-com:asm.v3",
        "compat": "urn:schemas-microsoft-com:compatibility.v1",
        "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
        "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
    }
    manifest = ElementTree.fromstring(manifests[1])
    controls = [(a.get("name"), a.get("version"), a.get("publicKeyToken"), a.get("type"))
                for a in manifest.findall("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", ns)]
    expect("common controls", controls,
           [("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df", "win32")])
    settings = "v3:application/v3:windowsSettings/"
    expect("dpiAwareness", manifest.findtext(settings + "ws2016:dpiAwareness", None, ns), "PerMonitorV2, PerMonitor")
    expect("dpiAware (before Windows 10 1607)", manifest.findtext(settings + "ws2005:dpiAware", None, ns), "true/pm")
    systems = {s.get("Id") for s in manifest.findall("compat:compatibility/compat:application/compat:supportedOS", ns)}
    expect("supportedOS", systems, {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
        "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
        "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
    })
    levels = [(e.get("level"), e.get("uiAccess")) for e in manifest.iter("{%s}requestedExecutionLevel" % ns["v3"])]
    expect("requestedExecutionLevel", levels, [("asInvoker", "false")])

# One icon group, whose images are those of Vernick.ico, each with the size its entry gives.
ico = open(vernick_ico, "rb").read()
_, kind, count = struct.unpack_from("<HHH", ico)
file_images = []
for index in range(count):
    width, height, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * index)
    file_images.append(((width, height, bits), ico[offset:offset + size]))
groups = found.get(RT_GROUP_ICON, {})
expect("Vernick.exe icon groups", len(groups), 1)
for group in groups.values():
    _, kind, count = struct.unpack_from("<HHH", group)
    expect("icon group type", kind, 1)
    images = []
    for index in range(count):
        width, height, _, _, _, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        image = found.get(RT_ICON, {}).get(image_id)
        if image is None or len(image) != size:
            failures.append(f"icon image {image_id} missing or not of {size} bytes")
        images.append(((width, height, bits), image))
    expect("icon images", images, file_images)
sizes = sorted(width or 256 for (width, _, _), _ in file_images)
expect("Vernick.ico sizes", sizes, [16, 20, 24, 32, 40, 48, 64, 256])
for (width, height, bits), image in file_images:
    if image.startswith(b"\x89PNG"):
        shown = struct.unpack_from(">II", image, 16)
    else:
        shown = struct.unpack_from("<ii", image, 4)
        shown = (shown[0], shown[1] // 2)
    expect(f"Vernick.ico image of {width or 256}", shown, (width or 256, height or 256))

for failure in failures:
    print(failure)
print("resources match" if not failures else f"{len(failures)} mismatches")
sys.exit(1 if failures else 0)
