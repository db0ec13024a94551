"""What a Windows program carries in its resource section, read with pefile: its version resource's
strings and numbers, and its resources by type and id."""
import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


def version_strings(pe):
    """The StringFileInfo values of the version resource, as texts."""
    strings = {}
    for info in getattr(pe, "FileInfo", [[]])[0]:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    return strings


def fixed_versions(pe):
    """The file and product versions of the fixed part of the version resource, as four numbers each,
    or None when the program has no version resource."""
    if not getattr(pe, "VS_FIXEDFILEINFO", None):
        return None
    fixed = pe.VS_FIXEDFILEINFO[0]

    def split(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    return (split(fixed.FileVersionMS, fixed.FileVersionLS), split(fixed.ProductVersionMS, fixed.ProductVersionLS))


def resources(pe):
    """{type: {name or id: bytes}}, each resource in its first language; types and names that are texts
    keep their text."""

    def key(entry):
        return str(entry.name) if entry.name is not None else entry.id

    found = {}
    if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
            found[key(kind)] = {}
            for entry in kind.directory.entries:
                data = entry.directory.entries[0].data.struct
                found[key(kind)][key(entry)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def open_program(path):
    return pefile.PE(path)
