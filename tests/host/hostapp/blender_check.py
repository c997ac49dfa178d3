#!/usr/bin/env python3
"""A real glTF consumer reads the main job's asset: Blender, headless.

    blender_check.py <run folder>   (holding sun.gltf and scene.json)

Blender imports sun.gltf with its own importer (tests/host/hostapp/
blender_report.py) at the asset's frame rate and reports the SUN object's
rotation and the lamps' rays at three frames and the lamps' energy; each
must match the scene the host wrote to 1e-4:

- Blender is +z up like the host's scene, so its importer turns glTF's axes
  back: the lamps' -Z axes are the keys' directions, and SUN's rotation is
  the key's rotation followed by a quarter turn back about x (Blender gives
  a glTF node that is no light or camera glTF's own local axes, whose -Z is
  Blender's +Y);
- its importer's default "Standard" lighting mode takes a directional
  light's glTF intensity as lux and makes it W/m2 by dividing by 683, so a
  lamp's energy x 683 / 0.01 is the host's intensity. Blender's importer
  does not read KHR_animation_pointer: the energy is the light's own
  intensity (the scene's JSON gives it), not frame 0's.

Exit code 0 when all agrees, 1 otherwise, 77 (a skip) when Blender is not
installed.
"""
import json
import math
import os
import shutil
import subprocess
import sys

TOLERANCE = 1e-4
WATTS_PER_LUX = 1 / 683
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "host", "hostapp"))
from runfiles import LUX_PER_HOST_INTENSITY, ROTATION_KEY, find_node, keys_of, read_scene  # noqa: E402


def mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def main():
    run = sys.argv[1]
    blender = shutil.which("blender")
    if blender is None:
        print("SKIPPED: Blender is not installed here (bash tools/install-deps.sh installs Debian's blender)")
        return 77
    scene = read_scene(os.path.join(run, "scene.json"))
    with open(os.path.join(run, "sun.gltf"), encoding="utf-8") as f:
        fps = json.load(f)["asset"]["extras"]["framesPerSecond"]
    rig = find_node(scene["nodes"], "SUN")
    keys = keys_of(rig, ROTATION_KEY)
    frames = sorted({0, len(keys) // 2, len(keys) - 1})
    expr = "import sys; exec(compile(open(sys.argv[sys.argv.index('--') - 1]).read(), 'blender_report.py', 'exec'))"
    script = os.path.join(HERE, "blender_report.py")
    # The script's path rides in the arguments just before "--" as a file of
    # Blender's own: a blend file is not given, so Blender would load it; it
    # is passed through --python-expr's reader instead.
    cmd = [blender, "-b", "--factory-startup", "--python-exit-code", "1", "--python-expr",
           expr.replace("sys.argv[sys.argv.index('--') - 1]", repr(script)),
           "--", os.path.join(run, "sun.gltf"), str(int(fps)), ",".join(map(str, frames))]
    # Blender runs on the system's Python 3 with its modules (numpy for the
    # importer); a Python manager's interpreter first on PATH would hide them.
    env = {k: v for k, v in os.environ.items() if not k.startswith("PYENV") and k != "DISPLAY"}
    env["PATH"] = os.pathsep.join(p for p in env.get("PATH", "").split(os.pathsep) if ".pyenv" not in p)
    done = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=240)
    line = next((l for l in done.stdout.splitlines() if l.startswith("KELVANE-BLENDER ")), None)
    if done.returncode != 0 or line is None:
        print(done.stdout[-3000:], done.stderr[-3000:])
        print("Blender did not import sun.gltf (exit code %d)" % done.returncode)
        return 1
    report = json.loads(line[len("KELVANE-BLENDER "):])
    problems = []
    back = (math.sqrt(0.5), -math.sqrt(0.5), 0, 0)  # a quarter turn back about x
    lights = {c["name"]: c for c in [rig] + rig.get("children", []) if c["kind"] == "light"}
    for frame in frames:
        key = keys[frame]
        got = report["frames"][str(frame)]
        want = mul(key["orientation"], back)
        d = min(max(abs(a - b) for a, b in zip(got["sun"], want)),
                max(abs(a + b) for a, b in zip(got["sun"], want)))
        print("frame %d: Blender's SUN rotation %s, the scene's key %s: %.1e apart" % (
            frame, ["%.6f" % c for c in got["sun"]], ["%.6f" % c for c in want], d))
        if d > TOLERANCE:
            problems.append("frame %d: SUN rotation differs by %.1e" % (frame, d))
        for name, ray in got["rays"].items():
            e = max(abs(a - b) for a, b in zip(ray, key["direction"]))
            if e > TOLERANCE:
                problems.append("frame %d: lamp %s points %s, the key %s" % (frame, name, ray, key["direction"]))
    for name, light in lights.items():
        lamp = report["lamps"].get(name)
        if lamp is None:
            problems.append("Blender made no lamp %s" % name)
            continue
        host = lamp["energy"] / WATTS_PER_LUX / LUX_PER_HOST_INTENSITY
        want = light["light"]["intensity"]
        print("lamp %s: %s, energy %.9g W/m2, i.e. host intensity %.6g (the scene's %.6g)" % (
            name, lamp["type"], lamp["energy"], host, want))
        if lamp["type"] != "SUN" or abs(host - want) > TOLERANCE * max(1.0, want):
            problems.append("lamp %s: %s energy %r, expected a SUN lamp for intensity %r" % (
                name, lamp["type"], lamp["energy"], want))
    print("Blender %s read sun.gltf: %s" % (report["version"], "; ".join(problems) if problems else "agrees"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
