"""Turns the bench's results into the Markdown page: tables, ratios and the targets' verdicts.

Every figure on the page is computed here from one run's results; nothing is typed in by hand
except the analysis of where the time goes, which is read from its own file.
"""

import os
import platform
import subprocess
import time
from pathlib import Path

ANALYSIS = Path(__file__).resolve().parent / "analysis.md"

# The build step's row of Vernick, run without a display.
HEADLESS = "Vernick -s -r, no display"
UNDER_DISPLAY = "Vernick -s -r, under the display"

# "Close to ten or below": a tenfold input may cost up to this factor before growth counts as worse than linear.
LINEAR_GROWTH = 12.0


def number(value: float) -> str:
    """Formats a figure with about three significant digits, never in exponent form."""
    return f"{value:.2f}" if value < 10 else f"{value:.1f}" if value < 100 else f"{value:.0f}"


def ms(seconds: float) -> str:
    """Formats a duration in milliseconds."""
    return f"{number(seconds * 1000)} ms"


def mib(kib: float) -> str:
    """Formats a size given in KiB as MiB with one decimal."""
    return f"{kib / 1024:.1f} MiB"


def size(count: int) -> str:
    """Formats a file size given in bytes as KiB or MiB."""
    return f"{number(count / 1024)} KiB" if count < 1024 * 1024 else f"{number(count / 1024 / 1024)} MiB"


def spread(result) -> str:
    """Formats the interquartile range of a result's wall times."""
    return f"{number(result.q1 * 1000)}–{number(result.q3 * 1000)} ms"


def times(factor: float) -> str:
    """Formats a ratio."""
    return f"{number(factor)}×"


def verdict(met: bool) -> str:
    """Names the outcome of a target."""
    return "**met**" if met else "**missed**"


def table(headers: list, rows: list) -> str:
    """Returns a Markdown table."""
    lines = ["| " + " | ".join(headers) + " |", "|" + "---|" * len(headers)]
    lines += ["| " + " | ".join(str(cell) for cell in row) + " |" for row in rows]
    return "\n".join(lines) + "\n"


def package_versions(packages: list) -> str:
    """Returns the Debian packages' names with their installed versions."""
    return subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version}, "] + packages, capture_output=True,
                          text=True, timeout=30).stdout.rstrip(", ")


def machine(scratch: Path) -> str:
    """Describes the machine, the date and the tools of this run."""
    cpu = next((line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                if line.startswith("model name")), platform.processor())
    fs = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "-T", str(scratch)], capture_output=True,
                        text=True).stdout.strip()
    tools = package_versions(["hyperfine", "cmake", "bumpversion", "autorevision", "libwxgtk3.2-1", "xvfb"])
    return (f"Run of {time.strftime('%Y-%m-%d %H:%M %Z')} on {cpu}, {len(os.sched_getaffinity(0))} cores, "
            f"Linux {platform.release()}; scratch files on {fs}. Packages: {tools}.\n")


