#!/usr/bin/env python3
"""Check of the host's exports of one Go run (run-scenario.sh).

Reads the glTF asset (sun.gltf with its buffer), the SVG sun-path diagram
(sunpath.svg) and the scene the host wrote (JSON with every key), prints a
few lines and checks:

- the Khronos validator finds no error in the asset, and no warning other
  than those docs/host.md explains (none so far);
- its rotation sampler holds one key per rotation key of the rig "SUN", at
  frame / frame rate seconds, and the -Z axis of each glTF rotation, turned
  back into the scene's axes, is the key's direction to 1e-6; each light of
  the rig is a directional light with the host's colour and intensity, and
  its intensity keys are animated through KHR_animation_pointer;
- the diagram is well-formed XML with one dot per rotation key, and its start
  and end labels carry the dates and times of the scenario's first and last
  frames, read by the window's rules (entries.py; the year the clock's).

Exit code 0 when everything agrees, 1 otherwise (the problems are listed).
"""
import argparse
import datetime
import json
import os
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

from entries import Span, date_parts, year_of
from runfiles import INTENSITY_KEY, LUX_PER_HOST_INTENSITY, ROTATION_KEY, find_node, finish, keys_of, read_scene

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
VALIDATOR = os.path.join(ROOT, "tools", "gltf-validate")
# Warnings of the validator that docs/host.md explains and the check allows.
EXPLAINED_WARNINGS = set()
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
SVG = "{http://www.w3.org/2000/svg}"


def lights_of(rig):
    if rig["kind"] == "light":
        return [rig]
    out = []
    for c in rig.get("children", []):
        out += lights_of(c) if c["kind"] != "object" else []
    return out


class Asset:
    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.j = json.load(f)
        uri = self.j["buffers"][0]["uri"]
        with open(os.path.join(os.path.dirname(path), uri.replace("%20", " ")), "rb") as f:
            self.bin = f.read()

    def read(self, accessor):
        a = self.j["accessors"][accessor]
        view = self.j["bufferViews"][a["bufferView"]]
        width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[a["type"]]
        offset = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        values = struct.unpack_from("<%df" % (a["count"] * width), self.bin, offset)
        return [values[i:i + width] for i in range(0, len(values), width)] if width > 1 else list(values)


def minus_z(q):
    """Where a unit quaternion (x, y, z, w) turns (0, 0, -1)."""
    x, y, z, w = q
    return (-2 * (x * z + w * y), -2 * (y * z - w * x), -(1 - 2 * (x * x + y * y)))


def scene_from_gltf(v):
    """glTF's +Y up back into the scene's +z up: (x, y, z) -> (x, -z, y)."""
    return (v[0], -v[2], v[1])


def validate(path, out, problems):
    script = os.path.join(VALIDATOR, "validate.js")
    if not os.path.isdir(os.path.join(VALIDATOR, "node_modules", "gltf-validator")):
        problems.append("the Khronos validator is not installed (bash tools/install-deps.sh installs it)")
        return
    run = subprocess.run(["node", script, path], capture_output=True, text=True)
    if run.returncode != 0:
        problems.append("the validator failed: %s" % run.stderr.strip())
        return
    report = json.loads(run.stdout)[0]
    issues = report["issues"]
    codes = {}
    for m in issues["messages"]:
        codes.setdefault((m["severity"], m["code"]), []).append(m)
    names = ["error", "warning", "info", "hint"]
    listed = ", ".join("%s %s x%d" % (names[s], c, len(ms)) for (s, c), ms in sorted(codes.items()))
    out.append("sun.gltf: Khronos validator %s: %d errors, %d warnings, %d infos, %d hints%s" % (
        report["validatorVersion"], issues["numErrors"], issues["numWarnings"], issues["numInfos"],
        issues["numHints"], " (%s)" % listed if listed else ""))
    for (severity, code), ms in sorted(codes.items()):
        if severity == 0 or (severity == 1 and code not in EXPLAINED_WARNINGS):
            problems.append("validator %s %s at %s: %s" % (names[severity], code, ms[0]["pointer"], ms[0]["message"]))


