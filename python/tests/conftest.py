"""Shared fixtures: the example pictures and a reader of 24-bit BMP files
that follows the format's own rules, independent of the library."""
import os
import pathlib
import struct

import numpy as np
import pytest

EXAMPLES = pathlib.Path(
    os.environ.get("DUSK_EXAMPLES", pathlib.Path(__file__).resolve().parents[2] / "examples"))


@pytest.fixture
def examples():
    return EXAMPLES


def read_bmp24(path):
    """The pixels of a 24-bit bottom-up BMP as height x width x 4 (blue,
    green, red, alpha 0): rows padded to 4 bytes, the last row first."""
    data = pathlib.Path(path).read_bytes()
    assert data[:2] == b"BM"
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    assert bits == 24 and height > 0
    row = (width * 3 + 3) // 4 * 4
    rows = np.frombuffer(data, np.uint8, row * height, offset).reshape(height, row)
    bgr = rows[::-1, : width * 3].reshape(height, width, 3)
    out = np.zeros((height, width, 4), np.uint8)
    out[..., :3] = bgr
    return out


def gray_tint(pixels, tint):
    """The gray tint's rule: g = (R + G + B) // 3, each channel m * g >> 8."""
    p = pixels.astype(np.uint32)
    g = (p[..., 0] + p[..., 1] + p[..., 2]) // 3
    red, green, blue = tint
    out = np.zeros(pixels.shape, np.uint8)
    out[..., 0] = (blue * g) >> 8
    out[..., 1] = (green * g) >> 8
    out[..., 2] = (red * g) >> 8
    return out
