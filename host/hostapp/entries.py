"""How the main window reads a scenario's entries, for the main job's checkers.

The checkers compare the run with what the entries ask for, so they read the
entries by the window's own rules rather than Python's: an hour is taken mod
24 and its minutes mod 60 ("25:70" is 01:10), a text without a colon is
00:00, an impossible day is lowered to the month's last day (31 April is 30
April, 29 February of a common year is the 28th), an end before the start
lies in the next year, the step is a single-precision number of days, and a
place is degrees and minutes ("46.75" is 46 degrees and 75 minutes, 47.25
degrees). Entries the window takes but no place has run as the window runs
them; the warnings of `Place` and the notes of `Span` say what became of
them.

Settings come as run-report.py and check-exports.py receive them: by their
scenario names, decimals written with a point. Dates are days since
1 January 1970, with the time of day as their fraction, as the plug-in
counts them.
"""
import calendar
import datetime
import math
import re
import struct

MONTH_NAMES = list(calendar.month_name)[1:]
STEP_UNITS = ["Minut", "Hour", "Day", "Week", "Month"]
# The window's dates go as far as year 65535, Python's to 9999: beyond any
# clock a run meets.
EPOCH = datetime.date(1970, 1, 1)
_WHOLE = re.compile(r" *([+-]?[0-9]+)\Z")
_DECIMAL = re.compile(r"[ \t]*[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?[ \t]*\Z")


def single(x):
    """x rounded to single precision, as a Python float; infinite past the
    largest single."""
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


# Days per unit of the step list, each a single-precision number as the
# window holds it.
STEP_UNIT_DAYS = [single(1 / 1440), single(1 / 24), 1.0, 7.0, 30.0]


def whole(text):
    """A whole decimal number in 32 bits, leading spaces and a sign allowed;
    ValueError for anything else."""
    m = _WHOLE.match(text)
    value = int(m.group(1)) if m else None
    if value is None or not -2 ** 31 <= value < 2 ** 31:
        raise ValueError("'%s' is not a valid integer value" % text)
    return value


def decimal(text):
    """A decimal number written with a point (a sign, a fraction and an
    exponent allowed); ValueError for anything else or an overflow."""
    value = float(text) if _DECIMAL.match(text) else math.inf
    if not math.isfinite(value):
        raise ValueError("'%s' is not a valid floating point value" % text)
    return value


def read_hour(text):
    """(hour, minute) of an "hh:mm" text: each part prefixed with "0" so
    that an empty one is 0, the minute mod 60, the hour mod 24; a text
    without a colon is 00:00. ValueError when a part is not a whole number
    (the minute is read first)."""
    colon = text.find(":")
    if colon < 0:
        return 0, 0
    minute = whole("0" + text[colon + 1:]) % 60
    hour = whole("0" + text[:colon]) % 24
    return hour, minute


def day_number(year, month, day):
    return (datetime.date(year, month, day) - EPOCH).days


def encode_date_soft(year, month, day_text):
    """(date, the day box's text afterwards): a day text that is no number
    becomes "1"; an impossible day is lowered to the month's last day.
    ValueError when no date can be formed (a day of 0 or below)."""
    try:
        day = whole(day_text)
    except ValueError:
        day, day_text = 1, "1"
    last = calendar.monthrange(year, month)[1] if 1 <= month <= 12 and 1 <= year <= 9999 else 0
    if 1 <= day <= last:
        return day_number(year, month, day), day_text
    lowered = (last if day > last >= 1 else 1) if day > 1 else day
    if lowered != day and 1 <= lowered <= last:
        return day_number(year, month, lowered), str(lowered)
    raise ValueError("Invalid argument to date encode")


def time_of_day(hour, minute):
    return (hour * 3600.0 + minute * 60.0) / 86400.0


def frame_step(step_text, unit):
    """The step in days, single precision: the number times the unit's days.
    (The window forms the product in 64 bits before it rounds to single; the
    double here rounds the same but for a product halfway between two
    singles after its 53rd bit.) ValueError for a text that is no number or
    a step past the largest single."""
    step = single(decimal(step_text) * STEP_UNIT_DAYS[STEP_UNITS.index(unit)])
    if not math.isfinite(step):
        raise ValueError("'%s' is not a valid floating point value" % step_text)
    return step


def round_half_even(x):
    below = math.floor(x)
    diff = x - below
    if diff != 0.5:
        return below + 1 if diff > 0.5 else below
    return below if below % 2 == 0 else below + 1


def date_parts(date):
    """(datetime of the date-time value, to the microsecond)."""
    return datetime.datetime(1970, 1, 1) + datetime.timedelta(days=date)


def describe_day(date):
    """"21 Jun 2027", as the sun-path diagram labels its days."""
    m = date_parts(date)
    return "%d %s %d" % (m.day, MONTH_NAMES[m.month - 1][:3], m.year)


def describe_moment(date):
    """"21 Jun 2027 05:00", to the minute below."""
    m = date_parts(date)
    return "%s %02d:%02d" % (describe_day(date), m.hour, m.minute)


