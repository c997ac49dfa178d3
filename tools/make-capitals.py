#!/usr/bin/env python3
"""Makes the starter lists of the world's capitals in the locations file
format, resources/locations/Capitals.txt (decimal point) and
Capitals-comma.txt (decimal comma), and their source table capitals.csv.

Two steps:
  1. The source table, from Natural Earth's populated places (naturalearth.py)
     and the system's time-zone database (Debian's tzdata): every capital, its
     decimal latitude and longitude, its zone, the zone's standard offset and
     the whole hour the list holds; for a zone that keeps summer time, its
     summer offset, that offset's whole hour and the local dates on which the
     clock goes forward and back. Needs the download.
  2. The two lists, from the table alone (offline): an entry for every
     capital at its standard time, and after it, for a capital with summer
     time, a second one named for it, e.g.
     "Berlin, summer time (late March to late October) [52.31N, 13.24E, 2]".

    python3 tools/make-capitals.py [--data FOLDER] [--check]   # both steps
    python3 tools/make-capitals.py --lists-only [--check]      # step 2

--check writes into a scratch folder and fails when a committed file differs.
"""
import argparse
import csv
import datetime
import math
import sys
import tempfile
import unicodedata
import zoneinfo
from pathlib import Path

LOCATIONS = Path(__file__).resolve().parent.parent / "resources" / "locations"
SOURCE = "capitals.csv"
LISTS = {"Capitals.txt": ".", "Capitals-comma.txt": ","}
ENCODING = "cp1252"  # the ANSI code page the plug-in reads the names in
ZONE_TAB = Path("/usr/share/zoneinfo/zone.tab")
TZDATA_VERSION = Path("/usr/share/zoneinfo/tzdata.zi")
# The standard offset is the smaller of a January and a July offset, in a
# fixed year so that the table does not change with the day it is made; the
# summer time is that of the same year.
OFFSET_YEAR = 2025
COLUMNS = ["name", "latitude", "longitude", "zone_name", "standard_offset_hours", "zone",
           "summer_offset_hours", "summer_zone", "summer_from", "summer_to"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September",
          "October", "November", "December"]

# Natural Earth's 1:110m places are the capitals and some large cities; these
# are the ones that are neither a capital nor a seat of government.
NOT_CAPITALS = {
    "Atlanta", "Auckland", "Bengaluru", "Casablanca", "Chengdu", "Chicago", "Denver", "Dubai",
    "Geneva", "Hong Kong", "Houston", "Istanbul", "Johannesburg", "Kolkata", "Los Angeles",
    "Melbourne", "Miami", "Monterrey", "Mumbai", "New York", "Rio de Janeiro", "San Francisco",
    "Shanghai", "Sydney", "São Paulo", "Toronto", "Vancouver", "Ürümqi", "?saka",
    # former capitals and seats of a single institution
    "Baguio",         # the Philippines' summer capital
    "Kyoto",          # Japan's capital until 1869
    "Lagos",          # Nigeria's capital until 1991 (now Abuja)
    "Dar es Salaam",  # Tanzania's government has moved to Dodoma
    "Yangon",         # Myanmar's government moved to Naypyidaw in 2006
    "Tel Aviv",       # Israel's government sits in Jerusalem
    "Valparaíso",     # seat of Chile's congress; the capital is Santiago
    "Bir Lehlou",     # a former temporary seat; Laayoune stands for Western Sahara
}

# Names the data spoils or that have changed since it was made.
NAME_FIXES = {
    "Chi?in?u": "Chisinau",          # lost letters; s- and a-with-marks are not in code page 1252
    "Washington,  D.C.": "Washington, D.C.",
    "Nur-Sultan": "Astana",          # renamed back in 2022
}

