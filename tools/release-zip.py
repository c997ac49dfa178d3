#!/usr/bin/env python3
"""Writes and checks the release zip from the build's list of release files.

The list (build/win32/release-files.txt, made by CMake) holds "version X" and
then one "file PATH" line per file, in the zip's order. The zip holds those
files at its top level and, last, SHA256SUMS in sha256sum's format.

    release-zip.py make  LIST DIST   writes DIST/Kelvane-X-win32.zip, checks it,
                                     prints its path
    release-zip.py check LIST ZIP [--dll-sha256 HEX]
                                     the zip holds exactly the listed files as
                                     the build has them, its sums are right,
                                     and its Duz.tsx has that SHA-256

The same files give the same bytes: every entry has the same date (1980-01-01
00:00, or SOURCE_DATE_EPOCH when set), no extra fields, fixed attributes and
the list's order.
"""
import argparse
import hashlib
import os
import re
import sys
import time
import zipfile

SUMS = "SHA256SUMS"
DLL = "Duz.tsx"


class ReleaseError(Exception):
    pass


def read_list(path):
    version, files = None, []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            kind, _, value = line.rstrip("\n").partition(" ")
            if kind == "version" and version is None:
                version = value
            elif kind == "file":
                files.append(value)
            else:
                raise ReleaseError(f"{path}, line {number}: neither the version nor a file: {line.rstrip()!r}")
    if not version or not re.fullmatch(r"\d+\.\d+\.\d+", version):
        raise ReleaseError(f"{path}: no version of the form 1.2.3 (found {version!r})")
    names = [os.path.basename(f) for f in files]
    if DLL not in names:
        raise ReleaseError(f"{path}: {DLL} is not among the files")
    if len(set(names)) != len(names) or SUMS in names:
        raise ReleaseError(f"{path}: two files of one name, or one named {SUMS}: {names}")
    return version, files


def zip_name(version):
    return f"Kelvane-{version}-win32.zip"


def entry_date():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        return (1980, 1, 1, 0, 0, 0)
    # The zip format counts from 1980 in two-second steps.
    return max(time.gmtime(int(epoch))[:6], (1980, 1, 1, 0, 0, 0))


def sums_text(members):
    return "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n" for name, data in members)


def add(archive, name, data, date):
    info = zipfile.ZipInfo(name, date)
    info.compress_type = zipfile.ZIP_DEFLATED
    # Unix attributes (rw-r--r--) written out, not the machine's: Windows
    # ignores them, and an unzip elsewhere gives readable files.
    info.create_system = 3
    info.external_attr = 0o100644 << 16
    archive.writestr(info, data, compresslevel=9)


def make(list_path, dist):
    version, files = read_list(list_path)
    members = []
    for path in files:
        with open(path, "rb") as f:
            members.append((os.path.basename(path), f.read()))
    os.makedirs(dist, exist_ok=True)
    target = os.path.join(dist, zip_name(version))
    # Written beside the target and renamed: an interrupted run or a full
    # disk leaves no half zip under the release's name.
    partial = target + ".partial"
    date = entry_date()
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            for name, data in members:
                add(archive, name, data, date)
            add(archive, SUMS, sums_text(members).encode("ascii"), date)
        check(list_path, partial)
        os.replace(partial, target)
    finally:
        if os.path.exists(partial):
            os.remove(partial)
    return target


def check(list_path, zip_path, dll_sha256=None):
    _, files = read_list(list_path)
    expected = [os.path.basename(f) for f in files] + [SUMS]
    with zipfile.ZipFile(zip_path) as archive:
        names = archive.namelist()
        if names != expected:
            raise ReleaseError(f"{zip_path} holds {names}, not {expected}")
        members = [(name, archive.read(name)) for name in names[:-1]]
        sums = archive.read(SUMS)
    for (name, data), path in zip(members, files):
        with open(path, "rb") as f:
            if f.read() != data:
                raise ReleaseError(f"{zip_path}: {name} is not the build's {path}")
    if sums != sums_text(members).encode("ascii"):
        raise ReleaseError(f"{zip_path}: {SUMS} does not give the SHA-256 of each file:\n{sums.decode(errors='replace')}")
    if dll_sha256 is not None:
        got = hashlib.sha256(dict(members)[DLL]).hexdigest()
        if got != dll_sha256.lower():
            raise ReleaseError(f"{zip_path}: its {DLL} ({got}) is not the one the tests ran ({dll_sha256})")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    steps = parser.add_subparsers(dest="step", required=True)
    p = steps.add_parser("make", help="write the zip into DIST and check it")
    p.add_argument("list")
    p.add_argument("dist")
    p = steps.add_parser("check", help="check a zip against the build")
    p.add_argument("list")
    p.add_argument("zip")
    p.add_argument("--dll-sha256", help=f"the SHA-256 its {DLL} must have")
    args = parser.parse_args()
    try:
        if args.step == "make":
            print(make(args.list, args.dist))
        else:
            check(args.list, args.zip, args.dll_sha256)
    except (ReleaseError, OSError, zipfile.BadZipFile) as e:
        print(f"release-zip: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
