"""What the main job's checkers share: the stand-in host's scene as JSON
(docs/host.md), a node of it found by name, a node's keys of one kind, and
how a check ends."""
import json

# The codes the plug-in keys with: the rig's rotation, a light's intensity.
ROTATION_KEY = 2
INTENSITY_KEY = 14
# The glTF asset's lux for the host's intensity 1 (GltfExport.h).
LUX_PER_HOST_INTENSITY = 0.01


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
