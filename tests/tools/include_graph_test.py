#!/usr/bin/env python3
"""The include-graph check on small trees: it passes a tree that keeps the
floors and fails each way a tree can break them."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "include-graph.py")

# A tree that keeps every rule: the floors' folders in order, a frame header
# the main window stands on, the tool's main module above the main window,
# tests mirroring their folders.
BASE = {
    "CMakeLists.txt": "set(KELVANE_FOLDERS core toolkit plugin sun)\n",
    "core/CMakeLists.txt": "",
    "core/Exception.h": "",
    "toolkit/CMakeLists.txt": "",
    "toolkit/Form.h": '#include "core/Exception.h"\n',
    "plugin/CMakeLists.txt": "",
    "plugin/tsxToolForms.h": '#include "toolkit/Form.h"\n',
    "plugin/Duz.cpp": '#include "sun/frmMain.h"\n#include "tsxToolForms.h"\n',
    "sun/CMakeLists.txt": "",
    "sun/frmMain.h": '#include "plugin/tsxToolForms.h"\n',
    "tests/toolkit/CMakeLists.txt": "",
    "tests/toolkit/FormsTest.cpp": '#include "toolkit/Form.h"\n#include "tests/support/Pump.h"\n',
    "tests/plugin/CMakeLists.txt": "",
    "tests/plugin/ToolWiringTest.cpp": '#include "sun/frmMain.h"\n#include "host/hostapp/DialogWatch.h"\n',
    "tests/support/Pump.h": '#include "toolkit/Form.h"\n',
    "host/hostapp/DialogWatch.h": "",
}

CASES = [
    # name, files changed from BASE (None removes), what the report must say
    ("clean", {}, None),
    ("upward from a lower floor", {"toolkit/Form.h": '#include "plugin/tsxToolForms.h"\n'},
     "upward, from toolkit to plugin"),
    ("upward beside the file", {"core/Exception.h": '#include "../toolkit/Form.h"\n'}, "upward, from core to toolkit"),
    ("frame leaning on the main window", {"plugin/tsxToolForms.h": '#include "sun/frmMain.h"\n'},
     "upward, from plugin to sun"),
    ("test folders in a circle",
     {"tests/toolkit/FormsTest.cpp": '#include "tests/plugin/Fixture.h"\n',
      "tests/plugin/Fixture.h": '#include "tests/toolkit/Helper.h"\n', "tests/toolkit/Helper.h": ""},
     "in a circle"),
    ("test filed below what it tests", {"tests/toolkit/FormsTest.cpp": '#include "sun/frmMain.h"\n'},
     "belongs in tests/ under sun's folder"),
    ("test folder mirroring nothing", {"tests/frame/CMakeLists.txt": ""}, "no source folder frame/"),
    ("build order against the floors", {"CMakeLists.txt": "set(KELVANE_FOLDERS toolkit core plugin sun)\n"},
     "not in floor order"),
    ("folder left out of the build", {"CMakeLists.txt": "set(KELVANE_FOLDERS core plugin sun)\n"},
     "folder toolkit has a CMakeLists.txt but is not in KELVANE_FOLDERS"),
]


class IncludeGraph(unittest.TestCase):
    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                files = dict(BASE)
                files.update(changes)
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                run = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(run.returncode, 0, run.stdout)
                    self.assertIn("no upward include, no circle", run.stdout)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(expected, run.stdout)


if __name__ == "__main__":
    unittest.main()
