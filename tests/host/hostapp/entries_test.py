#!/usr/bin/env python3
"""The checkers read a scenario's entries by the window's rules
(host/hostapp/entries.py): the hours, the lowered days, the end in the next
year, the single-precision step, the place's degrees and minutes, and what
the summary says of entries the window takes but no place has.

Usage: entries_test.py <folder of entries.py>
"""
import sys
import unittest

sys.path.insert(0, sys.argv.pop(1))
import entries  # noqa: E402

# Start 21 June 05:00, end by date, a quarter-hour step; each case changes
# a few settings.
BASE = {"start-month": "6", "start-day": "21", "start-hour": "05:00", "end-month": "6", "end-day": "21",
        "end-hour": "06:00", "step": "15", "unit": "Minut"}


def span(year=2027, **changes):
    settings = dict(BASE)
    settings.update({k.replace("_", "-"): v for k, v in changes.items()})
    return entries.Span(settings, year)


class Hours(unittest.TestCase):
    def test_texts_read_as_the_window_reads_them(self):
        # text | (hour, minute)
        for text, want in [("7:5", (7, 5)), ("12:", (12, 0)), (":30", (0, 30)), ("25:70", (1, 10)),
                           ("12", (0, 0)), ("", (0, 0)), ("24:00", (0, 0))]:
            with self.subTest(text=text):
                self.assertEqual(entries.read_hour(text), want)

    def test_a_part_that_is_no_whole_number_fails(self):
        for text in ["ab:cd", "12:3x", "-1:00", "12: 30", " 12:00", "0:0:5", "99999999999:00"]:
            with self.subTest(text=text):
                self.assertRaises(ValueError, entries.read_hour, text)


class Days(unittest.TestCase):
    def test_impossible_days_go_down_to_the_months_last(self):
        # year | month | day text | (date, the day box afterwards)
        for year, month, text, day, shown in [
                (2027, 4, "31", (2027, 4, 30), "30"), (2027, 2, "29", (2027, 2, 28), "28"),
                (2028, 2, "31", (2028, 2, 29), "29"), (2027, 6, "32", (2027, 6, 30), "30"),
                (2027, 12, "32", (2027, 12, 31), "31"), (2027, 6, "x", (2027, 6, 1), "1"),
                (2027, 6, "21", (2027, 6, 21), "21")]:
            with self.subTest(year=year, month=month, text=text):
                self.assertEqual(entries.encode_date_soft(year, month, text),
                                 (entries.day_number(*day), shown))

    def test_no_date_for_a_day_below_one(self):
        self.assertRaises(ValueError, entries.encode_date_soft, 2027, 6, "0")


