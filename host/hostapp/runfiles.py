"""What the main job's checkers share: the stand-in host's scene as JSON
(docs/host.md), a node of it found by name, a node's keys of one kind, the
light templates a run without Lights.dat gets, texts made printable, and how
a check ends.

  python3 runfiles.py printable <in >out     copies a text, made printable
"""
import json
import sys

# The codes the plug-in keys with: the rig's rotation, a light's intensity.
ROTATION_KEY = 2
INTENSITY_KEY = 14
# The glTF asset's lux for the host's intensity 1 (GltfExport.h).
LUX_PER_HOST_INTENSITY = 0.01
# The light templates without a Lights.dat (lights/TemplateFile.cpp): every
# light white at intensity 200 with falloff 1 and shadows of type 1, but the
# shade light, which casts none.
DEFAULT_TEMPLATE = {"color": [255, 255, 255, 0], "intensity": 200.0, "falloff": 1, "shadowType": 1,
                    "shadowImageDependent": 0, "shadowMapSize": 0, "shadowMapSharpness": 0}
DEFAULT_TEMPLATES = {"SunRay": DEFAULT_TEMPLATE, "SunShade": dict(DEFAULT_TEMPLATE, shadowType=0),
                     "SunReflect": DEFAULT_TEMPLATE}


def printable(text):
    """`text` (bytes, or a str as Python decodes arguments and UTF-8 files)
    with each byte outside printable ASCII written as \\xNN: what a scenario
    file holds reaches the terminal as a text, never as control codes."""
    if isinstance(text, str):
        text = text.encode("utf-8", "surrogateescape")
    return "".join(chr(b) if 32 <= b < 127 else "\\x%02x" % b for b in text)


def read_scene(path):
    with open(path, encoding="ascii") as f:
        return json.load(f)


def find_node(nodes, name):
    """The first node named `name`, depth first; None when there is none."""
    for n in nodes:
        if n["name"] == name:
            return n
        found = find_node(n.get("children", []), name)
        if found:
            return found
    return None


def keys_of(node, code):
    """The node's keys with that code, in frame order."""
    return sorted((k for k in node["keys"] if k["code"] == code), key=lambda k: k["frame"])


def finish(out, problems, disagrees, agrees):
    """Prints the lines of a check, the problems last; its exit code."""
    if problems:
        out.append(disagrees)
        out.extend("  " + m for m in problems)
    else:
        out.append(agrees)
    print("\n".join(out))
    return 1 if problems else 0


if __name__ == "__main__":
    if sys.argv[1:] != ["printable"]:
        sys.exit("usage: runfiles.py printable <in >out")
    lines = sys.stdin.buffer.read().replace(b"\r\n", b"\n").split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    for line in lines:
        print(printable(line))