# A capital's zone is that of the nearest zone city in zone.tab (one or more
# cities per country). Where that city is more than DOUBTFUL_KM away it may
# lie in another country, so every such capital is checked here by hand and
# its zone given: the same zone confirms the nearest city, another replaces it.
DOUBTFUL_KM = 50
ZONE_CHECKED = {
    "Abu Dhabi": "Asia/Dubai",
    "Abuja": "Africa/Lagos",
    "Ankara": "Europe/Istanbul",
    "Astana": "Asia/Almaty",            # nearest: Omsk, Russia
    "Beijing": "Asia/Shanghai",         # nearest: Pyongyang
    "Belmopan": "America/Belize",
    "Bern": "Europe/Zurich",
    "Bloemfontein": "Africa/Johannesburg",  # nearest: Maseru, Lesotho
    "Brasília": "America/Sao_Paulo",
    "Canberra": "Australia/Sydney",
    "Cape Town": "Africa/Johannesburg",     # nearest: Maseru, Lesotho
    "Dodoma": "Africa/Dar_es_Salaam",
    "Hanoi": "Asia/Ho_Chi_Minh",        # nearest: Vientiane, Laos
    "Hargeisa": "Africa/Mogadishu",     # nearest: Djibouti
    "Islamabad": "Asia/Karachi",        # nearest: Kabul
    "Lilongwe": "Africa/Blantyre",
    "Naypyidaw": "Asia/Yangon",
    "New Delhi": "Asia/Kolkata",        # nearest: Kathmandu
    "Ottawa": "America/Toronto",
    "Pretoria": "Africa/Johannesburg",
    "Pristina": "Europe/Belgrade",      # nearest: Skopje; Kosovo keeps Serbia's zone
    "Quito": "America/Guayaquil",
    "Rabat": "Africa/Casablanca",
    "Sanaa": "Asia/Aden",
    "Sucre": "America/La_Paz",
    "The Hague": "Europe/Amsterdam",
    "Washington, D.C.": "America/New_York",
    "Wellington": "Pacific/Auckland",
    "Yamoussoukro": "Africa/Abidjan",
    "Yaoundé": "Africa/Douala",
}

EARTH_RADIUS_KM = 6371.0


def fail(message):
    raise SystemExit(f"make-capitals: {message}")


def tab_degrees(text, degree_digits):
    """+DDMM[SS] or +DDDMM[SS] of zone.tab in decimal degrees."""
    sign = -1.0 if text[0] == "-" else 1.0
    digits = text[1:]
    d, m = int(digits[:degree_digits]), int(digits[degree_digits:degree_digits + 2])
    s = int(digits[degree_digits + 2:] or 0)
    return sign * (d + m / 60.0 + s / 3600.0)


def zone_cities():
    cities = []
    for line in ZONE_TAB.read_text().splitlines():
        if line.startswith("#") or not line.strip():
            continue
        fields = line.split("\t")
        split = max(fields[1].rfind("+"), fields[1].rfind("-"))
        cities.append((fields[2], tab_degrees(fields[1][:split], 2), tab_degrees(fields[1][split:], 3)))
    return cities