class Span:
    """The run's time span as the window reads it for the clock's `year`:
    `start` and, with an end date, `end` (date-time values), `t0` (the start
    in days since 1 January 00:00 of the year), `step` (days, single
    precision), `frames`, and `notes` for what the window did to the
    entries."""

    def __init__(self, settings, year):
        self.year = year
        self.notes = []
        jan1 = float(day_number(year, 1, 1))
        start_date = self._date("start", year, settings["start-month"], settings["start-day"])
        self.start = start_date + self._hour("start-hour", settings["start-hour"])
        self.t0 = self.start - jan1
        self.step = frame_step(settings["step"], settings["unit"])
        self.end = None
        if "frames" in settings:
            self.frames = whole(settings["frames"])
            return
        end_hour = self._hour("end-hour", settings["end-hour"])
        end_day = settings["end-day"]
        end_date, end_day = encode_date_soft(year, int(settings["end-month"]), end_day)
        self.end = end_date + end_hour
        if self.end - self.start < 0:
            # The box keeps the day lowered for this year, and 29 February
            # may go down once more in the next.
            end_date, end_day = encode_date_soft(year + 1, int(settings["end-month"]), end_day)
            self.end = end_date + end_hour
            self.notes.append("the end comes before the start in the year: the window takes it in the next,"
                              " %s" % describe_moment(self.end))
        if end_day != settings["end-day"]:
            self.notes.append(self._lowered("end", settings["end-month"], settings["end-day"], end_day))
        self.frames = int(round_half_even((self.end - self.start) / self.step)) + 1

    def moment(self, frame):
        """The frame's t: days since 1 January 00:00 of the year, as the run
        computes it."""
        return frame * self.step + self.t0

    def date_of(self, frame):
        """The frame's date-time value."""
        return self.start + frame * self.step

    def _hour(self, name, text):
        hour, minute = read_hour(text)
        colon = text.find(":")
        if colon < 0:
            self.notes.append("%s '%s' has no colon: the window reads it as 00:00" % (name, text))
        elif (whole("0" + text[:colon]), whole("0" + text[colon + 1:])) != (hour, minute):
            self.notes.append("%s %s reads as %02d:%02d of the same day: the window takes the hours mod 24"
                              " and the minutes mod 60" % (name, text, hour, minute))
        return time_of_day(hour, minute)

    def _date(self, which, year, month, day_text):
        date, shown = encode_date_soft(year, int(month), day_text)
        if shown != day_text:
            self.notes.append(self._lowered(which, month, day_text, shown))
        return float(date)

    @staticmethod
    def _lowered(which, month, day_text, shown):
        return "%s day %s of %s is lowered to %s, the month's last day, as the window lowers it" % (
            which, day_text, MONTH_NAMES[int(month) - 1], shown)


def degrees_minutes(text, negate):
    """Degrees of a degrees-minutes text: the whole part degrees, the two
    decimals minutes ("51.30" is 51.5); the text is prefixed with "0", so an
    empty one is 0 and a sign does not read."""
    x = decimal("0" + text)
    degrees = math.trunc(x) + (x - math.trunc(x)) * (5.0 / 3.0)
    return -degrees if negate else degrees


class Place:
    """The run's place as the model reads it: `latitude` and `longitude` in
    degrees (north and east positive), `zone` (hours), `solar`."""

    def __init__(self, settings):
        self.latitude = degrees_minutes(settings["lat"], settings["lat-hemi"] == "S")
        self.longitude = degrees_minutes(settings["long"], settings["long-hemi"] == "W")
        self.zone = int(settings["zone"])
        self.solar = settings["solar"] == "yes"
        self.warnings = []
        for name, text, limit in (("lat", settings["lat"], 90), ("long", settings["long"], 180)):
            x = decimal("0" + text)
            minutes = round((x - math.trunc(x)) * 100, 6)
            if minutes >= 60:
                self.warnings.append(
                    "%s %s has %g minutes: the window reads it as %.4f degrees (degrees.minutes; a decimal"
                    " degree would be written %s)" % (
                        name, text, minutes, abs(self.latitude if name == "lat" else self.longitude),
                        _as_degrees_minutes(x)))
        if abs(self.latitude) > 90:
            self.warnings.append("latitude %.4f degrees lies past the pole: no place has it; the plug-in keys the"
                                 " sun its model gives for it, and the reference has none" % self.latitude)
        if abs(self.longitude) > 180:
            self.warnings.append("longitude %.4f degrees lies past 180: the model takes it as given, the reference"
                                 " as %.4f" % (self.longitude, self.reference_longitude()))

    def on_earth(self):
        return abs(self.latitude) <= 90

    def reference_longitude(self):
        """The longitude in -180 .. 180, where the reference wants it."""
        return (self.longitude + 180.0) % 360.0 - 180.0


def _as_degrees_minutes(x):
    """The degrees.minutes text of a decimal degree x ("46.75" -> "46.45")."""
    return "%d.%02d" % divmod(round(x * 60), 60)


def year_of(frame_times):
    """The run's year: that of the host's --frame-times, whose first frame
    is the start, which lies in the clock's year; without it, the clock's
    year now."""
    if frame_times:
        return int(frame_times[:4])
    return datetime.date.today().year
