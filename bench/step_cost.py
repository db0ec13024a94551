"""What the CMake version step costs a build: generated projects of growing size, with and without the step.

Each project is one executable of N sources, each including <string>, <vector>, <map>, <iostream> and a local
header of its own; main.cpp prints the build number. With the step it comes from
buildmark_version_header(app); without it from a fixed header. A row times, with each generator, a full build
of a fresh build tree and the build after one source has changed, medians of a few rounds.

  step_cost.py --prefix PREFIX --work FOLDER [--sizes 30 300 3000] [--jobs 6] [--rounds 3] [--generators ...]
               [--project SOURCE CMAKE_ARGS... --touch FILE] [--out FILE]

--project adds a real project (its CMakeLists.txt must call buildmark_version_header where VT_STEP is on, and
a file to change is given with --touch).
"""

import argparse
import shutil
import statistics
import subprocess
import time
from pathlib import Path

GENERATORS = ["Ninja", "Unix Makefiles"]
SIZES = [30, 300, 3000]
ROUNDS = 3  # fresh build trees per row, whose full builds' median is shown
CHANGES = 5  # one-source rebuilds per round; the median of all rounds' is shown
JOBS = 6
CONF = Path(__file__).resolve().parent.parent / "examples" / "hello" / "appVersion.conf"

SOURCE = """#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "local{i}.h"

int part{i}() {{
    std::map<std::string, std::vector<int>> table;
    table["part"].push_back(LOCAL{i});
    std::cout << table.size();
    return static_cast<int>(table["part"].size());
}}
"""

MAIN = """#include <cstdio>

#include "appVersion.h"

int main() {{ std::printf("%d\\n", BUILD_NUMBER); }}
"""

CMAKE = """cmake_minimum_required(VERSION 3.20)
project(StepCost LANGUAGES CXX)
file(GLOB parts parts/*.cpp)
add_executable(app main.cpp ${{parts}})
target_include_directories(app PRIVATE parts)
if(VT_STEP)
  find_package(VersionTools CONFIG REQUIRED COMPONENTS Buildmark)
  buildmark_version_header(app)
else()
  target_include_directories(app PRIVATE fixed)
endif()
"""


def make_project(folder: Path, sources: int, conf: Path) -> Path:
    """Writes a project of `sources` sources under folder; returns the source that one-source rebuilds change."""
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "parts").mkdir(parents=True)
    (folder / "fixed").mkdir()
    for i in range(sources):
        (folder / "parts" / f"part{i}.cpp").write_text(SOURCE.format(i=i))
        (folder / "parts" / f"local{i}.h").write_text(f"#define LOCAL{i} {i}\n")
    (folder / "main.cpp").write_text(MAIN.format())
    (folder / "fixed" / "appVersion.h").write_text("#define BUILD_NUMBER 0\n")
    (folder / "CMakeLists.txt").write_text(CMAKE.format())
    shutil.copy(conf, folder / "appVersion.conf")
    return folder / "parts" / "part0.cpp"


def timed(command: list) -> float:
    """The time of a build, which must work: a failed one shows the end of its log."""
    start = time.monotonic()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    elapsed = time.monotonic() - start
    if run.returncode != 0:
        raise SystemExit(f"{' '.join(map(str, command))} failed with status {run.returncode}:\n"
                         + "\n".join(run.stdout.splitlines()[-40:]))
    return elapsed


def configure(source: Path, build: Path, generator: str, options: list) -> list:
    """Configures a fresh build tree; returns its build command."""
    shutil.rmtree(build, ignore_errors=True)
    subprocess.run(["cmake", "-S", source, "-B", build, "-G", generator, "-DCMAKE_BUILD_TYPE=Debug"] + options,
                   check=True, stdout=subprocess.DEVNULL)
    return ["cmake", "--build", build]


def measure(source: Path, work: Path, generator: str, touch: Path, jobs: int, variants: dict, rounds: int) -> dict:
    """For each variant (name: CMake options), the median time of full builds of fresh build trees (one a
    round) and the median time of one-source rebuilds (CHANGES a round), in seconds. The variants build in
    turn, so that a busy machine weighs on each alike."""
    trees = {name: work / f"build-{generator.replace(' ', '')}-{name}" for name in variants}
    full = {name: [] for name in variants}
    rebuilds = {name: [] for name in variants}
    original = touch.read_bytes()
    for _ in range(rounds):
        commands = {name: configure(source, trees[name], generator, options) + ["-j", str(jobs)]
                    for name, options in variants.items()}
        for name, command in commands.items():
            full[name].append(timed(command))
        for change in range(CHANGES):
            touch.write_bytes(original + f"\n// change {change}\n".encode())
            for name, command in commands.items():
                rebuilds[name].append(timed(command))
        touch.write_bytes(original)
        for name in variants:
            shutil.rmtree(trees[name])
    return {name: (statistics.median(full[name]), statistics.median(rebuilds[name])) for name in variants}


