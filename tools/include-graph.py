#!/usr/bin/env python3
"""The include graph of the tree, and the rules it must keep.

Reads every `#include "..."` of our sources and prints which folder includes
which (with --files, which file includes which). Exits with 1 when

  - an include runs upward: a file includes one from a higher floor;
  - the folders include each other in a circle;
  - a test folder has no source folder of the same name, or a test includes
    from a floor above the one it lives with (the stand-in host excepted:
    every test may drive it);
  - the top-level CMakeLists.txt adds the folders in another order;
  - a portable core file (on a floor of PORTABLE, not named *_win.*)
    includes a file from a floor that is not portable (a window, the
    toolkit, the frame) or a Windows header, or is a window in disguise: it
    names a control of a form layout (resources/layouts/*.form) as an
    identifier, or declares or calls a control's method (SetText,
    ItemIndex, ...). Comments and texts may name them.

Usage: tools/include-graph.py [--files] [--root DIR]
"""
import argparse
import os
import re
import signal
import sys

# The floors, lowest first: each stands only on those before it. An entry
# names folders (ending in /) or single files; the most specific one that
# matches a file gives its floor.
FLOORS = [
    ("core", ["core/"]),
    ("toolkit", ["toolkit/"]),
    ("settings", ["settings/"]),
    ("resources", ["resources/"]),
    # The plug-in frame: entry points, host API, tool windows.
    ("plugin", ["plugin/"]),
    ("lights", ["lights/"]),
    # The cores of the sun and of the picker: the model, the timing on the
    # run's entries and the frame loop; the map, the list and its file, and
    # the interface the picker writes a place through.
    ("sun", ["sun/"]),
    ("locator", ["locator/"]),
    # The windows above them: the picker, then the main window, which
    # implements the picker's interface and opens it.
    ("locator/frmLocator", ["locator/frmLocator.h", "locator/frmLocator_win.cpp"]),
    ("sun/frmMain", ["sun/frmMain.h", "sun/frmMain_win.cpp", "sun/frmMainEntries_win.cpp"]),
    # The Duz tool's main module makes the windows of the floors below.
    ("plugin/Duz", ["plugin/Duz.h", "plugin/Duz.cpp"]),
    ("host", ["host/"]),
    ("tools", ["tools/"]),
    ("tests", ["tests/"]),
]
# The floors whose files build natively and know no window: a file on one of
# them (but for a *_win.* file, the Windows side of a portable declaration)
# includes only from these floors.
PORTABLE = ["core", "settings", "sun", "locator"]
# Headers of the Windows API, which no portable file includes.
WINDOWS_HEADER = re.compile(
    r"^(win\w*|shellapi|shlobj|shlwapi|commctrl|commdlg|objbase|ole2|oleauto|mmsystem|ws2tcpip|wtypes)\.h$",
    re.IGNORECASE)
# What a control offers, which no portable file declares or calls.
CONTROL_METHODS = ["SetText", "SetItemIndex", "ItemIndex", "SetChecked", "AddItem", "ItemCount", "SetEnabled"]
LAYOUTS = "resources/layouts/"
LAYOUT_OBJECT = re.compile(r"^\s*object\s+(\w+)\s*:", re.MULTILINE)
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")

# Folders of tests/ that belong to no floor: helpers shared by the others.
TEST_SUPPORT = "tests/support/"
# What every test may include whatever floor it tests: the stand-in host it
# runs the plug-in in.
TEST_HARNESS = "host/"

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".rc", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLE_INCLUDE = re.compile(r"^\s*#\s*include\s*<([^>]+)>")


def floor_of(path):
    """(index, name) of the floor of a path relative to the root."""
    best = None
    for index, (name, members) in enumerate(FLOORS):
        for m in members:
            if path == m or (m.endswith("/") and path.startswith(m)):
                if best is None or len(m) > best[0]:
                    best = (len(m), index, name)
    return (best[1], best[2]) if best else (None, None)


def folder_of(floor_name):
    """The source folder a floor lives in: its own, or that of its files."""
    return floor_name.split("/")[0]


def is_portable(path):
    """Whether a file must build natively and know no window."""
    _, name = floor_of(path)
    return name in PORTABLE and not re.search(r"_win\.[^/]*$", path)


def layout_controls(root):
    """Every control name of the form layouts: {name: layout file}."""
    controls = {}
    folder = os.path.join(root, LAYOUTS)
    if os.path.isdir(folder):
        for f in sorted(os.listdir(folder)):
            if f.endswith(".form"):
                with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as form:
                    for name in LAYOUT_OBJECT.findall(form.read()):
                        controls.setdefault(name, LAYOUTS + f)
    return controls


