"""bench/compare.py against stand-ins for two builds of the benchmarks."""
import os
import pathlib
import subprocess
import sys

import pytest

COMPARE = pathlib.Path(__file__).with_name("compare.py")

# A stand-in for tessilo_bench: prints Google Benchmark's JSON for two rows,
# a mean (to be ignored) and a median each, and logs its name and arguments.
FAKE = """#!{python}
import json, sys
with open({log!r}, "a") as log:
    log.write({name!r} + " " + " ".join(sys.argv[1:]) + "\\n")
if {fails!r}:
    sys.exit(3)
rows = []
for run, time, unit, checksum in [("Thin/1MP/real_time", {thin!r}, "ms", {checksum!r}),
                                  ("Grey/1MP/real_time", {grey!r}, "us", 7.0)] + {extra!r}:
    rows.append({{"run_name": run, "aggregate_name": "mean", "real_time": 1e9,
                 "time_unit": unit, "checksum": 0.0}})
    rows.append({{"run_name": run, "aggregate_name": "median", "real_time": time,
                 "time_unit": unit, "checksum": checksum}})
print(json.dumps({{"benchmarks": rows}}))
"""


def make_fake(directory, name, log, thin, grey, checksum=5.0, fails=False, extra=()):
    path = directory / name
    path.write_text(
        FAKE.format(
            python=sys.executable,
            log=str(log),
            name=name,
            thin=thin,
            grey=grey,
            checksum=checksum,
            fails=fails,
            extra=list(extra),
        )
    )
    path.chmod(0o755)
    return str(path)


def run_compare(*arguments):
    return subprocess.run(
        [sys.executable, str(COMPARE), *arguments], capture_output=True, text=True
    )


@pytest.fixture
def log(tmp_path):
    return tmp_path / "runs.log"


def test_rows_read_as_ratios_of_the_medians_with_rounds_taking_turns(tmp_path, log):
    before = make_fake(tmp_path, "before", log, thin=4.0, grey=900.0)
    after = make_fake(tmp_path, "after", log, thin=3.0, grey=1800.0)
    result = run_compare("--rounds", "3", before, after, "--benchmark_filter=Thin|Grey")
    assert result.returncode == 0, result.stderr
    assert "| Thin/1MP/real_time | 4 | 3 | 0.750 | 0.750 | 0.750 | equal |" in result.stdout
    # Microseconds become milliseconds.
    assert "| Grey/1MP/real_time | 0.9 | 1.8 | 2.000 | 2.000 | 2.000 | equal |" in result.stdout
    runs = log.read_text().splitlines()
    assert [line.split()[0] for line in runs] == [
        "before", "after", "after", "before", "before", "after"
    ]
    assert all("--benchmark_filter=Thin|Grey" in line for line in runs)
    assert all("--benchmark_repetitions=3" in line for line in runs)
    assert all("--benchmark_min_time=0.1" in line for line in runs)


def test_a_row_that_one_build_alone_has_is_shown_with_its_time(tmp_path, log):
    before = make_fake(
        tmp_path, "before", log, thin=4.0, grey=900.0, extra=[("Old/1MP/real_time", 2.5, "ms", 1.0)]
    )
    after = make_fake(
        tmp_path, "after", log, thin=3.0, grey=900.0, extra=[("New/1MP/real_time", 1.5, "ms", 1.0)]
    )
    result = run_compare("--rounds", "2", before, after)
    assert result.returncode == 0, result.stderr
    assert "| Old/1MP/real_time | 2.5 | - | - | - | - | before only |" in result.stdout
    assert "| New/1MP/real_time | - | 1.5 | - | - | - | after only |" in result.stdout
    assert "| Thin/1MP/real_time | 4 | 3 | 0.750 | 0.750 | 0.750 | equal |" in result.stdout


def test_a_changed_checksum_fails(tmp_path, log):
    before = make_fake(tmp_path, "before", log, thin=4.0, grey=900.0, checksum=5.0)
    after = make_fake(tmp_path, "after", log, thin=3.0, grey=900.0, checksum=6.0)
    result = run_compare("--rounds", "2", before, after)
    assert result.returncode == 1
    assert "| Thin/1MP/real_time | 4 | 3 | 0.750 | 0.750 | 0.750 | DIFFER |" in result.stdout
    assert "Grey/1MP/real_time | 0.9 | 0.9 | 1.000 | 1.000 | 1.000 | equal |" in result.stdout
    assert "checksums differ" in result.stderr


@pytest.mark.parametrize(
    "arguments",
    [
        ["--rounds", "1", "{before}", "{failing}"],
        ["--rounds", "1", "{before}", "{missing}"],
    ],
)
def test_a_build_that_does_not_run_is_reported(tmp_path, log, arguments):
    paths = {
        "before": make_fake(tmp_path, "before", log, thin=4.0, grey=900.0),
        "failing": make_fake(tmp_path, "failing", log, thin=4.0, grey=900.0, fails=True),
        "missing": str(tmp_path / "no-such-build"),
    }
    result = run_compare(*(argument.format(**paths) for argument in arguments))
    assert result.returncode == 2
    assert "a run failed" in result.stderr
    assert result.stdout == ""


def test_counts_below_one_are_refused(tmp_path, log):
    before = make_fake(tmp_path, "before", log, thin=4.0, grey=900.0)
    result = run_compare("--rounds", "0", before, before)
    assert result.returncode == 2
    assert "at least 1" in result.stderr
    assert not os.path.exists(log)