def check_gltf(asset, rig, fps, out, problems):
    j = asset.j
    node = next((i for i, n in enumerate(j["nodes"]) if n["name"] == "SUN"), None)
    if node is None:
        problems.append("sun.gltf has no node SUN")
        return
    keys = keys_of(rig, ROTATION_KEY)
    # A run of no frame keys nothing, and the asset has nothing to animate.
    anim = (j.get("animations") or [{}])[0]
    rotation = [c for c in anim.get("channels", []) if c["target"].get("node") == node
                and c["target"]["path"] == "rotation"]
    if len(rotation) != (1 if keys else 0):
        problems.append("sun.gltf: %d rotation channels of SUN, expected %d" % (len(rotation), 1 if keys else 0))
        return
    times, quats = [], []
    if rotation:
        sampler = anim["samplers"][rotation[0]["sampler"]]
        times, quats = asset.read(sampler["input"]), asset.read(sampler["output"])
    if len(times) != len(keys) or len(quats) != len(keys):
        problems.append("sun.gltf: %d times and %d rotations for %d keys" % (len(times), len(quats), len(keys)))
        return
    worst = 0.0
    for t, q, k in zip(times, quats, keys):
        if abs(t - k["frame"] / fps) > 1e-6 * max(1.0, t):
            problems.append("sun.gltf: frame %g at %r s, expected %r" % (k["frame"], t, k["frame"] / fps))
            break
        d = scene_from_gltf(minus_z(q))
        worst = max(worst, max(abs(a - b) for a, b in zip(d, k["direction"])))
    if worst > 1e-6:
        problems.append("sun.gltf: a rotation's -Z axis is %.1e from its key's direction (tolerance 1e-6)" % worst)

    gltf_lights = j.get("extensions", {}).get("KHR_lights_punctual", {}).get("lights", [])
    by_name = {l["name"]: i for i, l in enumerate(gltf_lights)}
    pointers = {c["target"]["extensions"]["KHR_animation_pointer"]["pointer"]: c
                for c in anim.get("channels", []) if c["target"]["path"] == "pointer"}
    lights = lights_of(rig)
    animated = 0
    for light in lights:
        index = by_name.get(light["name"])
        if index is None:
            problems.append("sun.gltf has no light %s" % light["name"])
            continue
        g = gltf_lights[index]
        props = light["light"]
        if g["type"] != "directional" or abs(g["intensity"] - props["intensity"] * LUX_PER_HOST_INTENSITY) > 1e-6 \
                or any(abs(a - b / 255) > 1e-9 for a, b in zip(g["color"], props["color"])):
            problems.append("sun.gltf light %s: %s, the host's %s" % (light["name"], g, props))
        ikeys = keys_of(light, INTENSITY_KEY)
        channel = pointers.get("/extensions/KHR_lights_punctual/lights/%d/intensity" % index)
        if not ikeys:
            if channel:
                problems.append("sun.gltf animates %s's intensity, which the host did not key" % light["name"])
            continue
        if channel is None:
            problems.append("sun.gltf does not animate %s's intensity" % light["name"])
            continue
        s = anim["samplers"][channel["sampler"]]
        values = asset.read(s["output"])
        expected = [k["intensity"] * LUX_PER_HOST_INTENSITY for k in ikeys]
        if len(values) != len(expected) or any(abs(a - b) > 1e-6 * max(1.0, b) for a, b in zip(values, expected)):
            problems.append("sun.gltf: %s's intensities differ from its keys" % light["name"])
        animated += 1
    span = "%g to %g s" % (times[0], times[-1]) if times else "no key"
    out.append("sun.gltf: %d rotation keys at %g frames per second (%s), each -Z axis within %.1e of its key's"
               " direction; %d lights, %d with intensities animated through KHR_animation_pointer" % (
                   len(keys), fps, span, worst, len(lights), animated))


def label_of(moment):
    m = moment + datetime.timedelta(seconds=30)
    m = m.replace(second=0, microsecond=0)
    return "%d %s %d %02d:%02d" % (m.day, MONTHS[m.month - 1], m.year, m.hour, m.minute)


def check_svg(path, settings, year, key_count, out, problems):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        problems.append("sunpath.svg is not well-formed XML: %s" % e)
        return
    circles = [c for c in root.iter(SVG + "circle") if c.get("class", "").split()[:1] == ["frame"]]
    day = sum(1 for c in circles if "day" in c.get("class").split())
    if len(circles) != key_count:
        problems.append("sunpath.svg has %d frame dots for %d rotation keys" % (len(circles), key_count))
    texts = {t.get("class"): t.text for t in root.iter(SVG + "text")}
    hours = [t.text for t in root.iter(SVG + "text") if t.get("class") == "hour"]
    if key_count:
        span = Span(settings, year)
        start, end = date_parts(span.start), date_parts(span.date_of(key_count - 1))
        for cls, want in (("start-label", "start " + label_of(start)), ("end-label", "end " + label_of(end))):
            if texts.get(cls) != want:
                problems.append("sunpath.svg %s %r, expected %r" % (cls, texts.get(cls), want))
    out.append("sunpath.svg: %d frames (%d above the horizon), labelled \"%s\" and \"%s\", %d hours labelled" % (
        len(circles), day, texts.get("start-label"), texts.get("end-label"), len(hours)))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", required=True, help="the run's out folder")
    p.add_argument("--scene", required=True)
    p.add_argument("--setting", action="append", default=[], metavar="NAME=VALUE")
    p.add_argument("--separator", default=".")
    p.add_argument("--frame-rate", type=float, default=30)
    p.add_argument("--north")
    p.add_argument("--frame-times")
    p.add_argument("--caption")
    a = p.parse_args()
    settings = dict(s.split("=", 1) for s in a.setting)
    problems, out = [], []
    scene = read_scene(a.scene)
    rig = find_node(scene["nodes"], "SUN")
    if rig is None:
        print("exports: no rig SUN in the scene, nothing to compare")
        return 1
    gltf = os.path.join(a.out, "sun.gltf")
    validate(gltf, out, problems)
    check_gltf(Asset(gltf), rig, a.frame_rate, out, problems)
    keys = sum(1 for k in rig["keys"] if k["code"] == ROTATION_KEY)
    check_svg(os.path.join(a.out, "sunpath.svg"), settings, year_of(a.frame_times), keys, out, problems)
    return finish(out, problems, "EXPORTS DISAGREE with the scene:",
                  "exports agree: the glTF asset and the sun path hold the scene's keys")


if __name__ == "__main__":
    sys.exit(main())
