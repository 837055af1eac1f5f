#!/usr/bin/env python3
"""Measures the CPU time (user + system) and the wall time of commands, run by run interleaved.

  cpu.py --runs N [--warmup W] --out FILE.json CASES.json

CASES.json is a list of {"name", "cwd", "prepare", "argv"}: `prepare` (a shell command, run
before every run of that case and not measured, in "prepare_cwd" when given, else in `cwd`)
restores what the case changes; `argv` is the command measured, run in `cwd` with its
output to /dev/null, with the variables of "env" (when given) added to the environment, so
that a case needs no wrapper program (env, eatmydata: a shell script) whose start would be
measured with it. The cases take
turns run by run (a, b, c, a, b, c, ...), so that a burst of load elsewhere on the machine
falls on all of them alike. The CPU time is the child's own, from wait4: what the command
costs whatever else the machine does, unlike the wall time, which is also recorded.

Writes FILE.json: for every case its lists of "cpu_ms" and "wall_ms" and their medians;
exits 1 when a command fails with a status the case does not allow ("statuses", [0] unless
given; it is named on standard error). Peak memory is not measured here: a child of this
process starts with the interpreter's memory counted as its own (see run.sh's peak_rss).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import time


def environment(case):
    if not case.get("env"):
        return None
    return dict(os.environ, **case["env"])


def run_once(case):
    if case.get("prepare"):
        subprocess.run(case["prepare"], shell=True, cwd=case.get("prepare_cwd", case["cwd"]),
                       check=True)
    env = environment(case)
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen(case["argv"], cwd=case["cwd"], stdin=subprocess.DEVNULL,
                                 stdout=null, stderr=null, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return child.returncode, (usage.ru_utime + usage.ru_stime) * 1000, wall * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("--out", required=True)
    parser.add_argument("cases")
    args = parser.parse_args()
    with open(args.cases) as f:
        cases = json.load(f)
    results = {case["name"]: {"cpu_ms": [], "wall_ms": []} for case in cases}
    for run in range(args.warmup + args.runs):
        for case in cases:
            status, cpu, wall = run_once(case)
            if status not in case.get("statuses", [0]):
                print("cpu.py: %s exited with status %d" % (case["name"], status), file=sys.stderr)
                return 1
            if run >= args.warmup:
                measured = results[case["name"]]
                measured["cpu_ms"].append(cpu)
                measured["wall_ms"].append(wall)
    for measured in results.values():
        for key in ("cpu_ms", "wall_ms"):
            measured["median_" + key] = statistics.median(measured[key])
    with open(args.out, "w") as f:
        json.dump(results, f, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