class Page:
    """The results of one run of the bench, laid out as the page docs/BENCHMARKS.md."""

    def __init__(self, step: dict, scale_conf: dict, scale_xml: dict, sizes: dict, gui: dict, fsync: tuple,
                 empty_rss: int, fast: dict):
        """Takes the groups' {name: Result} maps, the sizes' {n: (conf bytes, xml bytes)}, the fsync times of a
        file and of a folder, the peak RSS in KiB of `Buildmark -i` on an empty configuration, and the build
        step's group on a tmpfs."""
        self.step, self.gui, self.sizes, self.fast = step, gui, sizes, fast
        self.fsync, self.folder_fsync = fsync
        self.scale_conf, self.scale_xml, self.empty_rss = scale_conf, scale_xml, empty_rss

    def step_section(self) -> str:
        """Row 1: the build step against the process floor and the peers."""
        floor, own = self.step["/bin/true"], self.step["Buildmark -i"]
        rows = [[f"`{r.name}`", ms(r.median), spread(r), r.runs, mib(r.rss_kib), times(r.median / floor.median),
                 times(r.median / own.median)] for r in sorted(self.step.values(), key=lambda r: r.median)]
        return ("## 1. One build step\n\nEach tool writes a version header for the same small project "
                "(`bench/peers`). All but autorevision raise a stored build number; autorevision describes a "
                "one-commit git repository instead. `/bin/true` is the cost of starting any process. The row runs "
                "without a display, as on a build machine; Vernick's runs under Xvfb are in sections 1b, 2 and 3.\n\n"
                + table(["Command", "Median", "Spread (IQR)", "Runs", "Peak RSS", "× /bin/true", "× Buildmark -i"], rows))

    def fast_section(self) -> str:
        """Row 1b: the step where a sync costs nothing, so that starting is most of what is left."""
        floor = self.fast["/bin/true"]
        rows = [[f"`{r.name}`", ms(r.median), spread(r), r.runs, mib(r.rss_kib), times(r.median / floor.median)]
                for r in sorted(self.fast.values(), key=lambda r: r.median)]
        return ("## 1b. One build step on a tmpfs\n\nThe same commands in a folder on a tmpfs, where a sync costs "
                "nothing: what is left is starting the process and the work itself. The runs alternate in three "
                "rounds. Vernick's silent run under the display (Xvfb) is timed in a group of its own, with the "
                "display set; it never connects to it.\n\n"
                + table(["Command", "Median", "Spread (IQR)", "Runs", "Peak RSS", "× /bin/true"], rows))

    def scale_rows(self, results: dict, column: int) -> list:
        """Rows of one scaling table: size, file, time, memory and growth per tenfold size."""
        rows, previous = [], None
        for n, result in zip(self.sizes, results.values()):
            count = self.sizes[n][column]
            growth = ("–", "–") if previous is None else (times(result.median / previous.median),
                                                          times(result.rss_kib / previous.rss_kib))
            rows.append([f"10^{len(str(n)) - 1}", size(count), ms(result.median), spread(result), result.runs,
                         mib(result.rss_kib), times(result.rss_kib * 1024 / count), *growth])
            previous = result
        return rows

    def scale_section(self) -> str:
        """Row 2: time and memory against the size of the input."""
        headers = ["File", "Median", "Spread (IQR)", "Runs", "Peak RSS", "RSS / file", "Time growth per 10×",
                   "RSS growth per 10×"]
        return ("## 2. Scaling\n\n`Buildmark -i` on configuration files of N keys, in sections of 100 keys "
                "with `[buildInformation]` last:\n\n" + table(["Keys"] + headers, self.scale_rows(self.scale_conf, 0))
                + "\n`Vernick -s` (with the display set, which it does not touch) on `version.xml` files with N extra "
                "elements ahead of its own, "
                "which the loader passes over:\n\n"
                + table(["Extra elements"] + headers, self.scale_rows(self.scale_xml, 1)))

    def gui_section(self) -> str:
        """Row 3: the release run of Vernick against the floor of any wxGTK program."""
        floor = self.gui["wx floor"]
        rows = [[f"`{r.name}`", ms(r.median), spread(r), r.runs, mib(r.rss_kib), times(r.median / floor.median)]
                for r in self.gui.values()]
        return ("## 3. Vernick against the wxGTK floor\n\nBoth under the same Xvfb. The floor (`bench/FloorApp.cpp`) "
                "starts wxWidgets, runs one turn of its event loop and quits, without a window. Vernick's silent run "
                "starts no toolkit: the floor is what it no longer pays. Their runs alternate in rounds.\n\n"
                + table(["Command", "Median", "Spread (IQR)", "Runs", "Peak RSS", "× wx floor"], rows))

    def fsync_section(self) -> str:
        """What a build step costs beyond starting a process, against the price of one fsync."""
        floor, own = self.step["/bin/true"], self.step["Buildmark -i"]
        fsync, folder = self.fsync, self.folder_fsync
        rows = [["Starting a process (`/bin/true`)", ms(floor.median)],
                ["`Buildmark -i` beyond that", ms(own.median - floor.median)],
                ["One `fsync` of a new file of the configuration's size (median of 200, timed in-process)", ms(fsync)],
                ["One `fsync` of its folder after renaming that file (median of 200, timed in-process)", ms(folder)]]
        disk = fsync + 2 * folder
        return ("## Where a build step's time goes\n\n" + table(["Part", "Median"], rows)
                + "\n`Buildmark -i` replaces two files durably (the configuration and the header): it writes both "
                "temporaries, syncs them together (about one file's `fsync` for the two), renames each and syncs "
                f"its folder after each rename. That is about {ms(disk)} of its {ms(own.median)} "
                f"({disk / own.median:.0%}); the two folder syncs alone are {ms(2 * folder)}.\n")

    def targets_section(self) -> str:
        """The issue's targets, each with its figure and its verdict."""
        floor, own = self.step["/bin/true"], self.step["Buildmark -i"]
        own_rows = ("/bin/true", "Buildmark -i", HEADLESS)
        peer = min((r for name, r in self.step.items() if name not in own_rows), key=lambda r: r.median)
        headless = self.step[HEADLESS]
        largest = max(self.sizes)
        big = list(self.scale_conf.values())[-1]
        growth = max(b.median / a.median for results in (self.scale_conf, self.scale_xml)
                     for a, b in zip(list(results.values()), list(results.values())[1:]))
        vernick, wx = self.gui["Vernick -s -r"], self.gui["wx floor"]
        store_factor = (big.rss_kib - self.empty_rss) * 1024 / self.sizes[largest][0]
        fast_floor, fast_own = self.fast["/bin/true"], self.fast["Buildmark -i"]
        fast_headless, fast_shown, fast_cmake = self.fast[HEADLESS], self.fast[UNDER_DISPLAY], self.fast["cmake -P"]
        lines = [
            f"- `Buildmark -i` within 2.5× of `/bin/true`: {times(own.median / floor.median)} "
            f"({ms(own.median)} against {ms(floor.median)}): {verdict(own.median <= 2.5 * floor.median)}.",
            f"- On a tmpfs, `Buildmark -i` within 1.15× of `/bin/true`: {times(fast_own.median / fast_floor.median)} "
            f"({ms(fast_own.median)} against {ms(fast_floor.median)}): "
            f"{verdict(fast_own.median <= 1.15 * fast_floor.median)}.",
            f"- On a tmpfs, at least 10× faster than `cmake -P`: {times(fast_cmake.median / fast_own.median)} "
            f"({ms(fast_cmake.median)} against {ms(fast_own.median)}): "
            f"{verdict(fast_cmake.median >= 10 * fast_own.median)}.",
            f"- On a tmpfs, `Vernick -s -r` without a display within 2× of `/bin/true`: "
            f"{times(fast_headless.median / fast_floor.median)} ({ms(fast_headless.median)} against "
            f"{ms(fast_floor.median)}): {verdict(fast_headless.median <= 2 * fast_floor.median)}.",
            f"- On a tmpfs, `Vernick -s -r` under the display within 1.2× of the run without one: "
            f"{times(fast_shown.median / fast_headless.median)} ({ms(fast_shown.median)} against "
            f"{ms(fast_headless.median)}): {verdict(fast_shown.median <= 1.2 * fast_headless.median)}.",
            f"- At least 10× faster than the fastest peer, `{peer.name}`: {times(peer.median / own.median)} "
            f"({ms(peer.median)} against {ms(own.median)}): {verdict(peer.median >= 10 * own.median)}.",
            f"- 10^5 keys under 100 ms: {ms(big.median)}: {verdict(big.median < 0.1)}.",
            f"- The store of 10^5 keys (peak less the peak on an empty configuration) under twice the file's size: "
            f"{mib(big.rss_kib)} less {mib(self.empty_rss)} for {size(self.sizes[largest][0])}, "
            f"{times(store_factor)}: {verdict(store_factor < 2)}.",
            f"- No worse than linear growth: at most {times(growth)} per tenfold size, both programs: "
            f"{verdict(growth <= LINEAR_GROWTH)}.",
            f"- `Vernick -s -r` without a display within 5× of `/bin/true`: {times(headless.median / floor.median)} "
            f"({ms(headless.median)} against {ms(floor.median)}): {verdict(headless.median <= 5 * floor.median)}.",
            f"- `Vernick -s -r` within 1.15× of the wx floor: {times(vernick.median / wx.median)} "
            f"({ms(vernick.median)} against {ms(wx.median)}): {verdict(vernick.median <= 1.15 * wx.median)}.",
        ]
        return "## Targets\n\n" + "\n".join(lines) + "\n"

    def tables(self) -> str:
        """The measured part of the page, also printed at the end of a run."""
        return "\n".join([self.step_section(), self.fast_section(), self.scale_section(), self.gui_section(),
                          self.fsync_section(),
                          self.targets_section()])

    def markdown(self, header: str) -> str:
        """The whole page: title, the run's header, the tables and the analysis."""
        return ("# Benchmarks\n\nWritten by `bench/run.sh`; run it again to measure your own machine. " + header
                + "\nEach command is timed by hyperfine, started without a shell, after three warm-up runs; "
                "the median and the interquartile range are of its timed runs. Peak RSS is the median of five "
                "runs under `/usr/bin/time -v`.\n\n" + self.tables() + "\n" + ANALYSIS.read_text())
