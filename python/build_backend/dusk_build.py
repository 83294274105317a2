"""A PEP 517 backend that builds the wheel of the module dusk with CMake.

The repository's CMake build makes the module (the library linked into it
statically, so the wheel needs only the system's decoder libraries) and
installs it with its stubs into a staging folder (`cmake --install
--component python`); the wheel is that folder zipped with its dist-info.
Only the standard library is used, and nothing is downloaded.

Config settings: `build-dir` (default build/wheel/TAG in the repository)
keeps the CMake tree, so a second wheel rebuilds only what changed.
"""
import base64
import csv
import hashlib
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import time
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
NAME = "dusk"
SUMMARY = "32-bit pictures (surfaces) as numpy arrays, their decoders and the batch engine"
# Zip entries carry this time unless SOURCE_DATE_EPOCH says otherwise, so
# that the same tree gives the same wheel.
EPOCH_1980 = 315532800


class BuildError(Exception):
    """A failure the backend explains itself."""


def _version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"project\(\s*dusk\s+VERSION\s+([0-9][0-9.]*)", text)
    if not found:
        raise BuildError(f"dusk: no project VERSION in {ROOT / 'CMakeLists.txt'}")
    return found.group(1)


def _tag():
    """The wheel's tag for the running interpreter, as it would import the
    module: cp311-cp311-linux_x86_64."""
    if sys.implementation.name != "cpython":
        raise BuildError(f"dusk: a wheel for CPython only, not {sys.implementation.name}")
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    abi = python + getattr(sys, "abiflags", "")
    platform = re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())
    return f"{python}-{abi}-{platform}"


def _metadata(version):
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {version}\n"
            f"Summary: {SUMMARY}\nLicense: MIT\nLicense-File: LICENSE\n"
            f"Requires-Python: =={sys.version_info.major}.{sys.version_info.minor}.*\n")


def _wheel_file(tag):
    return (f"Wheel-Version: 1.0\nGenerator: dusk_build\nRoot-Is-Purelib: false\n"
            f"Tag: {tag}\n")


def _dist_info_files(version, tag):
    """Name and bytes of every dist-info file but RECORD."""
    return {
        "METADATA": _metadata(version).encode(),
        "WHEEL": _wheel_file(tag).encode(),
        "LICENSE": (ROOT / "LICENSE").read_bytes(),
    }


def _run(command):
    print("dusk_build:", " ".join(str(c) for c in command), flush=True)
    try:
        subprocess.run([str(c) for c in command], check=True)
    except FileNotFoundError as e:
        raise BuildError(f"dusk: {command[0]} not found (CMake builds the module)") from e
    except subprocess.CalledProcessError as e:
        raise BuildError(f"dusk: {' '.join(str(c) for c in command)} failed "
                         f"with status {e.returncode}") from e


def _cmake_install(build_dir, staging):
    """The module and its stubs, built for this interpreter, in staging."""
    configure = [
        "cmake", "-S", ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
        "-DBUILD_SHARED_LIBS=OFF", "-DDUSK_BUILD_PYTHON=ON", "-DDUSK_BUILD_TESTS=OFF",
        "-DDUSK_BUILD_TOOLS=OFF", "-DDUSK_BUILD_BATCH_TOOL=OFF", "-DDUSK_BUILD_EXAMPLES=OFF",
        "-DDUSK_BUILD_BENCH=OFF", f"-DPython_EXECUTABLE={sys.executable}",
        f"-DDUSK_PYTHON_INSTALL_DIR={staging}",
    ]
    # Ninja where there is one, as the presets use; a tree configured before
    # keeps its generator.
    if shutil.which("ninja") and not (build_dir / "CMakeCache.txt").exists():
        configure[1:1] = ["-G", "Ninja"]
    _run(configure)
    # CMAKE_BUILD_PARALLEL_LEVEL, when set, is the number of jobs.
    _run(["cmake", "--build", build_dir, "--target", "dusk_python"])
    shutil.rmtree(staging, ignore_errors=True)
    _run(["cmake", "--install", build_dir, "--component", "python", "--strip"])
    suffix = sysconfig.get_config_var("EXT_SUFFIX")
    if not (staging / f"{NAME}{suffix}").is_file():
        raise BuildError(f"dusk: the install left no {NAME}{suffix} in {staging}")


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return [name, f"sha256={digest}", str(len(data))]


def _zip_time():
    seconds = max(int(os.environ.get("SOURCE_DATE_EPOCH", EPOCH_1980)), EPOCH_1980)
    return time.gmtime(seconds)[:6]


def _write_wheel(path, files, dist_info):
    """A wheel of files (name -> bytes, the dist-info's last) and the RECORD
    of them in the folder dist_info."""
    when = _zip_time()
    record_name = f"{dist_info}/RECORD"
    record = io.StringIO()
    writer = csv.writer(record, lineterminator="\n")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in files.items():
            entry = zipfile.ZipInfo(name, when)
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = (0o755 if name.endswith(".so") else 0o644) << 16
            wheel.writestr(entry, data)
            writer.writerow(_record_line(name, data))
        writer.writerow([record_name, "", ""])
        entry = zipfile.ZipInfo(record_name, when)
        entry.compress_type = zipfile.ZIP_DEFLATED
        entry.external_attr = 0o644 << 16
        wheel.writestr(entry, record.getvalue())


def get_requires_for_build_wheel(config_settings=None):
    """Nothing: CMake, a compiler and pybind11 come from the system."""
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    version, tag = _version(), _tag()
    dist_info = pathlib.Path(metadata_directory) / f"{NAME}-{version}.dist-info"
    dist_info.mkdir(parents=True, exist_ok=True)
    for name, data in _dist_info_files(version, tag).items():
        (dist_info / name).write_bytes(data)
    return dist_info.name


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    version, tag = _version(), _tag()
    setting = (config_settings or {}).get("build-dir")
    build_dir = pathlib.Path(setting).resolve() if setting else ROOT / "build" / "wheel" / tag
    staging = build_dir / "staging"
    _cmake_install(build_dir, staging)
    files = {}
    for path in sorted(p for p in staging.rglob("*") if p.is_file()):
        files[path.relative_to(staging).as_posix()] = path.read_bytes()
    dist_info = f"{NAME}-{version}.dist-info"
    for name, data in _dist_info_files(version, tag).items():
        files[f"{dist_info}/{name}"] = data
    wheel_name = f"{NAME}-{version}-{tag}.whl"
    out = pathlib.Path(wheel_directory)
    out.mkdir(parents=True, exist_ok=True)
    # Written beside and renamed, so a failure leaves no half wheel.
    partial = out / (wheel_name + ".part")
    try:
        _write_wheel(partial, files, dist_info)
        os.replace(partial, out / wheel_name)
    finally:
        partial.unlink(missing_ok=True)
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    raise BuildError("dusk: no source distribution: the module builds from a checkout of the "
                     "whole repository; build the wheel (python3 -m build --wheel)")
