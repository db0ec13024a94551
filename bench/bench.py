"""Runs every row of the bench in one go and writes docs/BENCHMARKS.md.

bench/run.sh calls it after installing and building, with an X display for Vernick's runs under X (the build
step's row runs without it):
  bench.py --bin BUILD/bin --floor BUILD/bench-floor/wxFloor --example examples/hello
           --work BUILD/bench-work --out docs/BENCHMARKS.md
"""

import argparse
import os
import shlex
import shutil
import subprocess
import tempfile
from pathlib import Path

import inputs
import report
import step_cost
from measure import Case, fsync_seconds, peak_rss, run_group


def command(*args) -> str:
    """Joins a command line so that hyperfine and the memory runs split it back the same way."""
    return shlex.join(str(arg) for arg in args)


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--bin", "--floor", "--example", "--work", "--out"):
        parser.add_argument(option, type=Path, required=True)
    parser.add_argument("--tmpfs", type=Path, default=Path("/dev/shm"),
                        help="a folder on a tmpfs, where a sync costs nothing, for the start-up rows")
    parser.add_argument("--keep-step", action="store_true",
                        help="keep the build step's section of --out as it is instead of building its projects again")
    args = parser.parse_args()
    if "DISPLAY" not in os.environ:
        parser.error("Vernick needs an X display: run bench/run.sh, which starts Xvfb")

    work = args.work.resolve()
    buildmark, vernick = args.bin.resolve() / "Buildmark", args.bin.resolve() / "Vernick"
    # The scratch folders lie inside the project's work tree: keep git (bumpversion asks it) out of it.
    env = dict(os.environ, GIT_CEILING_DIRECTORIES=str(work))
    # A build machine has no display: the build step runs without one, so Vernick's silent run skips the toolkit.
    headless = {name: value for name, value in env.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")}

    step, scale, release = work / "step", work / "scale", work / "release"
    inputs.make_step(step, args.example)
    sizes = inputs.make_scale(scale, args.example)
    inputs.make_release(release, args.example)

    increment = command(buildmark, "-i", "-f", "buildmark/appVersion.conf", "-o", "buildmark/appVersion.h")
    step_results = run_group("One build step", [
        Case("/bin/true", "/bin/true"),
        Case("Buildmark -i", increment),
        Case(report.HEADLESS, command(vernick, "-s", "-r")),
        Case("cmake -P", command("cmake", "-DDIR=cmake", "-P", inputs.PEERS / "bump-counter.cmake")),
        Case("autorevision", command("sh", "-c", "autorevision -C autorevision/repo -t h > autorevision/autorevision.h")),
        Case("bumpversion", command("bumpversion", "--config-file", "bumpversion/.bumpversion.cfg", "build")),
    ], step, headless)
    # The same step where a sync costs nothing: what is left is starting and the work itself. Under the display,
    # Vernick's silent run must not touch it: that row is timed in a group of its own with the display set.
    fast = Path(tempfile.mkdtemp(prefix="versiontools-bench-", dir=args.tmpfs))
    try:
        inputs.make_step(fast / "step", args.example)
        fast_results = run_group("One build step on a tmpfs", [
            Case("/bin/true", "/bin/true"),
            Case("Buildmark -i", increment),
            Case(report.HEADLESS, command(vernick, "-s", "-r")),
            Case("cmake -P", command("cmake", "-DDIR=cmake", "-P", inputs.PEERS / "bump-counter.cmake")),
        ], fast / "step", headless, rounds=3)
        fast_results.update(run_group("Vernick's silent run under the display, on a tmpfs", [
            Case(report.UNDER_DISPLAY, command(vernick, "-s", "-r")),
        ], fast / "step", env, rounds=3))
    finally:
        shutil.rmtree(fast)
    # Each run rewrites its input with the record alone: restore the large file before every run.
    conf_results = run_group("Buildmark -i against the number of keys", [
        Case(f"{n} keys", command(buildmark, "-i", "-f", "run.conf", "-o", "run.h"), f"cp keys-{n}.conf run.conf")
        for n in inputs.SIZES], scale, env)
    # The peak of a run that loads no store: what the largest file's peak is set against.
    empty_rss = peak_rss(Case("empty", command(buildmark, "-i", "-f", "run.conf", "-o", "run.h"),
                              "cp empty.conf run.conf"), scale, env)
    xml_results = run_group("Vernick -s against the number of extra elements", [
        Case(f"{n} elements", command(vernick, "-s"), f"cp extra-{n}.xml version.xml")
        for n in inputs.SIZES], scale, env)
    # A GUI start waits on the X server and varies more: the closest comparison alternates in rounds.
    gui_results = run_group("Vernick -s -r against the wxGTK floor", [
        Case("wx floor", command(args.floor.resolve())),
        Case("Vernick -s -r", command(vernick, "-s", "-r")),
    ], release, env, min_runs=10, rounds=6)
    # The price of durability: one fsync of a file of the configuration's size, and one of its folder.
    fsync = fsync_seconds(step, (step / "buildmark" / "appVersion.conf").read_bytes())

    if args.keep_step:
        # The step's builds take the longest by far: a change to the programs alone need not time them again.
        kept = args.out.read_text()
        step_section = kept[kept.index("## The CMake version step in a build"):]
    else:
        # The CMake version step in a build: the package as installed from the bench's own build.
        subprocess.run(["cmake", "--install", args.bin.resolve().parent, "--prefix", work / "prefix"], check=True,
                       stdout=subprocess.DEVNULL)
        build_rows = step_cost.measure_all(work / "prefix", work / "step-cost", step_cost.SIZES, step_cost.JOBS)
        step_section = step_cost.markdown(build_rows, step_cost.JOBS)

    page = report.Page(step_results, conf_results, xml_results, sizes, gui_results, fsync, empty_rss, fast_results)
    args.out.write_text(page.markdown(report.machine(work)) + "\n" + step_section)
    print("\n" + page.tables())
    print(f"Written to {args.out}")


if __name__ == "__main__":
    main()