def row(name: str, source: Path, work: Path, touch: Path, jobs: int, prefix: Path, extra: list,
        generators: list, rounds: int) -> list:
    cells = []
    variants = {"without": extra + ["-DVT_STEP=OFF"], "with": extra + ["-DVT_STEP=ON", f"-DCMAKE_PREFIX_PATH={prefix}"]}
    for generator in generators:
        times = measure(source, work, generator, touch, jobs, variants, rounds)
        without, with_step = times["without"], times["with"]
        cells.append((generator, without, with_step))
        print(f"{name} {generator}: full {without[0]:.2f} s / {with_step[0]:.2f} s, "
              f"one source {without[1]:.2f} s / {with_step[1]:.2f} s", flush=True)
    return cells


def markdown(rows: list, jobs: int, rounds: int = ROUNDS) -> str:
    lines = [
        "## The CMake version step in a build",
        "",
        f"`bench/step_cost.py`: the medians of {rounds} rounds, each a full build of a fresh build tree and "
        f"{CHANGES} builds after one source has changed, `-j {jobs}`, Debug, without and with the version step; the "
        "two build trees build in turn. Each generated source includes `<string>`, `<vector>`, `<map>`, "
        "`<iostream>` and a header of its own; main.cpp includes the version header.",
        "",
        "| Project | Generator | Full build without | with | × | One source without | with | × |",
        "|---|---|---|---|---|---|---|---|",
    ]
    for name, cells in rows:
        for generator, without, with_step in cells:
            lines.append(f"| {name} | {generator} | {without[0]:.2f} s | {with_step[0]:.2f} s | "
                         f"{with_step[0] / without[0]:.2f}× | {without[1]:.2f} s | {with_step[1]:.2f} s | "
                         f"{with_step[1] / without[1]:.2f}× |")
    lines += [
        "",
        "Where the step's time goes: a source's scan (one run of the preprocessor, `-MM`, started by the build's "
        "shell) runs when the source or one of its headers has changed, in parallel with the compiles, and the "
        "raise (one `cmake -P` and the tool) once after the scans that ran. With Ninja only the compiles that "
        "include the header wait for the raise, so a one-source rebuild adds one scan and the raise before the "
        "compile of the file that includes the header. A full build scans every source once, for the builds "
        "after it. Make builds the step's target before the targets' compiles start (make orders a target "
        "only after whole targets, and the raise needs the scans that had to run to know whether to raise), so "
        "there a scan reads the list of headers that its source's last compile wrote instead of running the "
        "preprocessor, a fresh tree's scans list the sources alone, and the raise of the tree's own count runs "
        "the tool from the step's shell, without a `cmake -P`.",
    ]
    return "\n".join(lines) + "\n"


def measure_all(prefix: Path, work: Path, sizes: list, jobs: int, project: list = None, touch: Path = None,
                generators: list = GENERATORS, rounds: int = ROUNDS) -> list:
    """The rows of every generated size, and of the real project (its source folder and CMake arguments)."""
    rows = []
    for size in sizes:
        folder = work / f"sources-{size}"
        changed = make_project(folder / "src", size, CONF)
        rows.append((f"{size} sources", row(f"{size} sources", folder / "src", folder, changed, jobs, prefix, [],
                                            generators, rounds)))
    if project:
        source = Path(project[0]).resolve()
        rows.append((source.name, row(source.name, source, work / "project", touch.resolve(), jobs, prefix,
                                      project[1:], generators, rounds)))
    return rows


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--prefix", type=Path, required=True, help="where the tools are installed")
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--sizes", type=int, nargs="*", default=SIZES)
    parser.add_argument("--jobs", type=int, default=JOBS)
    parser.add_argument("--rounds", type=int, default=ROUNDS, help="full builds per variant, of which the median")
    parser.add_argument("--project", nargs="+", help="a real project's source folder and its CMake arguments")
    parser.add_argument("--touch", type=Path, help="the real project's file to change")
    parser.add_argument("--generators", nargs="+", default=GENERATORS)
    parser.add_argument("--out", type=Path, help="a markdown file to write the table into")
    args = parser.parse_args()
    rows = measure_all(args.prefix.resolve(), args.work, args.sizes, args.jobs, args.project, args.touch,
                       args.generators, args.rounds)
    table = markdown(rows, args.jobs, args.rounds)
    print("\n" + table)
    if args.out:
        args.out.write_text(table)


if __name__ == "__main__":
    main()
