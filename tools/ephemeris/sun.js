#!/usr/bin/env node
// The main job's reference sun: Astronomy Engine's position of the sun for
// each frame of a run, compared with the sun the plug-in keyed, and the
// sunrise, solar noon and sunset of each day the run has a frame on.
//
//   node sun.js '<run as JSON>' <frames.bin
//
// The run: {"latitude": deg, "longitude": deg (east positive, -180 .. 180),
// "zone": hours east of Greenwich, "solar": bool, "year": the year of
// 1 January 00:00 that the frames count from}. Standard input: one record
// per frame, three little-endian doubles: t (days since 1 January 00:00 in
// the run's time: the zone's clock, or the place's apparent solar time with
// "solar"), then the keyed sun's altitude and azimuth (degrees, the azimuth
// from north through east).
//
// The reference is the apparent sun (light time, aberration, precession and
// nutation of date) seen from the place at sea level, without refraction:
// the plug-in's model computes the sun's geometric altitude, with no air to
// bend it, and the comparison keeps to that. Sunrise and sunset are the
// almanac's: the upper limb on the horizon, with the standard refraction.
//
// Prints one JSON object: {"engine": name and version, "largest": {"angle",
// "frame", "altitude", "azimuth"} (degrees, the reference sun at that frame)
// or null without frames, "largestUp": the same over the frames whose
// reference sun stands above the horizon, "unkeyed": how many frames had no finite keyed
// sun and were left out, "days": [{"day": whole days since 1 January,
// "rise", "noon", "set": minutes after that day's midnight in the run's time,
// or null; "polar": "up" or "down" when the sun neither rises nor sets}]}.
// Exit code 2 for a malformed run.
'use strict';
const fs = require('fs');
const path = require('path');
const Astronomy = require('astronomy-engine');

const kDegToRad = Math.PI / 180;
const kMsPerDay = 86400000;
const kJ2000Ms = Date.UTC(2000, 0, 1, 12);

function fail(message) {
  console.error(`sun.js: ${message}`);
  process.exit(2);
}

function readRun() {
  let run;
  try {
    run = JSON.parse(process.argv[2] || '');
  } catch (error) {
    fail(`the run is not JSON: ${error.message}`);
  }
  for (const name of ['latitude', 'longitude', 'zone', 'year']) {
    if (typeof run[name] !== 'number' || !Number.isFinite(run[name])) fail(`the run has no number "${name}"`);
  }
  if (Math.abs(run.latitude) > 90) fail(`latitude ${run.latitude} is no place`);
  if (Math.abs(run.longitude) > 180) fail(`longitude ${run.longitude} is outside -180 .. 180`);
  return run;
}

function readFrames() {
  const bytes = fs.readFileSync(0);
  if (bytes.length % 24 !== 0) fail(`${bytes.length} bytes of frames, not a whole number of 24-byte records`);
  const values = new Float64Array(bytes.length / 8);
  for (let i = 0; i < values.length; ++i) values[i] = bytes.readDoubleLE(8 * i);
  return values;
}

// Unit vector of a direction (degrees): x east, y north, z up.
function vector(altitude, azimuth) {
  const h = altitude * kDegToRad, a = azimuth * kDegToRad;
  return [Math.cos(h) * Math.sin(a), Math.cos(h) * Math.cos(a), Math.sin(h)];
}

// The angle between two directions on the sphere, degrees; atan2 keeps small
// angles exact where the arc cosine of the dot product would not.
function angleBetween(u, v) {
  const cross = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]];
  const dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  return Math.atan2(Math.hypot(cross[0], cross[1], cross[2]), dot) / kDegToRad;
}

class Reference {
  constructor(run) {
    this.run = run;
    this.observer = new Astronomy.Observer(run.latitude, run.longitude, 0);
    // 1 January 00:00 of the run's clock, in UT days since J2000.
    this.jan1 = (Date.UTC(run.year, 0, 1) - kJ2000Ms) / kMsPerDay - (run.solar ? 0 : run.zone / 24);
  }

