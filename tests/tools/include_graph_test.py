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
# tests mirroring their folders; a portable core beside the window that
# names the window's controls only in comments and texts, a picker that the
# main window opens through the interface of the picker's core.
BASE = {
    "CMakeLists.txt": "set(KELVANE_FOLDERS core toolkit resources plugin sun locator)\n",
    "core/CMakeLists.txt": "",
    "core/Exception.h": "#include <string>\n",
    "core/UserLocale_win.cpp": "#include <windows.h>\n",
    "toolkit/CMakeLists.txt": "",
    "toolkit/Form.h": '#include "core/Exception.h"\n',
    "resources/CMakeLists.txt": "",
    "resources/layouts/fmain.form": "object fMain: TfMain\n  object LocLat: TEdit\n    Text = '0'\n  end\nend\n",
    "plugin/CMakeLists.txt": "",
    "plugin/tsxToolForms.h": '#include "toolkit/Form.h"\n',
    "plugin/Duz.cpp": '#include "sun/frmMain.h"\n#include "tsxToolForms.h"\n',
    "sun/CMakeLists.txt": "",
    "sun/Timing.h": ('#include "core/Exception.h"\n'
                     "// The latitude, as LocLat holds it; a window calls SetText( with it.\n"
                     'struct SunEntries { std::string latitude = "LocLat"; char c = \'"\'; };\n'
                     'const char* kRaw = R"(SetText(LocLat))";\n'),
    "sun/frmMain.h": ('#include "plugin/tsxToolForms.h"\n#include "sun/Timing.h"\n'
                      '#include "locator/frmLocator.h"\n'
                      "struct TfMain { TEdit* LocLat; void SetText(int); };\n"),
    "sun/frmMain_win.cpp": '#include <windows.h>\n#include "sun/frmMain.h"\n',
    "locator/CMakeLists.txt": "",
    "locator/LocationTarget.h": '#include "sun/Timing.h"\nstruct TLocationTarget { virtual void SetLocation() = 0; };\n',
    "locator/frmLocator.h": '#include "toolkit/Form.h"\n#include "locator/LocationTarget.h"\n',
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
    ("folder left out of the build", {"CMakeLists.txt": "set(KELVANE_FOLDERS core toolkit plugin sun locator)\n"},
     "folder resources has a CMakeLists.txt but is not in KELVANE_FOLDERS"),
    # A portable core file that is a window in disguise, or leans on one.
    ("a fake window's fields in a core file",
     {"sun/PlainForm.h": '#include "sun/Timing.h"\nstruct TPlainSunForm { std::string LocLat; };\n'},
     "sun/PlainForm.h:2 names the control LocLat of resources/layouts/fmain.form"),
    ("a core class with a control's methods",
     {"sun/PlainForm.h": "class TBox {\n public:\n  void SetText(const char*);\n  int ItemIndex () const;\n};\n"},
     "sun/PlainForm.h:3 declares or calls the control method SetText"),
    ("a core rule written against the controls",
     {"locator/MapMath.cpp": "template <class F> void Apply(F& f) { f.Latitude->SetChecked(true); }\n"},
     "locator/MapMath.cpp:1 declares or calls the control method SetChecked"),
    ("<windows.h> in a core file", {"sun/Timing.h": "#include <windows.h>\n"},
     "sun/Timing.h:1 includes <windows.h>: a portable core file includes no Windows header"),
    ("another Windows header in a core file", {"locator/MapMath.cpp": "#include <string>\n#include <ShellAPI.h>\n"},
     "locator/MapMath.cpp:2 includes <ShellAPI.h>"),
    ("a toolkit header in a core file", {"sun/Timing.h": '#include "toolkit/Form.h"\n'},
     "sun/Timing.h:1 includes toolkit/Form.h: a portable core file includes only from"),
    ("a window header of a lower floor in a core file",
     {"locator/LocationTarget.h": '#include "plugin/tsxToolForms.h"\n'},
     "locator/LocationTarget.h:1 includes plugin/tsxToolForms.h: a portable core file includes only from"),
    ("the picker's window in the picker's core", {"locator/LocationTarget.h": '#include "locator/frmLocator.h"\n'},
     "upward, from locator to locator/frmLocator"),
    ("the main window in the picker's window", {"locator/frmLocator.h": '#include "sun/frmMain.h"\n'},
     "upward, from locator/frmLocator to sun/frmMain"),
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
                    self.assertIn("no upward include, no circle, no window in a portable core", run.stdout)
                else:
                    self.assertEqual(run.returncode, 1, run.stdout)
                    self.assertIn(expected, run.stdout)


if __name__ == "__main__":
    unittest.main()