class Spans(unittest.TestCase):
    def test_span_frames_and_notes(self):
        # changes | first frame | last frame | frames | what the notes must say
        for changes, first, last, frames, said in [
                ({}, "21 Jun 2027 05:00", "21 Jun 2027 06:00", 5, []),
                ({"start_day": "32", "end_day": "32"}, "30 Jun 2027 05:00", "30 Jun 2027 06:00", 5,
                 ["start day 32 of June is lowered to 30", "end day 32 of June is lowered to 30"]),
                ({"start_hour": "25:70", "end_hour": "26:10"}, "21 Jun 2027 01:10", "21 Jun 2027 02:10", 5,
                 ["start-hour 25:70 reads as 01:10 of the same day", "end-hour 26:10 reads as 02:10"]),
                ({"start_hour": "12"}, "21 Jun 2027 00:00", "21 Jun 2027 06:00", 25,
                 ["start-hour '12' has no colon: the window reads it as 00:00"]),
                # The end before the start lies in the next year.
                ({"start_month": "12", "start_day": "31", "start_hour": "23:00", "end_month": "1",
                  "end_day": "1", "end_hour": "01:00"}, "31 Dec 2027 23:00", "1 Jan 2028 01:00", 9,
                 ["the end comes before the start in the year: the window takes it in the next, 1 Jan 2028 01:00"]),
                # 29 February of a common year is lowered first, and stays
                # lowered in the leap year after.
                ({"start_month": "3", "end_month": "2", "end_day": "29", "step": "1", "unit": "Day"},
                 "21 Mar 2027 05:00", "28 Feb 2028 05:00", 345,
                 ["takes it in the next, 28 Feb 2028 06:00", "end day 29 of February is lowered to 28"]),
                # From a leap year into a common one: lowered in the second.
                ({"start_month": "3", "end_month": "2", "end_day": "29", "step": "1", "unit": "Day"},
                 "21 Mar 2028 05:00", "28 Feb 2029 05:00", 345, ["end day 29 of February is lowered to 28"]),
                ({"end_hour": "05:00"}, "21 Jun 2027 05:00", "21 Jun 2027 05:00", 1, [])]:
            year = 2028 if "2028 05:00" in first else 2027
            with self.subTest(changes=changes):
                s = span(year, **changes)
                self.assertEqual(s.frames, frames)
                self.assertEqual(entries.describe_moment(s.date_of(0)), first)
                self.assertEqual(entries.describe_moment(s.date_of(frames - 1) + 1e-9), last)
                notes = " | ".join(s.notes)
                for text in said:
                    self.assertIn(text, notes)
                if not said:
                    self.assertEqual(s.notes, [])

    def test_step_is_single_precision(self):
        # One minute is 1/1440 rounded to single: a day in minutes falls just
        # short of 1440 steps and rounds to 1441 frames; a year of them
        # drifts by seconds, not by a minute.
        s = span(start_hour="12:00", end_day="22", end_hour="12:00", step="1")
        self.assertEqual(s.step, entries.single(1 / 1440))
        self.assertNotEqual(s.step, 1 / 1440)
        self.assertEqual(s.frames, 1441)
        self.assertEqual(span(step="1", unit="Hour", end_day="22", end_hour="05:00").frames, 25)
        self.assertEqual(entries.frame_step("0.7", "Day"), entries.single(0.7))
        self.assertEqual(entries.frame_step("2", "Month"), 60.0)
        # A step past the largest single does not convert, as in the window.
        for text in ["1e39", "1x", "", "."]:
            with self.subTest(step=text):
                self.assertRaises(ValueError, entries.frame_step, text, "Day")

    def test_frames_given_as_a_count(self):
        settings = {k: v for k, v in BASE.items() if not k.startswith("end-")}
        settings.update({"frames": "25", "step": "1", "unit": "Hour", "start-month": "3", "start-day": "1",
                         "start-hour": "12:00"})
        s = entries.Span(settings, 2027)
        self.assertEqual(s.frames, 25)
        self.assertEqual(entries.describe_moment(s.date_of(24) + 1e-9), "2 Mar 2027 12:00")
        self.assertAlmostEqual(s.t0, 31 + 28 + 0.5)


class Places(unittest.TestCase):
    BASE_PLACE = {"lat": "46.03", "lat-hemi": "N", "long": "14.30", "long-hemi": "E", "zone": "1", "solar": "no"}

    def place(self, **changes):
        settings = dict(self.BASE_PLACE)
        settings.update({k.replace("_", "-"): v for k, v in changes.items()})
        return entries.Place(settings)

    def test_degrees_and_minutes(self):
        # text | south or west | degrees
        for text, negate, want in [("46.30", False, 46.5), ("46.3", False, 46.5), ("46.5", False, 46 + 50 / 60),
                                   ("46.75", False, 47.25), ("", False, 0.0), ("90", False, 90.0),
                                   ("51.30", True, -51.5)]:
            with self.subTest(text=text):
                self.assertAlmostEqual(entries.degrees_minutes(text, negate), want, places=12)
        self.assertRaises(ValueError, entries.degrees_minutes, "-46.30", False)

    def test_entries_no_place_has_are_warned_of(self):
        # changes | on Earth | words the warnings must hold (none: no warning)
        for changes, on_earth, said in [
                ({}, True, None),
                ({"lat": "91"}, False, "latitude 91.0000 degrees lies past the pole"),
                ({"lat": "90.30", "lat_hemi": "S"}, False, "latitude -90.5000 degrees lies past the pole"),
                ({"lat": "90"}, True, None),
                ({"long": "190", "long_hemi": "W"}, True, "the reference as 170.0000"),
                ({"lat": "46.75"}, True, "lat 46.75 has 75 minutes: the window reads it as 47.2500 degrees"),
                ({"lat": "46.60"}, True, "a decimal degree would be written 46.36")]:
            with self.subTest(changes=changes):
                p = self.place(**changes)
                self.assertEqual(p.on_earth(), on_earth)
                if said is None:
                    self.assertEqual(p.warnings, [])
                else:
                    self.assertIn(said, " | ".join(p.warnings))
        self.assertAlmostEqual(self.place(long="190").reference_longitude(), -170.0)


if __name__ == "__main__":
    unittest.main()
