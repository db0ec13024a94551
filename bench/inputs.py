"""Scratch inputs of the bench: the peers' set-ups and the generated files of growing size.

Everything is made under one scratch folder from the example project and bench/peers, so the
repository's own files are never run on.
"""

import re
import shutil
import subprocess
from pathlib import Path

PEERS = Path(__file__).resolve().parent / "peers"

# Sizes of the scaling rows: keys of a configuration file, extra elements of a version file.
SIZES = [10**2, 10**3, 10**4, 10**5]
KEYS_PER_SECTION = 100
BUILD_INFO_KEYS = 12


def fresh(folder: Path) -> Path:
    """Empties folder (made if missing) and returns it."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def make_step(step: Path, example: Path) -> None:
    """Lays out one folder per tool of the build step; the bench runs them all from step."""
    fresh(step)
    # Vernick works on the version file of its working folder, which is step itself.
    shutil.copy(example / "version.xml", step / "version.xml")
    (step / "buildmark").mkdir()
    shutil.copy(example / "appVersion.conf", step / "buildmark" / "appVersion.conf")

    (step / "bumpversion").mkdir()
    shutil.copy(PEERS / "bumpversion.cfg", step / "bumpversion" / ".bumpversion.cfg")
    template = (PEERS / "appVersion.h.in").read_text()
    seeded = template.replace("@BUILD_NUMBER@", "41").replace("@BUILD_DATE@", "2024-03-14 16:20:05")
    (step / "bumpversion" / "appVersion.h").write_text(seeded)

    (step / "cmake").mkdir()
    (step / "cmake" / "build.counter").write_text("41\n")

    # autorevision describes a repository: a tiny one, with its header written beside it.
    repo = step / "autorevision" / "repo"
    repo.mkdir(parents=True)
    (repo / "hello.txt").write_text("hello\n")
    git = ["git", "-C", str(repo), "-c", "user.name=bench", "-c", "user.email=bench@localhost"]
    subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "hello.txt"], check=True)
    subprocess.run(git + ["commit", "-q", "-m", "First commit"], check=True)


def filler_conf(keys: int) -> str:
    """Returns sections of filler keys, KEYS_PER_SECTION each, that add up to keys."""
    lines = []
    for n in range(keys):
        section, key = divmod(n, KEYS_PER_SECTION)
        if key == 0:
            lines.append(f"[section{section:04d}]")
        lines.append(f"key{key:02d} = filler value {section}.{key}")
    return "\n".join(lines) + "\n"


def filler_xml(elements: int) -> str:
    """Returns elements extra elements that the version file's loader passes over."""
    return "".join(f'    <note id="{n}">filler text {n}</note>\n' for n in range(elements))


def make_scale(scale: Path, example: Path) -> dict:
    """Writes keys-N.conf and extra-N.xml for every size; returns {size: (conf bytes, xml bytes)}."""
    fresh(scale)
    conf = (example / "appVersion.conf").read_text()
    xml = (example / "version.xml").read_text()
    root = re.search(r"<Zyl_semver[^>]*>\n", xml)
    sizes = {}
    for n in SIZES:
        # The record's section comes last, after the filler, so finding it means reading all.
        conf_file = scale / f"keys-{n}.conf"
        conf_file.write_text(filler_conf(n - BUILD_INFO_KEYS) + conf)
        # The extra elements come first, so the loader passes over all of them to reach its own.
        xml_file = scale / f"extra-{n}.xml"
        xml_file.write_text(xml[: root.end()] + filler_xml(n) + xml[root.end():])
        sizes[n] = (conf_file.stat().st_size, xml_file.stat().st_size)
    # What a run costs without any store: the baseline that the largest file's peak is measured against.
    (scale / "empty.conf").write_text("")
    return sizes


def make_release(release: Path, example: Path) -> None:
    """Copies the example's version file for the release run of Vernick."""
    fresh(release)
    shutil.copy(example / "version.xml", release / "version.xml")
