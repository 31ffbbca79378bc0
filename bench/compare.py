#!/usr/bin/python3
"""Two builds of the benchmarks against each other, in rounds that take turns.

On a machine that others share, two whole tables run one after the other can
differ by a third in rows whose code is the same: the memory is busier in one
minute than in the next. Here each round runs both builds back to back, the
one first in odd rounds and the other in even ones, so that both meet the same
minutes; each build's time in a round is the median of its repetitions, and a
row's result is the median over the rounds of after / before, beside the
lowest and the highest. Every checksum of a row must be the same in both
builds and every round: a faster form that changes a byte shows, and the exit
status is then 1.

    bench/compare.py [--rounds N] [--repetitions N] BEFORE AFTER [Google Benchmark flags]

BEFORE and AFTER are tessilo_bench binaries, for instance one built from an
earlier commit in a worktree beside this one:

    git worktree add ../before HEAD~1
    cmake -S ../before -B ../before/build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \\
        -DTESSILO_BUILD_GUI=OFF -DTESSILO_BUILD_TESTS=OFF
    cmake --build ../before/build-release --target tessilo_bench
    bench/compare.py ../before/build-release/bench/tessilo_bench \\
        build-release/bench/tessilo_bench --benchmark_filter='Thin'
"""
import argparse
import json
import statistics
import subprocess
import sys

MILLISECONDS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def run_once(binary, repetitions, flags):
    """{row: (milliseconds, checksum or None)} from one run of `binary`."""
    command = [
        binary,
        f"--benchmark_repetitions={repetitions}",
        "--benchmark_report_aggregates_only=true",
        "--benchmark_format=json",
    ] + flags
    output = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    rows = {}
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("aggregate_name") != "median":
            continue
        time = entry["real_time"] * MILLISECONDS[entry.get("time_unit", "ns")]
        rows[entry["run_name"]] = (time, entry.get("checksum"))
    return rows


def compare(before, after, rounds, repetitions, flags):
    """Per row, in the order of the first run: its times and checksums per round."""
    times = {}
    checksums = {}
    for round_number in range(rounds):
        order = [("before", before), ("after", after)]
        if round_number % 2 == 1:
            order.reverse()
        for which, binary in order:
            for row, (time, checksum) in run_once(binary, repetitions, flags).items():
                times.setdefault(row, {"before": [], "after": []})[which].append(time)
                checksums.setdefault(row, set()).add(checksum)
    return times, checksums


def table(times, checksums):
    lines = [
        "| benchmark | before ms | after ms | after / before | lowest | highest | checksums |",
        "|---|---:|---:|---:|---:|---:|---|",
    ]
    for row, by in times.items():
        if not by["before"] or not by["after"]:
            # A row that one build alone has, renamed or new, is shown with
            # that build's time, so that it is not lost from the comparison.
            which = "before" if by["before"] else "after"
            shown = {
                side: f"{statistics.median(by[side]):.4g}" if by[side] else "-"
                for side in ("before", "after")
            }
            lines.append(
                f"| {row} | {shown['before']} | {shown['after']} | - | - | - | {which} only |"
            )
            continue
        ratios = [a / b for a, b in zip(by["after"], by["before"]) if b > 0]
        if not ratios:
            continue
        equal = "equal" if len(checksums[row]) == 1 else "DIFFER"
        lines.append(
            f"| {row} | {statistics.median(by['before']):.4g} | "
            f"{statistics.median(by['after']):.4g} | {statistics.median(ratios):.3f} | "
            f"{min(ratios):.3f} | {max(ratios):.3f} | {equal} |"
        )
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        usage="%(prog)s [--rounds N] [--repetitions N] BEFORE AFTER [Google Benchmark flags]",
    )
    parser.add_argument("--rounds", type=int, default=8, help="rounds of both builds (8)")
    parser.add_argument(
        "--repetitions", type=int, default=3, help="repetitions of a row in a run (3)"
    )
    parser.add_argument("before")
    parser.add_argument("after")
    arguments, flags = parser.parse_known_args()
    if arguments.rounds < 1 or arguments.repetitions < 1:
        parser.error("--rounds and --repetitions take a count of at least 1")
    if not any(flag.startswith("--benchmark_min_time") for flag in flags):
        flags.append("--benchmark_min_time=0.1")
    try:
        times, checksums = compare(
            arguments.before, arguments.after, arguments.rounds, arguments.repetitions, flags
        )
    except (OSError, subprocess.CalledProcessError, ValueError, KeyError) as error:
        print(f"compare.py: a run failed: {error}", file=sys.stderr)
        return 2
    print(table(times, checksums))
    if any(len(seen) > 1 for seen in checksums.values()):
        print("compare.py: checksums differ between the builds", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
