"""Surfaces as arrays: the buffer view, from_array sharing or copying."""
import gc

import numpy as np
import pytest

import dusk


def test_view_shape_strides_and_byte_order():
    s = dusk.Surface.create(5, 3, color=0x80112233)
    a = np.asarray(s)
    assert a.dtype == np.uint8 and a.shape == (3, 5, 4)
    assert a.strides == (5 * 4, 4, 1)
    # 0xAARRGGBB lies in memory as blue, green, red, alpha.
    assert (a == [0x33, 0x22, 0x11, 0x80]).all()


def test_view_writes_reach_the_surface():
    s = dusk.Surface.create(4, 2)
    a = np.asarray(s)
    a[1, 3] = [1, 2, 3, 4]
    # The clone copies the surface's own pixels, so it shows what was written.
    assert np.asarray(s.clone())[1, 3].tolist() == [1, 2, 3, 4]
    assert np.asarray(s.clone())[0].sum() == 0


def test_every_kind_of_buffer_request_sees_the_same_bytes():
    s = dusk.Surface.create(3, 2, color=0x01020304)
    view = np.asarray(s)
    flat = np.frombuffer(s, dtype=np.uint8)  # a plain request: no shape, no strides
    whole = memoryview(s)  # every field asked for
    assert flat.size == 3 * 2 * 4 and flat.ctypes.data == view.ctypes.data
    assert whole.shape == (2, 3, 4) and whole.format == "B" and not whole.readonly
    assert whole.c_contiguous and bytes(whole) == bytes([4, 3, 2, 1]) * 6
    flat[0] = 9  # the plain view is writable and shows the same memory
    assert view[0, 0, 0] == 9


def test_view_keeps_surface_alive():
    a = np.asarray(dusk.Surface.create(2, 2, color=0xFF0000FF))
    gc.collect()
    assert a[..., 0].tolist() == [[255, 255], [255, 255]]


def test_empty_surface_is_an_empty_array():
    assert np.asarray(dusk.Surface()).shape == (0, 0, 4)


def test_from_array_shares_contiguous_memory():
    a = np.zeros((3, 4, 4), np.uint8)
    s = dusk.Surface.from_array(a)
    assert s.shared and (s.width, s.height) == (4, 3)
    a[2, 1] = [9, 8, 7, 6]
    assert np.asarray(s)[2, 1].tolist() == [9, 8, 7, 6]
    s.tint_rect((256, 256, 256))  # gray level of (9, 8, 7) is 8, alpha 0
    assert a[2, 1].tolist() == [8, 8, 8, 0]


def test_from_array_keeps_the_array_alive():
    s = dusk.Surface.from_array(np.full((2, 2, 4), 7, np.uint8))
    gc.collect()
    assert (np.asarray(s) == 7).all()


@pytest.mark.parametrize("make", [
    lambda: np.arange(2 * 6 * 4, dtype=np.uint8).reshape(2, 6, 4)[:, ::2],   # columns apart
    lambda: np.asfortranarray(np.arange(32, dtype=np.uint8).reshape(2, 4, 4)),
    lambda: np.frombuffer(bytes(range(32)), np.uint8).reshape(2, 4, 4),       # read-only
    lambda: np.arange(33, dtype=np.uint8)[1:].reshape(2, 4, 4),  # writable, unaligned
], ids=["strided", "fortran", "readonly", "unaligned"])
def test_from_array_copies_other_arrays(make):
    a = make()
    expected = a.copy()
    s = dusk.Surface.from_array(a)
    assert not s.shared
    assert (np.asarray(s) == expected).all()
    np.asarray(s)[...] = 0
    assert (a == expected).all()


@pytest.mark.parametrize("array, error", [
    (np.zeros((2, 2, 4), np.uint16), TypeError),
    (np.zeros((2, 2, 4), np.int8), TypeError),
    (np.zeros((2, 2, 3), np.uint8), ValueError),
    (np.zeros((2, 8), np.uint8), ValueError),
    (np.zeros((0, 2, 4), np.uint8), ValueError),
])
def test_from_array_refuses_what_is_no_surface(array, error):
    with pytest.raises(error):
        dusk.Surface.from_array(array)


def test_create_and_clone():
    s = dusk.Surface.create(3, 2)
    assert (np.asarray(s) == 0).all() and not s.has_alpha
    c = dusk.Surface.create(3, 2, color=0xFF000000).clone()
    assert (np.asarray(c) == [0, 0, 0, 255]).all()
    np.asarray(c)[0, 0] = 1
    assert np.asarray(s)[0, 0].tolist() == [0, 0, 0, 0]


@pytest.mark.parametrize("width, height", [(0, 1), (1, -1), (1 << 20, 1 << 20)])
def test_create_refuses_bad_sizes(width, height):
    with pytest.raises(ValueError):
        dusk.Surface.create(width, height)
