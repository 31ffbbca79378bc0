"""Deterministic pictures that give every method something to decide."""
import numpy as np


def photo_like(rows, columns, seed):
    """Smooth colour gradients, a few discs and bars, and noise: grey levels spread widely,
    binarizations leave figures of many widths for the shape operations."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:rows, 0:columns].astype(np.float64)
    base = np.stack([
        128 + 100 * np.sin(x / (3 + columns / 9) + seed),
        128 + 100 * np.cos(y / (2 + rows / 7)),
        128 + 90 * np.sin((x + y) / (4 + (rows + columns) / 13)),
    ], axis=-1)
    for _ in range(4):
        cy, cx = rng.integers(0, max(rows, 1)), rng.integers(0, max(columns, 1))
        radius = rng.integers(1, max(2, min(rows, columns) // 3 + 2))
        disc = (y - cy) ** 2 + (x - cx) ** 2 <= radius ** 2
        base[disc] = rng.integers(0, 256, 3)
    base[:, columns // 3: columns // 3 + 2] = rng.integers(0, 80, 3)
    base += rng.normal(0, 18, base.shape)
    return np.clip(base, 0, 255).astype(np.uint8)


def binary_of(picture):
    """A binary image (0 figure, 255 background) drawn from a picture's red channel."""
    return np.where(picture[:, :, 0] < 110, 0, 255).astype(np.uint8)
