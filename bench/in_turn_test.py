"""tessilo_in_turn with this build's in-turn module against itself."""
import os
import re
import subprocess

DRIVER = os.environ["TESSILO_IN_TURN"]
MODULE = os.environ["TESSILO_IN_TURN_MODULE"]

ROW = re.compile(
    r"^\| (?P<name>\S+) \| 1MP \| (?P<before>[\d.]+) \| (?P<after>[\d.]+) \| "
    r"(?P<ratio>[\d.]+) \| (?P<low>[\d.]+) to (?P<high>[\d.]+) \| (?P<outputs>[^|]+) \|$",
    re.M,
)


def run(*args):
    return subprocess.run([DRIVER, *args], capture_output=True, text=True, timeout=300)


def test_a_build_against_itself_gives_a_row_per_step_named_with_equal_outputs():
    # "ThinToStable/t" names by its start the one operation whose name it begins.
    steps = ["Shrink", "ThinToStable/t", "PaintLeft", "Doc/OnShrink"]
    result = run("--size", "1MP", "--pairs", "3", MODULE, MODULE, *steps)
    assert result.returncode == 0, result.stderr
    rows = {match["name"]: match for match in ROW.finditer(result.stdout)}
    assert sorted(rows) == ["Doc/OnShrink", "PaintLeftSurface", "Shrink", "ThinToStable/text"], (
        result.stdout
    )
    for row in rows.values():
        assert row["outputs"] == "equal"
        assert float(row["before"]) > 0 and float(row["after"]) > 0
        assert float(row["low"]) <= float(row["ratio"]) <= float(row["high"])


def test_wrong_commands_and_files_are_refused_with_status_2():
    cases = [
        ((MODULE,), "usage:"),
        (("--pairs", "0", MODULE, MODULE), "usage:"),
        (("--size", "2MP", MODULE, MODULE, "Shrink"), "no pictures of size 2MP"),
        ((MODULE, MODULE, "NoSuchOperation"), "no operation of AFTER is named so"),
        ((DRIVER, MODULE), "tessilo_in_turn: "),
        (("/nonexistent/module.so", MODULE), "tessilo_in_turn: "),
    ]
    for args, message in cases:
        result = run(*args)
        assert result.returncode == 2, (args, result.stdout, result.stderr)
        assert message in result.stderr, (args, result.stderr)
        assert "| operation |" not in result.stdout, args
