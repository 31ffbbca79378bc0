"""BMP files written and read by the tests themselves, independently of Tessilo's code."""
import struct

import numpy as np


def bmp_bytes(rgb, top_down=False):
    """A 24-bit BMP of an RGB (rows, columns, 3) uint8 array."""
    rows, columns = rgb.shape[:2]
    row_bytes = (columns * 3 + 3) // 4 * 4
    data = np.zeros((rows, row_bytes), np.uint8)
    data[:, : columns * 3] = rgb[:, :, ::-1].reshape(rows, columns * 3)
    if not top_down:
        data = data[::-1]
    size = 54 + data.size
    header = b"BM" + struct.pack("<IHHI", size, 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, columns, -rows if top_down else rows, 1, 24, 0,
                       data.size, 0, 0, 0, 0)
    return header + info + data.tobytes()


def write_bmp(path, rgb, top_down=False):
    path.write_bytes(bmp_bytes(rgb, top_down))
    return path


def read_plane(path):
    """The pixel bytes of a bottom-up 24-bit BMP as stored: (rows, columns, 3) blue, green, red."""
    data = path.read_bytes()
    offset, = struct.unpack_from("<I", data, 10)
    columns, rows = struct.unpack_from("<ii", data, 18)
    assert rows >= 0, "tessilo-cli writes bottom-up files"
    row_bytes = (columns * 3 + 3) // 4 * 4
    stored = np.frombuffer(data, np.uint8, rows * row_bytes, offset).reshape(rows, row_bytes)
    return stored[::-1, : columns * 3].reshape(rows, columns, 3)


def levels_of(path):
    """The one level per pixel of a grey or binary BMP, after checking its three bytes agree."""
    plane = read_plane(path)
    assert (plane == plane[:, :, 2:3]).all(), "a level plane holds one value in all three bytes"
    return plane[:, :, 2].copy()
