"""The reference sun of the main job's summary: Astronomy Engine, from npm
(tools/ephemeris/sun.js), asked once per run for every frame.

The plug-in's model is a compact approximation; the summary says how far
the sun it keyed stands from an ephemeris of the sky, frame by frame, and
when the sun rises, culminates and sets on each day of the run."""
import array
import json
import os
import subprocess
import sys

from entries import day_number, describe_day

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EPHEMERIS = os.path.join(ROOT, "tools", "ephemeris")


class Unavailable(Exception):
    """The reference cannot be asked: not installed, or it failed."""


def compare(place, year, moments, keyed):
    """The reference's answer (see sun.js) for the frames at `moments` (days
    since 1 January 00:00 of `year` in the run's time) whose keyed suns are
    `keyed`, (altitude, azimuth from north through east) in degrees."""
    if not os.path.isfile(os.path.join(EPHEMERIS, "node_modules", "astronomy-engine", "package.json")):
        raise Unavailable("Astronomy Engine is not installed (bash tools/install-deps.sh installs it)")
    run = {"latitude": place.latitude, "longitude": place.reference_longitude(), "zone": place.zone,
           "solar": place.solar, "year": year}
    frames = array.array("d")
    for t, (altitude, azimuth) in zip(moments, keyed):
        frames.extend((t, altitude, azimuth))
    if sys.byteorder != "little":
        frames.byteswap()
    done = subprocess.run(["node", os.path.join(EPHEMERIS, "sun.js"), json.dumps(run)], input=frames.tobytes(),
                          capture_output=True)
    if done.returncode != 0:
        raise Unavailable("the reference failed: %s" % done.stderr.decode("utf-8", "replace").strip())
    return json.loads(done.stdout)


def clock(minutes):
    """hh:mm of minutes after midnight, to the nearest minute."""
    m = min(int(minutes + 0.5), 23 * 60 + 59)
    return "%02d:%02d" % divmod(m, 60)


def day_lines(answer, year, place):
    """The summary's table of each day's sunrise, solar noon and sunset."""
    if not answer["days"]:
        return ["sun by the reference: no frame, so no day"]
    when = "the place's apparent solar time" if place.solar else "clock time of zone %+d" % place.zone
    lines = ["sun by the reference, in %s (sunrise and sunset: the upper limb on the horizon with the standard"
             " refraction, as almanacs give them):" % when,
             "  %-12s %-8s %-11s %s" % ("day", "sunrise", "solar noon", "sunset")]
    jan1 = day_number(year, 1, 1)
    for d in answer["days"]:
        day = describe_day(jan1 + d["day"])
        noon = clock(d["noon"]) if d["noon"] is not None else "none"
        if d.get("polar"):
            lines.append("  %-12s %-8s %-11s %s" % (day, "-", noon, "-") + "  the sun %s all day" % (
                "stays up" if d["polar"] == "up" else "stays down"))
            continue
        lines.append("  %-12s %-8s %-11s %s" % (
            day, clock(d["rise"]) if d["rise"] is not None else "none", noon,
            clock(d["set"]) if d["set"] is not None else "none"))
    return lines
