"""Every function against the planes tessilo-cli --output writes for the same file."""
import re

import numpy as np
import pytest

import tessilo
from bmp_files import levels_of, read_plane, write_bmp
from pictures import photo_like

# Odd sizes, a single pixel and a line among them, and one large enough that the
# passes split their rows over two threads.
SIZES = [(1, 1), (1, 9), (6, 1), (7, 5), (29, 41), (67, 130), (1031, 1033)]

# tessilo-cli's --op names and the module's functions.
OPERATIONS = {
    "thin": tessilo.thin,
    "thin2": tessilo.thin_until_stable,
    "shrink": tessilo.shrink,
    "expand": tessilo.expand,
    "denoise": tessilo.remove_noise,
}
SEQUENCES = [
    ["thin"],
    ["thin2"],
    ["shrink"],
    ["expand"],
    ["denoise"],
    ["shrink", "expand"],
    ["denoise", "thin", "thin2"],
    ["expand", "shrink", "denoise", "thin2", "expand"],
]


@pytest.fixture(scope="module", params=SIZES, ids=lambda size: "%dx%d" % size)
def picture(request, tmp_path_factory):
    rows, columns = request.param
    rgb = photo_like(rows, columns, seed=rows * 1000 + columns)
    path = write_bmp(tmp_path_factory.mktemp("pictures") / "picture.bmp", rgb)
    return rgb, path


def cli_levels(cli, path, out, *options):
    cli(path, *options, "--output", out)
    return levels_of(out)


def assert_same(actual, expected):
    assert actual.dtype == np.uint8 and actual.shape == expected.shape
    differ = np.argwhere(actual != expected)
    if differ.size:
        row, column = differ[0]
        pytest.fail("%d pixels differ; first at row %d, column %d: module %d, tessilo-cli %d"
                    % (len(differ), row, column, actual[row, column], expected[row, column]))


def test_methods_are_named_as_tessilo_cli_names_them(cli):
    usage = cli(check=False).stderr.decode()
    assert tessilo.GREY_METHODS == tuple(re.search(r"--grey ([\w|]+)", usage)[1].split("|"))
    assert tessilo.BINARIZATIONS == tuple(re.search(r"--bin ([\w|]+)", usage)[1].split("|"))
    assert set(OPERATIONS) == set(re.search(r"--op ([\w|]+)", usage)[1].split("|"))


def test_load_bmp_gives_the_original_plane_in_rgb_order(cli, picture, tmp_path):
    rgb, path = picture
    cli(path, "--output", tmp_path / "original.bmp")
    loaded = tessilo.load_bmp(path)
    assert_same(loaded, rgb)
    assert_same(loaded[:, :, ::-1], read_plane(tmp_path / "original.bmp"))


@pytest.mark.parametrize("method", tessilo.GREY_METHODS)
def test_grey_and_histogram(cli, picture, tmp_path, method):
    rgb, path = picture
    out = tmp_path / "grey.bmp"
    process = cli(path, "--grey", method, "--output", out, "--histogram")
    grey = tessilo.grey(rgb, method)
    assert_same(grey, levels_of(out))

    counts, curve = tessilo.histogram(grey)
    printed = [line.split(" ") for line in process.stdout.decode().splitlines()]
    assert [int(level) for level, _, _ in printed] == list(range(256))
    assert counts.tolist() == [int(count) for _, count, _ in printed]
    assert curve.tolist() == [int(y) for _, _, y in printed]


@pytest.mark.parametrize("method", tessilo.GREY_METHODS)
@pytest.mark.parametrize("binarization", tessilo.BINARIZATIONS)
def test_every_grey_method_with_every_binarization(cli, picture, tmp_path, method, binarization):
    rgb, path = picture
    expected = cli_levels(cli, path, tmp_path / "binary.bmp", "--grey", method, "--bin",
                          binarization)
    assert_same(tessilo.binarize(tessilo.grey(rgb, method), binarization), expected)


@pytest.mark.parametrize("sequence", SEQUENCES, ids="-".join)
def test_shape_operations_in_sequence(cli, picture, tmp_path, sequence):
    rgb, path = picture
    options = [word for op in sequence for word in ("--op", op)]
    expected = cli_levels(cli, path, tmp_path / "shaped.bmp", "--grey", "hls", "--bin", "local",
                          *options)
    image = tessilo.binarize(tessilo.grey(rgb, "hls"), "local")
    for op in sequence:
        image = OPERATIONS[op](image)
    assert_same(image, expected)


def test_an_empty_histogram_has_no_curve(cli, tmp_path):
    path = write_bmp(tmp_path / "empty.bmp", np.zeros((0, 4, 3), np.uint8))
    printed = cli(path, "--grey", "mono", "--histogram").stdout.decode().splitlines()
    counts, curve = tessilo.histogram(tessilo.grey(tessilo.load_bmp(path), "mono"))
    assert curve is None and all(line.endswith(" -") for line in printed)
    assert counts.tolist() == [0] * 256