def code_lines(text):
    """The lines of a C++ source with its comments and its string and
    character literals blanked out, so that only code is left to read."""
    i, n = 0, len(text)
    code = []
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            code.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        m = re.match(r'R"([^(\s]*)\(', text[i:i + 20]) if c == "R" and (i == 0 or not text[i - 1].isalnum()) else None
        if m:
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + m.end())
            end = n if end < 0 else end + len(close)
            code.append("".join(ch if ch == "\n" else " " for ch in text[i:end]))
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            code.append(" " * (min(j + 1, n) - i))
            i = j + 1
            continue
        code.append(c)
        i += 1
    return "".join(code).split("\n")


def disguised_window(root, path, controls):
    """What makes a portable file a window: (line, reason) for each."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for number, line in enumerate(code_lines(text), 1):
        if line.lstrip().startswith("#"):
            continue
        named, methods = {}, []
        for m in IDENTIFIER.finditer(line):
            word = m.group(0)
            if word in controls:
                named.setdefault(controls[word], []).append(word)
            elif word in CONTROL_METHODS and line[m.end():].lstrip().startswith("("):
                methods.append(word)
        for layout, names in named.items():
            found.append((number, f"names the control {', '.join(dict.fromkeys(names))} of {layout}"))
        if methods:
            found.append((number, "declares or calls the control method " + ", ".join(dict.fromkeys(methods))))
    return found


def node_of(path):
    """The unit a file belongs to in the folder graph: its folder, or the
    floor that names it file by file."""
    for name, members in FLOORS:
        if path in members:
            return name
    return os.path.dirname(path) or "."


def test_floor(path):
    """The floor a test under tests/ is filed with: the highest floor of the
    source folder that its folder mirrors."""
    folder = os.path.dirname(path[len("tests/"):]) + "/"
    best = floor_of(folder)
    for index, (name, members) in enumerate(FLOORS):
        if best[0] is not None and index > best[0] and any(m.startswith(folder) for m in members):
            best = (index, name)
    return best


def read_sources(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs
                         if not d.startswith(".") and not (rel == "." and d in ("build", "out")))
        for f in sorted(files):
            if f.endswith(SOURCE_SUFFIXES):
                path = os.path.normpath(os.path.join(rel, f)).replace(os.sep, "/")
                yield path


def includes_of(root, path):
    """Resolved targets of the quoted includes, like the compiler: beside the
    file first, then from the root."""
    found, unresolved = [], []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            if os.path.isfile(os.path.join(root, beside)):
                found.append((number, beside))
            elif os.path.isfile(os.path.join(root, name)):
                found.append((number, os.path.normpath(name).replace(os.sep, "/")))
            else:
                unresolved.append((number, name))
    return found, unresolved


def angle_includes_of(root, path):
    """(line, header) of the includes in angle brackets."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = ANGLE_INCLUDE.match(line)
            if m:
                found.append((number, m.group(1)))
    return found


def find_cycle(graph):
    """A list of nodes forming a circle, or None."""
    state = {}
    stack = []

    def visit(n):
        state[n] = 1
        stack.append(n)
        for m in sorted(graph.get(n, ())):
            if state.get(m) == 1:
                return stack[stack.index(m):] + [m]
            if m not in state:
                cycle = visit(m)
                if cycle:
                    return cycle
        stack.pop()
        state[n] = 2
        return None

    for n in sorted(graph):
        if n not in state:
            cycle = visit(n)
            if cycle:
                return cycle
    return None


def cmake_folders(root):
    """The folder list of the top-level CMakeLists.txt, or None."""
    try:
        with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
            text = f.read()
    except OSError:
        return None
    m = re.search(r"set\(KELVANE_FOLDERS\s+([^)]*)\)", text)
    return m.group(1).split() if m else None