def distance_km(lat1, lon1, lat2, lon2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(math.radians(lon2 - lon1))
    return EARTH_RADIUS_KM * math.acos(max(-1.0, min(1.0, c)))


def standard_offset_hours(zone_name):
    tz = zoneinfo.ZoneInfo(zone_name)
    offsets = [datetime.datetime(OFFSET_YEAR, month, 15, 12, tzinfo=datetime.timezone.utc)
               .astimezone(tz).utcoffset().total_seconds() / 3600.0 for month in (1, 7)]
    return min(offsets)


def summer_time(zone_name, standard_hours):
    """The zone's summer time in OFFSET_YEAR: (offset in hours, the first day
    whose noon the clock shows in summer time, the first day after it whose
    noon it shows in standard time again), or None. Only an offset above the
    standard one is summer time: Morocco's hour back during Ramadan is not. A
    zone with more than one summer offset, or more than one summer in the
    year, stops the script for a look by hand."""
    tz = zoneinfo.ZoneInfo(zone_name)
    first = datetime.date(OFFSET_YEAR, 1, 1)
    days = [first + datetime.timedelta(days=d) for d in range((datetime.date(OFFSET_YEAR + 1, 1, 1) - first).days)]
    noon = [datetime.datetime.combine(day, datetime.time(12), tz).utcoffset().total_seconds() / 3600.0
            for day in days]
    summer = {o for o in noon if o > standard_hours}
    if not summer:
        return None
    # Round the year: a southern summer holds both its ends.
    held = [o > standard_hours for o in noon]
    forward = [days[i] for i in range(len(days)) if held[i] and not held[i - 1]]
    back = [days[i] for i in range(len(days)) if not held[i] and held[i - 1]]
    if len(summer) != 1 or len(forward) != 1 or len(back) != 1:
        fail(f"{zone_name}: summer time in {OFFSET_YEAR} is not one offset from one day to another")
    return summer.pop(), forward[0], back[0]


def part_of_month(day):
    """'late March' for 30 March: days 1 to 10 are early, 11 to 20 mid."""
    return f"{'early' if day.day <= 10 else 'mid' if day.day <= 20 else 'late'} {MONTHS[day.month - 1]}"


def whole_hour_zone(offset_hours, longitude):
    """The plug-in holds whole hours from -12 to 12. Of the two whole hours
    around a zone of half an hour (or 45 minutes), the nearer one; at a tie
    the one nearer the place's mean solar time (longitude / 15), which keeps
    noon on the clock near the sun's noon. A zone beyond 12 (east of the date
    line, e.g. 13) becomes the same clock hour one day back (-11)."""
    low, high = math.floor(offset_hours), math.ceil(offset_hours)
    solar = longitude / 15.0
    zone = min((low, high), key=lambda h: (abs(h - offset_hours), abs(h - solar)))
    if zone > 12:
        zone -= 24
    elif zone < -12:
        zone += 24
    return zone


def sort_key(name):
    folded = unicodedata.normalize("NFKD", name)
    return "".join(c for c in folded if not unicodedata.combining(c)).casefold(), name


def capitals_from(data):
    places = data.reader("naturalearth_cities")
    names = [record[0] for record in places.records()]
    for table in (NOT_CAPITALS, NAME_FIXES):
        stale = set(table) - set(names)
        if stale:
            fail(f"not in the data any more: {', '.join(sorted(stale))}")
    cities = zone_cities()
    rows, checked = [], set()
    for record, shape in zip(places.records(), places.shapes()):
        name = record[0]
        if name in NOT_CAPITALS:
            continue
        name = NAME_FIXES.get(name, name)
        longitude, latitude = shape.points[0]
        zone_name, lat, lon = min(cities, key=lambda c: distance_km(latitude, longitude, c[1], c[2]))
        if name in ZONE_CHECKED:
            zone_name = ZONE_CHECKED[name]
            checked.add(name)
        elif distance_km(latitude, longitude, lat, lon) > DOUBTFUL_KM:
            fail(f"{name}: the nearest zone city ({zone_name}) is "
                 f"{distance_km(latitude, longitude, lat, lon):.0f} km away; check it and add it to ZONE_CHECKED")
        offset = standard_offset_hours(zone_name)
        row = {"name": name, "latitude": repr(latitude), "longitude": repr(longitude),
               "zone_name": zone_name, "standard_offset_hours": f"{offset:g}",
               "zone": str(whole_hour_zone(offset, longitude)),
               "summer_offset_hours": "", "summer_zone": "", "summer_from": "", "summer_to": ""}
        summer = summer_time(zone_name, offset)
        if summer:
            hours, start, end = summer
            row.update({"summer_offset_hours": f"{hours:g}", "summer_zone": str(whole_hour_zone(hours, longitude)),
                        "summer_from": start.isoformat(), "summer_to": end.isoformat()})
        rows.append(row)
    if checked != set(ZONE_CHECKED):
        fail(f"ZONE_CHECKED names no capital: {', '.join(sorted(set(ZONE_CHECKED) - checked))}")
    for row in rows:
        if "[" in row["name"] or "?" in row["name"]:
            fail(f"{row['name']}: a name may hold neither '[' nor a lost letter")
        row["name"].encode(ENCODING)  # fails for a letter the code page lacks
    rows.sort(key=lambda row: sort_key(row["name"]))
    return rows


def write_source(path, rows):
    with open(path, "w", encoding=ENCODING, newline="") as f:
        out = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\r\n")
        out.writeheader()
        out.writerows(rows)


def read_source(path):
    with open(path, encoding=ENCODING, newline="") as f:
        return list(csv.DictReader(f))


def degrees_minutes(value, separator):
    """Decimal degrees as degrees-minutes text, the hemisphere apart: whole
    degrees, the separator, the minutes in two digits, rounded to the nearest
    minute (59.5 minutes carry into the next degree)."""
    minutes = math.floor(abs(value) * 60.0 + 0.5)
    return f"{minutes // 60}{separator}{minutes % 60:02d}"


# The rounding at its edges: 59.5 minutes carry into the next degree, the
# hemisphere never shows as a sign.
for value, text in ((0.0, "0.00"), (59.5 / 60, "1.00"), (59.49 / 60, "0.59"), (10 + 59.6 / 60, "11.00"),
                    (45.9, "45.54"), (-0.2186616, "0.13"), (-179.995, "180.00")):
    assert degrees_minutes(value, ".") == text, (value, degrees_minutes(value, "."))


def entry(name, row, zone, separator):
    lat, lon = float(row["latitude"]), float(row["longitude"])
    return (f"{name} [{degrees_minutes(lat, separator)}{'N' if lat >= 0 else 'S'}, "
            f"{degrees_minutes(lon, separator)}{'E' if lon >= 0 else 'W'}, {int(zone)}]")


def entries(row, separator):
    """The capital at its standard time, then, when its zone keeps summer
    time, at its summer time, named with the months it lasts."""
    out = [entry(row["name"], row, row["zone"], separator)]
    if row["summer_zone"]:
        start, end = (datetime.date.fromisoformat(row[c]) for c in ("summer_from", "summer_to"))
        name = f"{row['name']}, summer time ({part_of_month(start)} to {part_of_month(end)})"
        out.append(entry(name, row, row["summer_zone"], separator))
    return out


def write_lists(folder, rows):
    for name, separator in LISTS.items():
        text = "".join(line + "\r\n" for row in rows for line in entries(row, separator))
        (Path(folder) / name).write_bytes(text.encode(ENCODING))


def main(argv):
    ap = argparse.ArgumentParser(description="Makes the capitals lists and their source table.")
    ap.add_argument("--data", help="folder for the downloaded Natural Earth package")
    ap.add_argument("--lists-only", action="store_true", help="make the lists from the committed table")
    ap.add_argument("--check", action="store_true", help="fail when a committed file differs")
    args = ap.parse_args(argv[1:])
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) if args.check else LOCATIONS
        out.mkdir(parents=True, exist_ok=True)
        files = list(LISTS)
        if args.lists_only:
            rows = read_source(LOCATIONS / SOURCE)
        else:
            import naturalearth
            with naturalearth.Data(args.data) as data:
                write_source(out / SOURCE, capitals_from(data))
            rows = read_source(out / SOURCE)
            files.append(SOURCE)
        write_lists(out, rows)
        if args.check:
            stale = [f for f in files
                     if not (LOCATIONS / f).exists() or (LOCATIONS / f).read_bytes() != (out / f).read_bytes()]
            if stale:
                print(f"make-capitals: differs from this script's: {', '.join(stale)}; "
                      "run python3 tools/make-capitals.py and commit resources/locations/")
                return 1
            print(f"make-capitals: {', '.join(files)} current ({len(rows)} capitals, "
                  f"{sum(1 for row in rows if row['summer_zone'])} with summer time)")
        else:
            version = TZDATA_VERSION.read_text().splitlines()[0] if TZDATA_VERSION.exists() else "tzdata"
            print(f"make-capitals: {len(rows)} capitals, {sum(1 for row in rows if row['summer_zone'])} with summer "
                  f"time, into {out} ({version})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