  // The instant of t (days since 1 January 00:00 in the run's time).
  time(t) {
    if (!this.run.solar) return new Astronomy.AstroTime(this.jan1 + t);
    // Apparent solar time: the instant at which the sun's hour angle is
    // the time of day less 12 hours. Start from the place's mean time and
    // correct by the hour angle found; the sun's hour angle runs at one
    // hour per hour to within a minute a day, so three steps leave well
    // under a millisecond.
    const hours = (t - Math.floor(t)) * 24;
    let ut = this.jan1 + t - this.run.longitude / 360;
    for (let i = 0; i < 3; ++i) {
      const found = Astronomy.HourAngle(Astronomy.Body.Sun, new Astronomy.AstroTime(ut), this.observer);
      const miss = ((hours - 12 - found) % 24 + 36) % 24 - 12;
      ut += miss / 24;
    }
    return new Astronomy.AstroTime(ut);
  }

  // Minutes after the midnight that starts `day`, in the run's time.
  minutesOf(time, midnight) {
    if (!this.run.solar) return (time.ut - midnight.ut) * 1440;
    const hourAngle = Astronomy.HourAngle(Astronomy.Body.Sun, time, this.observer);
    return ((hourAngle + 12) % 24) * 60;
  }

  horizon(time, refraction) {
    const sun = Astronomy.Equator(Astronomy.Body.Sun, time, this.observer, true, true);
    return Astronomy.Horizon(time, this.observer, sun.ra, sun.dec, refraction);
  }

  day(day) {
    const midnight = this.time(day);
    const next = this.time(day + 1);
    const span = next.ut - midnight.ut;
    const within = (time) => (time && time.ut < next.ut ? this.minutesOf(time, midnight) : null);
    const rise = within(Astronomy.SearchRiseSet(Astronomy.Body.Sun, this.observer, +1, midnight, span));
    const set = within(Astronomy.SearchRiseSet(Astronomy.Body.Sun, this.observer, -1, midnight, span));
    const noonEvent = Astronomy.SearchHourAngle(Astronomy.Body.Sun, this.observer, 0, midnight, +1);
    const noon = within(noonEvent.time);
    const entry = {day, rise, noon, set};
    if (rise === null && set === null) {
      entry.polar = this.horizon(noon === null ? midnight : noonEvent.time).altitude > 0 ? 'up' : 'down';
    }
    return entry;
  }
}

function main() {
  const run = readRun();
  const frames = readFrames();
  const reference = new Reference(run);
  const count = frames.length / 3;
  let largest = null;
  let largestUp = null;
  let unkeyed = 0;
  const days = [];
  for (let i = 0; i < count; ++i) {
    const t = frames[3 * i];
    if (!Number.isFinite(t)) fail(`frame ${i} has no moment`);
    const keyed = vector(frames[3 * i + 1], frames[3 * i + 2]);
    if (!keyed.every(Number.isFinite)) {
      ++unkeyed;
    } else {
      const sun = reference.horizon(reference.time(t));
      const angle = angleBetween(keyed, vector(sun.altitude, sun.azimuth));
      const here = {angle, frame: i, altitude: sun.altitude, azimuth: sun.azimuth};
      if (!largest || angle > largest.angle) largest = here;
      if (sun.altitude > 0 && (!largestUp || angle > largestUp.angle)) largestUp = here;
    }
    const day = Math.floor(t);
    if (days.length === 0 || days[days.length - 1] !== day) days.push(day);
  }
  const engine = require(path.join(path.dirname(require.resolve('astronomy-engine')), 'package.json'));
  // Frames step forward, so each day comes once; a sorted set keeps that
  // true for any order.
  const unique = [...new Set(days)].sort((a, b) => a - b);
  console.log(JSON.stringify({
    engine: `${engine.name} ${engine.version}`,
    largest,
    largestUp,
    unkeyed,
    days: unique.map((day) => reference.day(day)),
  }));
}

main();
