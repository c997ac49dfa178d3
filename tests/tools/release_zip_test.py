#!/usr/bin/env python3
"""The release zip on a small build: its files, order and sums, the same
bytes from the same files, and the check failing each way a zip can differ
from the build it claims to hold."""
import hashlib
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "release-zip.py")

FILES = {"Duz.tsx": b"MZ\x90\x00" + bytes(range(256)) * 40, "Capitals.txt": b"Abidjan [5.19N, 4.01W, 0]\r\n",
         "INSTALL.txt": b"Copy Duz.tsx\r\n"}


def read(path):
    with open(path, "rb") as f:
        return f.read()


def append(path, data):
    with open(path, "ab") as f:
        f.write(data)


def rewrite(zip_path, change):
    """The zip made again with `change(members)` applied to its (name, bytes) list."""
    with zipfile.ZipFile(zip_path) as z:
        members = [(n, z.read(n)) for n in z.namelist()]
    with zipfile.ZipFile(zip_path, "w") as z:
        for name, data in change(members):
            z.writestr(name, data)


class ReleaseZip(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        build = os.path.join(self.root, "build")
        os.makedirs(build)
        self.paths = []
        for name, data in FILES.items():
            self.paths.append(os.path.join(build, name))
            with open(self.paths[-1], "wb") as f:
                f.write(data)
        self.list = self.write_list("version 1.1.0\n" + "".join(f"file {p}\n" for p in self.paths))
        self.dist = os.path.join(self.root, "dist")

    def tearDown(self):
        self.dir.cleanup()

    def write_list(self, text, name="release-files.txt"):
        path = os.path.join(self.root, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_tool(self, *args, env=None):
        return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True,
                              env=dict(os.environ, **(env or {})))

    def make(self, env=None):
        done = self.run_tool("make", self.list, self.dist, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return done.stdout.strip()

    def test_the_files_in_order_and_their_sums(self):
        zip_path = self.make()
        self.assertEqual(os.path.basename(zip_path), "Kelvane-1.1.0-win32.zip")
        with zipfile.ZipFile(zip_path) as z:
            self.assertEqual(z.namelist(), list(FILES) + ["SHA256SUMS"])
            for name, data in FILES.items():
                self.assertEqual(z.read(name), data, name)
            sums = z.read("SHA256SUMS").decode("ascii")
            self.assertEqual({i.date_time for i in z.infolist()}, {(1980, 1, 1, 0, 0, 0)})
        # sha256sum's own format, as sha256sum -c reads it.
        self.assertEqual(sums, "".join(f"{hashlib.sha256(d).hexdigest()}  {n}\n" for n, d in FILES.items()))
        self.assertEqual(os.listdir(self.dist), ["Kelvane-1.1.0-win32.zip"], "no partial file left")

    def test_the_same_files_give_the_same_bytes(self):
        first = read(self.make())
        os.utime(self.paths[0], (0, 0))
        self.assertEqual(read(self.make()), first, "the build files' own dates do not count")
        dated = self.make(env={"SOURCE_DATE_EPOCH": "1735689600"})  # 2025-01-01
        with zipfile.ZipFile(dated) as z:
            self.assertEqual(z.getinfo("Duz.tsx").date_time, (2025, 1, 1, 0, 0, 0))

    def test_the_check_fails_a_zip_that_is_not_the_build(self):
        dll_sha256 = hashlib.sha256(FILES["Duz.tsx"]).hexdigest()
        cases = [
            # name, what is done to the zip or the build, the SHA-256 the DLL must have, what the error says
            ("as made", lambda zip_path: None, dll_sha256, None),
            ("another DLL than the tested one", lambda zip_path: None, "0" * 64, "not the one the tests ran"),
            ("the build changed since", lambda zip_path: append(self.paths[1], b"x"), None,
             "Capitals.txt is not the build's"),
            ("a member changed, sums and all",
             lambda zip_path: rewrite(zip_path, lambda m: [(n, d + b"x" if n == "INSTALL.txt" else d) for n, d in m]),
             None, "INSTALL.txt is not the build's"),
            ("a wrong sum",
             lambda zip_path: rewrite(zip_path, lambda m: [(n, d.replace(d[:8], b"00000000") if n == "SHA256SUMS"
                                                             else d) for n, d in m]),
             None, "SHA256SUMS does not give"),
            ("a file missing", lambda zip_path: rewrite(zip_path, lambda m: [x for x in m if x[0] != "Capitals.txt"]),
             None, "holds"),
            ("a file more", lambda zip_path: rewrite(zip_path, lambda m: m + [("Locations.txt", b"")]), None, "holds"),
        ]
        for name, change, sha256, expected in cases:
            with self.subTest(name):
                zip_path = self.make()
                change(zip_path)
                args = ["check", self.list, zip_path] + (["--dll-sha256", sha256] if sha256 else [])
                done = self.run_tool(*args)
                if expected is None:
                    self.assertEqual(done.returncode, 0, done.stderr)
                else:
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(expected, done.stderr)
                with open(self.paths[1], "wb") as f:
                    f.write(FILES["Capitals.txt"])

    def test_lists_it_refuses(self):
        cases = [
            ("no version", "".join(f"file {p}\n" for p in self.paths), "no version"),
            ("no DLL", "version 1.1.0\n" + f"file {self.paths[1]}\n", "Duz.tsx is not among"),
            ("a line of neither kind", "version 1.1.0\nfiles\n", "line 2"),
            ("a file that is not there", f"version 1.1.0\nfile {self.paths[0]}\nfile {self.root}/none.txt\n",
             "none.txt"),
        ]
        for name, text, expected in cases:
            with self.subTest(name):
                done = self.run_tool("make", self.write_list(text, "bad.txt"), self.dist)
                self.assertEqual(done.returncode, 1)
                self.assertIn(expected, done.stderr)
                self.assertFalse(os.path.exists(self.dist) and os.listdir(self.dist), "no zip written")


if __name__ == "__main__":
    unittest.main()
