#!/usr/bin/env python3
"""run-report.py fails a run whose rig is not the one the options ask for.

Takes the files that the lone-light and all-lights runs left (their scene,
sun-path frames and host output) and checks them against their own options,
which must pass, and against other options, which must fail naming the rig;
and their scene with a light that carries another template than the
default, which must fail naming the light.

Usage: report_refusals.py <run-report.py> <folder of the runs> <folder of the scenarios>
"""
import json
import os
import subprocess
import sys
import tempfile


def settings(path, changes):
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if len(words) == 2:
                values[words[0]] = words[1]
    values.update(changes)
    return ["--setting=%s=%s" % item for item in values.items()]


def red_light(path):
    """A copy of the scene whose last light is red, as from a Lights.dat."""
    with open(path, encoding="ascii") as f:
        scene = json.load(f)
    lights = []

    def walk(nodes):
        for n in nodes:
            if "light" in n:
                lights.append(n)
            walk(n.get("children", []))
    walk(scene["nodes"])
    lights[-1]["light"]["color"] = [255, 0, 0, 0]
    copy = tempfile.NamedTemporaryFile("w", suffix=".json", delete=False)
    with copy:
        json.dump(scene, copy)
    return copy.name


def main():
    report, runs, scenarios = sys.argv[1:4]
    # run | options changed | the problem the report must name (None: passes)
    cases = [
        ("lone_light", {}, None),
        ("lone_light", {"light2": "yes"}, "SUN is not a scripted group (it is a light)"),
        ("lone_light", {"reflection": "yes"}, "SUN is not a scripted group (it is a light)"),
        ("all_lights", {}, None),
        ("all_lights", {"light2": "no", "reflection": "no"}, "SUN is not the scripted light SunRay renamed"),
        ("all_lights", {"reflection": "no"}, "rig lights ['SunRay', 'SunReflect', 'SunShade'], expected"),
        ("lone_light", {"template": "red"}, "SunRay: {'color': [255, 0, 0, 0]}, not the default template's"),
        ("all_lights", {"template": "red"}, "SunShade: {'color': [255, 0, 0, 0]}, not the default template's"),
    ]
    failures = 0
    for run, changes, problem in cases:
        folder = "%s/mainjob_run_%s" % (runs, run)
        scene = folder + "/scene.json"
        if changes.pop("template", None):
            scene = red_light(scene)
        args = [sys.executable, report, "--scenario", run, "--scene", scene,
                "--sunpath", folder + "/sunpath.csv", "--host", folder + "/host.txt"]
        args += settings("%s/%s.scenario" % (scenarios, run.replace("_", "-")), changes)
        done = subprocess.run(args, capture_output=True, text=True)
        if scene != folder + "/scene.json":
            os.remove(scene)
        ok = done.returncode == 0 if problem is None else done.returncode == 1 and problem in done.stdout
        if not ok:
            failures += 1
            print("FAIL: %s with %s: exit code %d, expected %s\n%s" % (
                run, changes, done.returncode, "a pass" if problem is None else repr(problem), done.stdout))
    print("%d of %d cases as expected" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
