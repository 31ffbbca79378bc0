"""What the module refuses, and how: never a crash."""
import numpy as np
import pytest

import tessilo
from bmp_files import bmp_bytes

RGB = np.zeros((4, 5, 3), np.uint8)
GREY = np.zeros((4, 5), np.uint8)

BAD_CALLS = [
    ("float colour image", lambda: tessilo.grey(RGB.astype(np.float64), "mono"), TypeError,
     "dtype uint8, not float64"),
    ("list for an image", lambda: tessilo.grey(RGB.tolist(), "mono"), TypeError,
     "numpy array"),
    ("bool binary image", lambda: tessilo.thin(GREY.astype(bool)), TypeError, "dtype uint8"),
    ("int grey for the histogram", lambda: tessilo.histogram(GREY.astype(np.int32)), TypeError,
     "dtype uint8"),
    ("grey image for grey", lambda: tessilo.grey(GREY, "mono"), ValueError,
     "shape (rows, columns, 3)"),
    ("four channels", lambda: tessilo.grey(np.zeros((4, 5, 4), np.uint8), "mono"), ValueError,
     "shape (rows, columns, 3)"),
    ("colour image to binarize", lambda: tessilo.binarize(RGB, "batch"), ValueError,
     "shape (rows, columns)"),
    ("one dimension", lambda: tessilo.expand(np.zeros(5, np.uint8)), ValueError,
     "shape (rows, columns)"),
    ("unknown grey method", lambda: tessilo.grey(RGB, "Mono"), ValueError,
     "unknown grey method 'Mono'; expected one of mono, mono2, hls, hls2"),
    ("unknown binarization", lambda: tessilo.binarize(GREY, "otsu"), ValueError,
     "expected one of batch, local, hysteresis"),
    ("grey levels to thin", lambda: tessilo.thin_until_stable(GREY + 1), ValueError,
     "only 0 (black, the figure) and 255"),
    ("grey levels to shrink", lambda: tessilo.shrink(np.full((3, 3), 128, np.uint8)),
     ValueError, "only 0"),
    ("method that is not a string", lambda: tessilo.grey(RGB, 1), TypeError, ""),
]


@pytest.mark.parametrize("name, call, error, words", BAD_CALLS, ids=[c[0] for c in BAD_CALLS])
def test_bad_arguments(name, call, error, words):
    with pytest.raises(error) as raised:
        call()
    assert words in str(raised.value)


def huge(shape):
    """An array of the given shape that needs no memory: every element is the same byte."""
    return np.lib.stride_tricks.as_strided(np.zeros(1, np.uint8), shape, (0,) * len(shape))


@pytest.mark.parametrize("call", [
    lambda: tessilo.grey(huge((26755, 26755, 3)), "mono"),   # 2,147,484,075 bytes
    lambda: tessilo.binarize(huge((1, 715827883)), "batch"),  # 2,147,483,649 bytes
    lambda: tessilo.remove_noise(huge((2**31, 1))),
    lambda: tessilo.histogram(huge((1, 2**31))),
], ids=["square", "one row", "rows past 32 bits", "columns past 32 bits"])
def test_images_larger_than_a_32_bit_plane(call):
    with pytest.raises(ValueError, match="does not fit a 32-bit plane"):
        call()


def test_non_contiguous_arrays_are_copied_and_inputs_left_alone():
    rng = np.random.default_rng(5)
    wide = rng.integers(0, 256, (9, 22, 3), np.uint8)
    view = wide[::2, 1::2]
    before = wide.copy()
    grey = tessilo.grey(view, "hls")
    assert np.array_equal(grey, tessilo.grey(np.ascontiguousarray(view), "hls"))
    binary = tessilo.binarize(grey, "local")
    transposed = binary.T
    assert np.array_equal(tessilo.thin(transposed), tessilo.thin(np.ascontiguousarray(transposed)))
    assert np.array_equal(wide, before)


def test_results_are_new_writable_arrays():
    rgb = np.random.default_rng(3).integers(0, 256, (6, 7, 3), np.uint8)
    grey = tessilo.grey(rgb, "mono")
    binary = tessilo.binarize(grey, "batch")
    for source, result in [(rgb, grey), (grey, binary), (binary, tessilo.expand(binary))]:
        assert not np.shares_memory(source, result)
        assert result.flags.writeable and result.flags.c_contiguous


REFUSED_FILES = [
    ("too short for a file header", lambda: b"BM" + bytes(8), "BMP File Header異常 1"),
    ("no BM at the start", lambda: b"XM" + bmp_bytes(RGB)[2:], "BMP File Header異常 3"),
    ("B but no M", lambda: b"BX" + bmp_bytes(RGB)[2:], "BMP File Header異常 4"),
    ("no information header", lambda: bmp_bytes(RGB)[:30], "BMP Inf. Header異常 1"),
    ("8 bits a pixel", lambda: bmp_bytes(RGB)[:28] + b"\x08\x00" + bmp_bytes(RGB)[30:],
     "BMP Inf. Header biBitCount 異常"),
    ("negative width", lambda: bmp_bytes(RGB)[:18] + (-5).to_bytes(4, "little", signed=True)
     + bmp_bytes(RGB)[22:], "BMP Inf. Header画像サイズ異常"),
]


@pytest.mark.parametrize("name, contents, message", REFUSED_FILES,
                         ids=[f[0] for f in REFUSED_FILES])
def test_refused_files_raise_the_loaders_message(tmp_path, name, contents, message):
    path = tmp_path / "refused.bmp"
    path.write_bytes(contents())
    with pytest.raises(tessilo.BmpError) as raised:
        tessilo.load_bmp(path)
    assert str(raised.value) == message
    assert isinstance(raised.value, ValueError)


def test_a_missing_file_raises_file_not_found_with_its_path(tmp_path):
    path = tmp_path / "missing.bmp"
    with pytest.raises(FileNotFoundError) as raised:
        tessilo.load_bmp(path)
    assert raised.value.filename == path


def test_a_directory_is_not_opened(tmp_path):
    with pytest.raises(OSError, match="not a regular file") as raised:
        tessilo.load_bmp(str(tmp_path))
    assert str(tmp_path) in str(raised.value)
    assert not isinstance(raised.value, tessilo.BmpError)


def test_paths_may_be_str_bytes_or_path_like(tmp_path):
    rgb = np.random.default_rng(8).integers(0, 256, (3, 5, 3), np.uint8)
    path = tmp_path / "small.bmp"
    path.write_bytes(bmp_bytes(rgb, top_down=True))
    for name in (path, str(path), bytes(path)):
        assert np.array_equal(tessilo.load_bmp(name), rgb)


def test_a_short_file_reads_as_zero_past_its_end(tmp_path):
    rgb = np.full((2, 3, 3), 200, np.uint8)
    path = tmp_path / "short.bmp"
    path.write_bytes(bmp_bytes(rgb)[:54 + 12 + 3])  # the bottom row and one pixel of the top
    loaded = tessilo.load_bmp(path)
    assert loaded[1].tolist() == [[200] * 3] * 3
    assert loaded[0].tolist() == [[200] * 3] + [[0] * 3] * 2
