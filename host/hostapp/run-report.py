#!/usr/bin/env python3
"""Summary and check of one Go run in the stand-in host (run-scenario.sh).

Reads the scene the host wrote after the run (JSON with every key), the
sun-path command's frames for the same scenario and the host program's
output, prints a short summary and checks the run against the frames:

- the rig "SUN" holds one rotation key (code 2) per frame, frames 0 .. n-1
  in order, and its -z axis in each key points where the light comes from,
  -(cos alt cos az, cos alt sin az, sin alt), for that frame's altitude and
  azimuth, to the tolerance;
- the rig is what the options ask for: with an extra light, a scripted
  group "SUN" holding exactly the lights made; with neither, the light
  "SunRay" itself, renamed "SUN" and not grouped; and with intensities
  keyed every light has one intensity key (code 14) per frame, proportional
  to the frame's intensity factor, frame 0 written twice (its start
  intensity is keyed again after the last frame); without, none;
- the plug-in showed no message box;
- the lights carry the default templates (the run's folder holds no
  Lights.dat);
- the entries, read by the window's rules (entries.py), give the sun-path
  command's frame count and each frame's moment.

The summary warns first of entries the window takes but no place has, and
says what the window did to others (a day lowered, an hour taken mod 24, an
end in the next year). It then gives the largest angle between the keyed sun
and the reference's (Astronomy Engine, reference.py) over every frame, and
each day's sunrise, solar noon and sunset by the reference; the model's
distance from the sky is stated, not checked.

Exit code 0 when everything agrees, 1 otherwise (the problems are listed).
"""
import argparse
import csv
import math
import os
import re
import sys

import reference
from entries import Place, Span, day_number, describe_moment, year_of
from runfiles import DEFAULT_TEMPLATES, INTENSITY_KEY, ROTATION_KEY, find_node, finish, printable, read_scene

def describe(s):
    place = "%s %s %s %s, zone %s, north %s" % (s["lat"], s["lat-hemi"], s["long"], s["long-hemi"], s["zone"], s["north"])
    if s["solar"] == "yes":
        place += ", solar time"
    start = "month %s day %s %s" % (s["start-month"], s["start-day"], s["start-hour"])
    if "frames" in s:
        span = "from %s, %s frames" % (start, s["frames"])
    else:
        span = "from %s to month %s day %s %s" % (start, s["end-month"], s["end-day"], s["end-hour"])
    return "%s; %s, step %s %s" % (place, span, s["step"], s["unit"])


def read_frames(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f))
    return [{k: float(v) for k, v in r.items()} for r in rows]


def sun_direction(altitude, azimuth):
    """Where the rig's -z axis points for a sun at (altitude, azimuth)."""
    return (-math.cos(altitude) * math.cos(azimuth), -math.cos(altitude) * math.sin(azimuth), -math.sin(altitude))


def read_back(direction):
    """Altitude and scene azimuth (radians) of the sun a -z axis comes from."""
    x, y, z = (-c for c in direction)
    return math.asin(max(-1.0, min(1.0, z))), math.atan2(y, x)


def bearing_deg(scene_azimuth, north_deg):
    # The rig's azimuth is the sun's azimuth from south (positive to the east)
    # plus north in the scene plus half a turn.
    from_south = math.degrees(scene_azimuth) - north_deg - 180.0
    return (180.0 - from_south) % 360.0


def check_templates(lights, wanted, keyed, fulls, folder, out, problems):
    """The lights carry the templates of a run without Lights.dat: each
    light's stored properties; with intensities `keyed`, the full intensity
    found from its keys instead of the stored one, which is the last frame's
    share (none to be found when no frame has the sun up)."""
    if folder and not os.path.relpath(folder).startswith(".."):
        folder = os.path.relpath(folder)
    where = " (Path is the run's own new folder %s)" % printable(folder) if folder else ""
    if folder and os.path.exists(os.path.join(folder, "Lights.dat")):
        problems.append("the run's folder %s holds a Lights.dat" % printable(folder))
    out.append("light templates: the defaults, white at intensity 200%s" % where)
    for name in wanted:
        light = lights.get(name)
        if light is None or "light" not in light:
            continue  # a rig of other nodes, said above
        template = dict(DEFAULT_TEMPLATES[name])
        props = dict(light["light"])
        if keyed:
            props["intensity"] = fulls.get(name)
            if name not in fulls:
                del template["intensity"]
        differ = {k: props.get(k) for k, v in template.items()
                  if (abs(props.get(k, 0) - v) > 1e-3 * v if k == "intensity" else props.get(k) != v)}
        if differ:
            problems.append("%s: %s, not the default template's" % (name, differ))


def check_moments(span, frames, problems):
    """The entries, read by the window's rules, give the sun-path command's
    frames: as many, each at the same moment."""
    if span.frames != len(frames):
        problems.append("the entries give %d frames by the window's rules, the sun-path command %d" % (
            span.frames, len(frames)))
    for i, fr in enumerate(frames[:span.frames]):
        if abs(span.moment(i) - fr["t"]) > 1e-8:
            problems.append("frame %d: the entries give t = %.9f, the sun-path command %.9f" % (
                i, span.moment(i), fr["t"]))
            break


