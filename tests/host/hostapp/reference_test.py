#!/usr/bin/env python3
"""The summary's reference sun (host/hostapp/reference.py with
tools/ephemeris/sun.js): frames and days in the run's own time, the zone's
clock or the place's apparent solar time, longitudes east positive; the
angle on the sphere between the keyed sun and the reference's; days the sun
does not rise or set.

The almanac figures are the sun's well-known ones: on 3 November its
apparent noon is 16.4 minutes before mean noon, and London's sun rises at
03:43 and sets at 20:21 UT on 21 June.

Usage: reference_test.py <folder of reference.py>
"""
import math
import sys
import unittest

sys.path.insert(0, sys.argv.pop(1))
import entries  # noqa: E402
import reference  # noqa: E402

YEAR = 2027
NOV3 = 306  # days since 1 January: 3 November of a common year
JUN21 = 171


def place(lat, long, zone=0, solar=False):
    """A place given in degrees.minutes, south and west negative."""
    return entries.Place({"lat": lat.lstrip("-"), "lat-hemi": "S" if lat.startswith("-") else "N",
                          "long": long.lstrip("-"), "long-hemi": "W" if long.startswith("-") else "E",
                          "zone": str(zone), "solar": "yes" if solar else "no"})


def ask(p, moments, keyed=None):
    return reference.compare(p, YEAR, moments, keyed or [(0.0, 0.0)] * len(moments))


class Days(unittest.TestCase):
    def test_noon_in_the_runs_time(self):
        # place | noon on 3 November, minutes after the day's midnight
        for p, noon in [(place("0", "0"), 720 - 16.4), (place("0", "0", zone=1), 780 - 16.4),
                        (place("0", "15", zone=1), 720 - 16.4), (place("0", "-15", zone=-1), 720 - 16.4),
                        (place("0", "-90", zone=0), 720 - 16.4 + 360), (place("45", "100", solar=True), 720),
                        (place("45", "-100", zone=3, solar=True), 720)]:
            with self.subTest(lat=p.latitude, long=p.longitude, zone=p.zone, solar=p.solar):
                day = ask(p, [NOV3 + 0.5])["days"][0]
                self.assertEqual(day["day"], NOV3)
                self.assertAlmostEqual(day["noon"], noon, delta=0.2)

    def test_sunrise_and_sunset_of_london(self):
        day = ask(place("51.30", "-0.07"), [JUN21])["days"][0]
        self.assertAlmostEqual(day["rise"], 3 * 60 + 43, delta=1)
        self.assertAlmostEqual(day["set"], 20 * 60 + 21, delta=1)
        lines = reference.day_lines({"days": [day]}, YEAR, place("51.30", "-0.07"))
        self.assertIn("clock time of zone +0", lines[0])
        self.assertEqual(lines[-1].split(), ["21", "Jun", "2027", "03:43", "12:02", "20:21"])

    def test_days_without_sunrise_or_sunset(self):
        # Tromso: the sun stays up at midsummer and down at midwinter.
        for moment, polar in [(JUN21 + 0.5, "up"), (354.5, "down")]:
            with self.subTest(moment=moment):
                p = place("69.39", "18.57", zone=1)
                answer = ask(p, [moment])
                self.assertEqual(answer["days"][0]["polar"], polar)
                self.assertIsNone(answer["days"][0]["rise"])
                self.assertIn("the sun stays %s all day" % polar, reference.day_lines(answer, YEAR, p)[-1])

    def test_only_the_days_that_hold_a_frame(self):
        days = ask(place("46.03", "14.30", zone=1), [10.25, 10.75, 11.5, 40.0, 40.99])["days"]
        self.assertEqual([d["day"] for d in days], [10, 11, 40])

    def test_a_run_into_the_next_year(self):
        # t counts on past 365 days: 1 January of the next year, not this one's.
        days = ask(place("51.30", "-0.07"), [364.5, 365.5])["days"]
        self.assertEqual([d["day"] for d in days], [364, 365])
        lines = reference.day_lines({"days": days}, YEAR, place("51.30", "-0.07"))
        self.assertEqual(lines[-1].split()[:3], ["1", "Jan", "2028"])


class Angles(unittest.TestCase):
    def test_angle_on_the_sphere(self):
        p = place("46.03", "14.30", zone=1)
        sun = ask(p, [JUN21 + 0.5])["largest"]
        alt, az = sun["altitude"], sun["azimuth"]
        # keyed sun | angle from the reference's, degrees
        for keyed, angle in [((alt, az), 0.0), ((alt + 1, az), 1.0), ((alt - 2.5, az), 2.5),
                             ((-alt, az + 180), 180.0)]:
            with self.subTest(keyed=keyed):
                self.assertAlmostEqual(ask(p, [JUN21 + 0.5], [keyed])["largest"]["angle"], angle, places=6)
        # Along the horizon an azimuth's degree is a degree of arc; near the
        # zenith it is much less.
        self.assertAlmostEqual(ask(p, [JUN21 + 0.5], [(alt, az + 1)])["largest"]["angle"],
                               math.cos(math.radians(alt)), places=4)

    def test_the_largest_over_every_frame(self):
        p = place("46.03", "14.30", zone=1)
        moments = [JUN21 + i / 24 for i in range(24)]
        answer = ask(p, moments)
        self.assertEqual(len(answer["days"]), 1)
        largest = answer["largest"]
        # Keyed at (0, 0) the largest angle is the frame whose sun stands
        # furthest from the north horizon: the noon frame, well past 90.
        self.assertEqual(largest["frame"], 12)
        self.assertGreater(largest["angle"], 90)
        # Keyed at the zenith, the largest is the lowest sun: below the
        # horizon at night, and over the frames with the sun up, the lowest
        # of those.
        answer = ask(p, moments, [(90.0, 0.0)] * 24)
        self.assertLess(answer["largest"]["altitude"], -15)
        up = answer["largestUp"]
        self.assertGreater(up["altitude"], 0)
        self.assertLess(up["altitude"], 15)
        self.assertAlmostEqual(up["angle"], 90 - up["altitude"], places=9)
        # A frame without a finite keyed sun is left out and counted.
        keyed = [(0.0, 0.0)] * 24
        keyed[12] = (math.nan, math.nan)
        answer = ask(p, moments, keyed)
        self.assertEqual(answer["unkeyed"], 1)
        self.assertNotEqual(answer["largest"]["frame"], 12)

    def test_solar_time_frames_at_the_place(self):
        # At 12:00 apparent solar time the reference sun stands due south.
        answer = ask(place("45", "-100", zone=3, solar=True), [NOV3 + 0.5], [(0.0, 180.0)])
        self.assertAlmostEqual(answer["largest"]["azimuth"], 180.0, places=4)
        self.assertIn("apparent solar time", reference.day_lines(answer, YEAR, place("45", "0", solar=True))[0])

    def test_a_longitude_past_180_is_its_own_place(self):
        a = ask(place("46.03", "190", zone=12), [JUN21 + 0.5])
        b = ask(place("46.03", "-170", zone=12), [JUN21 + 0.5])
        self.assertAlmostEqual(a["largest"]["azimuth"], b["largest"]["azimuth"], places=9)


if __name__ == "__main__":
    unittest.main()
