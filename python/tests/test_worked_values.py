"""The worked values of the grey conversions and of the local binarizations."""
import numpy as np
import pytest

import tessilo

# (red, green, blue) -> mono, hls: the pixels of the worked table, given here in RGB order,
# so that a swap of red and blue shows (pure red and pure blue differ under hls).
SINGLE_PIXELS = [
    ("pure red", (255, 0, 0), 85, 25),
    ("pure green", (0, 255, 0), 85, 153),
    ("pure blue", (0, 0, 255), 85, 76),
    ("white", (255, 255, 255), 255, 255),
    ("blue 10 green 20 red 31", (31, 20, 10), 20, 18),
    ("blue 1 green 1 red 0", (0, 1, 1), 0, 0),
]


@pytest.mark.parametrize("name, rgb, mono, hls", SINGLE_PIXELS, ids=[p[0] for p in SINGLE_PIXELS])
def test_single_pixels(name, rgb, mono, hls):
    image = np.array([[rgb]], np.uint8)
    assert tessilo.grey(image, "mono").tolist() == [[mono]]
    assert tessilo.grey(image, "hls").tolist() == [[hls]]
    # One pixel has no span to stretch: the stretched methods turn it black.
    assert tessilo.grey(image, "mono2").tolist() == [[0]]
    assert tessilo.grey(image, "hls2").tolist() == [[0]]


# Four pixels, (blue, green, red) = (0, 0, 255), (255, 255, 255), (10, 20, 31), (200, 100, 50),
# as a 2 x 2 image in RGB order.
STRETCH_IMAGE = np.array([[(255, 0, 0), (255, 255, 255)], [(31, 20, 10), (50, 100, 200)]],
                         np.uint8)


@pytest.mark.parametrize("method, levels", [
    ("mono2", [[70, 255], [0, 104]]),  # S 255 765 61 350, range 704
    ("hls2", [[7, 255], [0, 115]]),    # W 255 2550 181 1250, range 2369
])
def test_worked_stretch(method, levels):
    assert tessilo.grey(STRETCH_IMAGE, method).tolist() == levels


def test_worked_row_of_the_local_binarizations():
    # Every window covers the whole row; its mean is 50 for every pixel.
    grey = np.array([[50, 49, 47, 50, 51, 53]], np.uint8)
    assert tessilo.binarize(grey, "local").tolist() == [[255, 0, 0, 255, 255, 255]]
    assert tessilo.binarize(grey, "hysteresis").tolist() == [[255, 255, 0, 0, 0, 255]]


def test_batch_splits_at_the_median_level():
    grey = np.array([[10, 20, 30, 40, 50]], np.uint8)
    assert tessilo.binarize(grey, "batch").tolist() == [[0, 0, 255, 255, 255]]