def check(root, show_files):
    problems = []
    file_edges = []
    controls = layout_controls(root)
    for path in read_sources(root):
        found, unresolved = includes_of(root, path)
        if is_portable(path):
            for number, header in angle_includes_of(root, path):
                if WINDOWS_HEADER.match(os.path.basename(header)):
                    problems.append(f"{path}:{number} includes <{header}>: a portable core file includes no "
                                    f"Windows header (the Windows side goes into a *_win.cpp file)")
            for number, reason in disguised_window(root, path, controls):
                problems.append(f"{path}:{number} {reason}: a portable core file is no window (the window "
                                f"reads its controls into plain values and shows the results)")
        for number, name in unresolved:
            print(f"note: {path}:{number} includes \"{name}\", which is not in the tree")
        for number, target in found:
            if target != path:
                file_edges.append((path, number, target))

    graph = {}
    counts = {}
    for path, number, target in file_edges:
        src_floor, src_name = floor_of(path)
        dst_floor, dst_name = floor_of(target)
        where = f"{path}:{number} includes {target}"
        if src_floor is None:
            problems.append(f"{where}: {path} is on no floor (add its folder to FLOORS)")
            continue
        if dst_floor is None:
            problems.append(f"{where}: {target} is on no floor (add its folder to FLOORS)")
            continue
        if dst_floor > src_floor:
            problems.append(f"{where}: upward, from {src_name} to {dst_name}")
        elif is_portable(path) and dst_name not in PORTABLE:
            problems.append(f"{where}: a portable core file includes only from {', '.join(PORTABLE)}, "
                            f"not from {dst_name}")
        if path.startswith("tests/") and not path.startswith(TEST_SUPPORT):
            filed_index, filed_name = test_floor(path)
            if target.startswith("tests/"):
                if not target.startswith(TEST_SUPPORT):
                    target_index, target_name = test_floor(target)
                    if filed_index is not None and target_index is not None and target_index > filed_index:
                        problems.append(f"{where}: a test of {filed_name} leans on the tests of {target_name}")
            elif filed_index is not None and dst_floor > filed_index and not target.startswith(TEST_HARNESS):
                problems.append(f"{where}: it tests {dst_name}, so it belongs in tests/ under "
                                f"{folder_of(dst_name)}'s folder")
        a, b = node_of(path), node_of(target)
        if a != b:
            graph.setdefault(a, set()).add(b)
            counts[(a, b)] = counts.get((a, b), 0) + 1

    cycle = find_cycle(graph)
    if cycle:
        problems.append("folders include each other in a circle: " + " -> ".join(cycle))

    # Test folders mirror source folders.
    tests_dir = os.path.join(root, "tests")
    if os.path.isdir(tests_dir):
        for folder, dirs, files in os.walk(tests_dir):
            rel = os.path.relpath(folder, root).replace(os.sep, "/") + "/"
            dirs[:] = sorted(dirs)
            if rel == "tests/" or rel.startswith(TEST_SUPPORT):
                continue
            if "CMakeLists.txt" in files:
                mirrored = rel[len("tests/"):]
                if not os.path.isdir(os.path.join(root, mirrored)):
                    problems.append(f"{rel}: no source folder {mirrored} for it to mirror")
                elif test_floor(rel + "CMakeLists.txt")[0] is None:
                    problems.append(f"{rel}: the folder it mirrors is on no floor")

    # The build adds the folders from the lowest floor up.
    folders = cmake_folders(root)
    if folders is None:
        problems.append("CMakeLists.txt: no set(KELVANE_FOLDERS ...) to check the floor order against")
    else:
        indices = [floor_of(f + "/")[0] for f in folders]
        for f, i in zip(folders, indices):
            if i is None:
                problems.append(f"CMakeLists.txt: folder {f} is on no floor")
        known = [i for i in indices if i is not None]
        if known != sorted(known):
            problems.append("CMakeLists.txt: KELVANE_FOLDERS is not in floor order (" + " ".join(folders) + ")")
        for entry in sorted(os.listdir(root)):
            if (os.path.isfile(os.path.join(root, entry, "CMakeLists.txt")) and entry not in folders
                    and entry not in ("tests", "build") and not entry.startswith(".")):
                problems.append(f"CMakeLists.txt: folder {entry} has a CMakeLists.txt but is not in KELVANE_FOLDERS")

    print("floors, lowest first: " + " < ".join(name for name, _ in FLOORS))
    print()
    order = {name: i for i, (name, _) in enumerate(FLOORS)}

    def sort_key(node):
        index, _ = floor_of(node + "/") if node not in order else (order[node], node)
        return (index if index is not None else len(FLOORS), node)

    nodes = sorted(set(graph) | {b for targets in graph.values() for b in targets}, key=sort_key)
    width = max((len(n) for n in nodes), default=0)
    for n in nodes:
        targets = sorted(graph.get(n, ()), key=sort_key)
        listed = ", ".join(f"{t} ({counts[(n, t)]})" for t in targets) or "-"
        print(f"{n.ljust(width)} -> {listed}")
    if show_files:
        print()
        for path, number, target in sorted(file_edges):
            print(f"{path}:{number} -> {target}")

    if problems:
        print()
        for p in problems:
            print("error: " + p)
        return 1
    print()
    print("no upward include, no circle, no window in a portable core")
    return 0


def main():
    # Piped into head or less, end quietly when the reader stops.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--files", action="store_true", help="also list every include, file by file")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."),
                        help="the tree to read (default: this script's repository)")
    args = parser.parse_args()
    return check(os.path.abspath(args.root), args.files)


if __name__ == "__main__":
    sys.exit(main())
