"""Archives: read from archives laid out here by the format's own rules,
written and read back, and read again by the library's file reader, which
finds a folder's members in the archive named after it."""
import os
import struct

import numpy as np
import pytest

import dusk


def archive_bytes(members, extended=False):
    """The layout written out: magic, count, 32-byte names with offset, size
    (and the stored size), then the stored bytes. members is (name, size,
    stored bytes)."""
    entry = 44 if extended else 40
    offset = 12 + entry * len(members)
    head = (b"kobupkEx" if extended else b"kobupack") + struct.pack("<I", len(members))
    table, data = b"", b""
    for name, size, stored in members:
        table += name.encode().ljust(32, b"\0") + struct.pack("<II", offset + len(data), size)
        if extended:
            table += struct.pack("<I", len(stored))
        data += stored
    return head + table + data


# "a", "b", then a reference of 18 bytes to where "a" went (window position
# 4078, two back): "ab" ten times.
RUN = bytes([0x03, ord("a"), ord("b"), 0xEE, 0xFF])


def test_reads_the_documented_layout():
    data = archive_bytes([("One.txt", 3, b"abc"), ("run.bin", 20, RUN), ("one.txt", 1, b"z")],
                         extended=True)
    a = dusk.Archive(data)
    assert a.form == "extended" and len(a) == 3
    assert a.names == ["One.txt", "run.bin", "one.txt"]
    assert a.entries == [("One.txt", 3, 3), ("run.bin", 20, 5), ("one.txt", 1, 1)]
    assert a.read("run.bin") == b"ab" * 10
    # Found in lower case, the first of a repeated name, as the file reader finds it.
    assert a.read("ONE.TXT") == b"abc" and "one.TXT" in a and "two" not in a
    plain = dusk.Archive(bytearray(archive_bytes([("x", 2, b"hi")])))
    assert plain.form == "plain" and plain.read("x") == b"hi"


@pytest.mark.parametrize("form", ["plain", "extended"])
def test_written_archives_read_back(tmp_path, form):
    members = [("zeros.bin", bytes(5000)), ("Text.txt", b"some text"), ("empty", b""),
               ("noise", np.random.default_rng(4).bytes(3000))]
    dusk.pack_archive(tmp_path / "a.dat", members, form=form)
    a = dusk.Archive(tmp_path / "a.dat")
    assert a.form == form and a.names == [n for n, _ in members]
    for (name, content), (_, size, stored) in zip(members, a.entries):
        assert a.read(name) == content and size == len(content)
        # Compressed only in the extended form and only where that is smaller.
        assert (stored < size) == (form == "extended" and name == "zeros.bin")


def test_the_file_reader_finds_members_of_a_written_archive(tmp_path, examples):
    pictures = ["rgb24.bmp", "ball.png"]
    dusk.pack_archive(str(tmp_path / "pics.dat"),
                      [(p, (examples / p).read_bytes()) for p in pictures])
    a = dusk.Archive(tmp_path / "pics.dat")
    for p in pictures:
        want = np.asarray(dusk.load_with_alpha(examples / p))
        # No folder pics: the library reads pics.dat for it.
        assert (np.asarray(dusk.load_with_alpha(tmp_path / "pics" / p)) == want).all()
        assert (np.asarray(a.load(p, with_alpha=True)) == want).all()
    assert dusk.probe_picture(tmp_path / "pics" / "ball.png")["found"] == "archive"


def test_a_folder_packs_its_regular_files_in_name_order(tmp_path):
    folder = tmp_path / "in"
    folder.mkdir()
    for name, content in [("b.txt", b"2"), ("A.txt", b"1"), ("c.txt", b"3")]:
        (folder / name).write_bytes(content)
    (folder / "sub").mkdir()
    os.symlink(folder / "b.txt", folder / "link.txt")
    dusk.pack_archive(tmp_path / "in.dat", folder)
    a = dusk.Archive(tmp_path / "in.dat")
    assert a.names == ["A.txt", "b.txt", "c.txt"]
    assert [a.read(n) for n in a.names] == [b"1", b"2", b"3"]


def test_an_archive_takes_the_place_of_an_old_one_whole(tmp_path):
    dusk.pack_archive(tmp_path / "a.dat", [("old", b"old")])
    with pytest.raises(ValueError):
        dusk.pack_archive(tmp_path / "a.dat", [("new", b"new"), ("bad/name", b"")])
    assert dusk.Archive(tmp_path / "a.dat").names == ["old"]


@pytest.mark.parametrize("source, cause", [
    ("missing", "not found"),
    (b"kobupack" + struct.pack("<I", 0), "not an archive"),  # no entries
    (b"kobupack" + struct.pack("<I", 2) + bytes(40), "not an archive"),  # directory cut short
    (archive_bytes([("x", 9, b"nine byte")])[:-1], "not an archive"),  # member past the end
    (b"just text, no archive", "not an archive"),
])
def test_archives_that_do_not_open(tmp_path, source, cause):
    if source == "missing":
        source = tmp_path / "gone.dat"
    with pytest.raises(dusk.ArchiveError) as error:
        dusk.Archive(source)
    assert error.value.cause == cause and isinstance(error.value, dusk.Error)


@pytest.mark.parametrize("size, stored", [
    (21, RUN),                 # the stream ends a byte early
    (1000, bytes([0xFF]) * 9),  # more than nine times the stored bytes
])
def test_damaged_members(size, stored):
    a = dusk.Archive(archive_bytes([("m", size, stored)], extended=True))
    with pytest.raises(dusk.ArchiveError) as error:
        a.read("m")
    assert error.value.cause == "damaged"
    with pytest.raises(KeyError):
        a.read("other")


@pytest.mark.parametrize("members, form, error", [
    ([("a/b", b"")], "extended", ValueError),
    ([("", b"")], "extended", ValueError),
    ([("x" * 32, b"")], "extended", ValueError),
    ([("..", b"")], "plain", ValueError),
    ([], "plain", ValueError),
    ([("a", b"")], "zip", ValueError),
    ([("a", "text, not bytes")], "plain", TypeError),
    ([("a",)], "plain", TypeError),
])
def test_pack_refuses_bad_arguments(tmp_path, members, form, error):
    with pytest.raises(error):
        dusk.pack_archive(tmp_path / "a.dat", members, form=form)
    assert not (tmp_path / "a.dat").exists()


def test_pack_into_a_missing_folder(tmp_path):
    with pytest.raises(dusk.ArchiveError) as error:
        dusk.pack_archive(tmp_path / "no" / "a.dat", [("a", b"1")])
    assert error.value.cause == "cannot be created"
    with pytest.raises(ValueError):
        dusk.pack_archive(tmp_path / "a.dat", tmp_path / "no folder")


def test_names_are_str_or_paths(tmp_path):
    with pytest.raises(TypeError):
        dusk.Archive(12)
    with pytest.raises(TypeError):
        dusk.pack_archive(str(tmp_path / "a.dat").encode(), [("a", b"1")])
    assert not (tmp_path / "a.dat").exists()