def compare_with_reference(place, span, keys, north, out, problems):
    """The largest angle between the keyed sun and the reference's over every
    frame, and each day's sunrise, solar noon and sunset by the reference."""
    keyed = []
    for k in keys:
        if any(c is None for c in k["direction"]):
            keyed.append((math.nan, math.nan))
            continue
        alt, az = read_back(k["direction"])
        keyed.append((math.degrees(alt), bearing_deg(az, north)))
    moments = [span.moment(i) for i in range(len(keyed))]
    try:
        answer = reference.compare(place, span.year, moments, keyed)
    except reference.Unavailable as e:
        problems.append(str(e))
        return
    out.append("reference sun: %s, the apparent sun at sea level without refraction (the model's altitude is"
               " geometric: no air bends it)" % answer["engine"])
    zone = "solar time" if place.solar else "zone %+d" % place.zone
    for largest, frames in ((answer["largest"], "the %d frames" % (len(keyed) - answer["unkeyed"])),
                            (answer["largestUp"], "the frames with the sun above the horizon")):
        if not largest:
            out.append("largest angle between the keyed sun and the reference's over %s: no such frame" % frames)
            continue
        i = largest["frame"]
        when = describe_moment(day_number(span.year, 1, 1) + moments[i])
        out.append("largest angle between the keyed sun and the reference's over %s: %.3f deg at frame %d (%s %s):"
                   " keyed altitude %.3f deg, azimuth %.3f deg; the reference's %.3f deg, %.3f deg" % (
                       frames, largest["angle"], i, when, zone, keyed[i][0], keyed[i][1], largest["altitude"],
                       largest["azimuth"]))
    out.extend(reference.day_lines(answer, span.year, place))


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--scenario", required=True, help="the scenario file, as the summary names it")
    p.add_argument("--setting", action="append", default=[], metavar="NAME=VALUE",
                   help="every setting of the run, defaults included (scenariokey prints them)")
    p.add_argument("--scene", required=True)
    p.add_argument("--sunpath", required=True)
    p.add_argument("--host", required=True)
    p.add_argument("--separator", default=".", help="the decimal separator the texts were given in")
    p.add_argument("--tolerance", type=float, default=1e-5)
    p.add_argument("--frame-times", help="the host's --frame-times, whose year is the run's (default: this year)")
    p.add_argument("--templates", metavar="FOLDER", help="the folder the run made for Path, without a Lights.dat")
    a = p.parse_args()

    scenario = dict(setting.split("=", 1) for setting in a.setting)
    north = float(scenario["north"])
    intensity, light2, reflection = (scenario[name] == "yes" for name in ("intensity", "light2", "reflection"))
    problems = []
    scene = read_scene(a.scene)
    frames = read_frames(a.sunpath)
    with open(a.host, encoding="latin-1") as f:
        host = f.read()
    out = ["scenario: %s" % printable(a.scenario), "  %s" % printable(describe(scenario)),
           "  entered with the Wine user's decimal separator '%s'" % printable(a.separator)]
    year = year_of(a.frame_times)
    try:
        place, span = Place(scenario), Span(scenario, year)
        out += ["  warning: %s" % printable(w) for w in place.warnings]
        out += ["  note: %s" % printable(n) for n in span.notes]
    except ValueError as e:
        place = span = None
        problems.append("the entries do not read as the window reads them: %s" % printable(str(e)))

    go = re.search(r"^  done in ([0-9.]+) s", host, re.M)
    out.append("Go: %s" % ("done in %s s inside the button's click" % go.group(1) if go else "not pressed"))
    if not go:
        problems.append("the host program did not press Go")
    boxes = re.findall(r"^message box \"([^\"]*)\" \(([^)]*)\):\n  (.*)$", host, re.M)
    for caption, kind, text in boxes:
        caption, kind, text = (printable(t.encode("latin-1")) for t in (caption, kind, text))
        out.append("message box \"%s\" (%s): %s" % (caption, kind, text))
        problems.append("the plug-in reported \"%s\"" % text)

    # The rig the options ask for: with an extra light, a scripted group "SUN"
    # holding exactly the lights made, the rotation keys on the group; with
    # neither, the light "SunRay" itself renamed "SUN", not grouped, its
    # rotation and intensity keys on the one node.
    wanted = ["SunRay"] + (["SunShade"] if light2 else []) + (["SunReflect"] if reflection else [])
    grouped = len(wanted) > 1
    rig = find_node(scene["nodes"], "SUN")
    lights = {}
    if rig is None:
        problems.append("no rig SUN in the scene")
        rig = {"keys": [], "children": []}
    elif grouped:
        lights = {c["name"]: c for c in rig.get("children", []) if c.get("kind") == "light"}
        out.append("rig: the group SUN of %s" % ", ".join(sorted(lights)))
        if rig.get("kind") != "group" or not rig.get("script"):
            problems.append("SUN is not a scripted group (it is a %s%s)" % (
                rig.get("kind"), "" if rig.get("script") else " without a script"))
        if sorted(lights) != sorted(wanted):
            problems.append("rig lights %s, expected %s" % (sorted(lights), sorted(wanted)))
    else:
        lights = {"SunRay": rig}
        out.append("rig: the light SunRay named SUN, not grouped (no extra light asked for)")
        if rig.get("kind") != "light" or not rig.get("script"):
            problems.append("SUN is not the scripted light SunRay renamed (it is a %s%s)" % (
                rig.get("kind"), "" if rig.get("script") else " without a script"))
        if rig.get("children"):
            problems.append("SUN holds %d nodes, expected none" % len(rig["children"]))
        if find_node(scene["nodes"], "SunRay") is not None:
            problems.append("a light SunRay besides the rig SUN")
    keys = [k for k in rig["keys"] if k["code"] == ROTATION_KEY]
    # The lone light's own intensity keys are checked with the lights below.
    others = [k for k in rig["keys"] if k["code"] != ROTATION_KEY and (grouped or k["code"] != INTENSITY_KEY)]
    if others:
        problems.append("the rig holds %d keys that are not rotation keys%s" % (
            len(others), "" if grouped else " nor its own intensity keys"))
    n = len(frames)
    out.append("frames keyed: %d rotation keys of the rig SUN (the sun-path command gives %d frames)" % (len(keys), n))
    if [k["frame"] for k in keys] != list(range(n)):
        problems.append("rotation keys at frames %s, expected 0 .. %d" % ([k["frame"] for k in keys][:8], n - 1))
    if any(k["writes"] != 1 for k in keys):
        problems.append("a rotation key was written more than once")

    worst, worst_frame = 0.0, None
    for k, fr in zip(keys, frames):
        expected = sun_direction(fr["altitude"], fr["azimuth"])
        if any(c is None for c in k["direction"]):
            problems.append("frame %d: direction not finite" % k["frame"])
            continue
        d = max(abs(u - v) for u, v in zip(k["direction"], expected))
        if d > worst:
            worst, worst_frame = d, k["frame"]
        if d > a.tolerance:
            problems.append("frame %d: -z axis %s, the sun-path frame gives %s" % (
                k["frame"], k["direction"], ["%.9f" % c for c in expected]))
    for label, k in (("first", keys[0] if keys else None), ("last", keys[-1] if keys else None)):
        if k is None or any(c is None for c in k["direction"]):
            continue
        alt, az = read_back(k["direction"])
        out.append("%s key, frame %d: sun at altitude %.3f deg, azimuth %.3f deg from north through east"
                   " (%.3f deg in the scene, from +x towards +y)" % (
                       label, k["frame"], math.degrees(alt), bearing_deg(az, north), math.degrees(az) % 360.0))
    out.append("largest difference of a key's -z axis from the sun-path frame: %.1e (at frame %s; tolerance %.0e)"
               % (worst, worst_frame, a.tolerance))

    factors = [fr["intensity"] for fr in frames]
    fulls = {}
    for name in wanted:
        light = lights.get(name)
        if light is None:
            continue
        ikeys = [k for k in light["keys"] if k["code"] == INTENSITY_KEY]
        if not intensity:
            out.append("%s: intensity %g, not keyed" % (name, light["light"]["intensity"]))
            if ikeys:
                problems.append("%s holds %d intensity keys with intensities off" % (name, len(ikeys)))
            continue
        if [k["frame"] for k in ikeys] != list(range(n)):
            problems.append("%s: intensity keys at frames %s, expected 0 .. %d" % (
                name, [k["frame"] for k in ikeys][:8], n - 1))
            continue
        if n and ikeys[0]["writes"] != 2:
            problems.append("%s: frame 0's intensity written %d times, expected twice" % (name, ikeys[0]["writes"]))
        # The light's full intensity, from the frame with the largest factor.
        top = max(range(n), key=lambda i: factors[i]) if n else None
        full = ikeys[top]["intensity"] / factors[top] if n and factors[top] > 0 else 0.0
        if n and factors[top] > 0:
            fulls[name] = full
        for k, f in zip(ikeys, factors):
            if abs(k["intensity"] - full * f) > 1e-6 * max(1.0, full):
                problems.append("%s frame %d: intensity %r, expected %r x %r" % (name, k["frame"], k["intensity"], full, f))
        if n:
            out.append("%s: intensity keyed at %d frames, %g at frame 0, %g at most, %g at frame %d (full %g)" % (
                name, n, ikeys[0]["intensity"], max(k["intensity"] for k in ikeys), ikeys[-1]["intensity"], n - 1,
                full))

    check_templates(lights, wanted, intensity, fulls, a.templates, out, problems)
    if span is not None:
        check_moments(span, frames, problems)
        if place.on_earth():
            compare_with_reference(place, span, keys[:n], north, out, problems)
        else:
            out.append("reference sun: none, for a latitude no place has")

    return finish(out, problems, "DISAGREES with the sun-path command or the scenario:",
                  "agrees: every key matches the sun-path command's frame")


if __name__ == "__main__":
    sys.exit(main())
