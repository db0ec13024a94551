"""Runs groups of commands side by side: wall time from hyperfine, peak memory from GNU time.

A group's commands run from one working folder, each started directly (no shell), so a
command's time holds its own process start and nothing else.
"""

import json
import os
import shlex
import statistics
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Optional

HYPERFINE = ["hyperfine", "-N", "--style", "basic", "--warmup", "3", "--max-runs", "300"]
GROUP_TIMEOUT = 240  # seconds for one group's timing runs
RSS_RUNS = 5
RUN_TIMEOUT = 30  # seconds for one run under GNU time


@dataclass
class Case:
    """One command of a group; prepare runs before each of its runs (to restore its input)."""

    name: str
    command: str
    prepare: Optional[str] = None


@dataclass
class Result:
    """Wall times in seconds and the median peak resident set size in KiB of one case."""

    name: str
    median: float
    q1: float
    q3: float
    runs: int
    rss_kib: int


def peak_rss(case: Case, cwd: Path, env: dict) -> int:
    """Runs case RSS_RUNS times under /usr/bin/time -v, each after its prepare; returns the median peak RSS in KiB."""
    report = cwd / ".peak-rss"
    peaks = []
    for _ in range(RSS_RUNS):
        if case.prepare:
            subprocess.run(shlex.split(case.prepare), cwd=cwd, env=env, check=True, timeout=RUN_TIMEOUT)
        subprocess.run(["/usr/bin/time", "-v", "-o", str(report)] + shlex.split(case.command), cwd=cwd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=RUN_TIMEOUT)
        for line in report.read_text().splitlines():
            if "Maximum resident set size" in line:
                peaks.append(int(line.rsplit(":", 1)[1]))
    report.unlink()
    return int(statistics.median(peaks))


def run_group(title: str, cases: list, cwd: Path, env: dict, min_runs: int = 20, rounds: int = 1) -> dict:
    """Times the cases in rounds of one hyperfine run each, then measures their memory; returns {name: Result}.

    Several rounds interleave the cases' runs, so a drift of the machine weighs on all of them alike.
    """
    print(f"\n=== {title}", flush=True)
    export = cwd / ".hyperfine.json"
    args = HYPERFINE + ["--min-runs", str(min_runs), "--export-json", str(export)]
    if any(case.prepare for case in cases):
        for case in cases:
            args += ["--prepare", case.prepare or "true"]
    for case in cases:
        args += ["--command-name", case.name, case.command]
    times = {case.name: [] for case in cases}
    for _ in range(rounds):
        subprocess.run(args, cwd=cwd, env=env, check=True, timeout=GROUP_TIMEOUT)
        for case, timing in zip(cases, json.loads(export.read_text())["results"]):
            times[case.name] += timing["times"]
    export.unlink()
    results = {}
    for case in cases:
        q1, median, q3 = statistics.quantiles(times[case.name], n=4)
        results[case.name] = Result(case.name, median, q1, q3, len(times[case.name]), peak_rss(case, cwd, env))
    return results


def fsync_seconds(folder: Path, content: bytes, calls: int = 200) -> tuple:
    """The median times of one fsync of content freshly written to a new file in folder, and of one fsync of
    folder right after that file was renamed in it.

    Timed inside this process: a difference of two whole-command timings drowns in process-start noise.
    """
    path, renamed = folder / ".fsync-probe", folder / ".fsync-probe-renamed"
    files, folders = [], []
    for _ in range(calls):
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        os.write(fd, content)
        start = time.perf_counter()
        os.fsync(fd)
        files.append(time.perf_counter() - start)
        os.close(fd)
        os.rename(path, renamed)
        folder_fd = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
        start = time.perf_counter()
        os.fsync(folder_fd)
        folders.append(time.perf_counter() - start)
        os.close(folder_fd)
        os.unlink(renamed)
    return statistics.median(files), statistics.median(folders)
