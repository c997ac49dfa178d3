// The JavaScript library suncalc on the benchmark's samples: the year of
// 2026 stepped in minutes at London (51 deg 30 N, 0 deg 07 W, zone 0), the
// moments i x step + t0 with the single-precision minute step of the frame
// loop, so that both compute the same 525,600 positions.
//
//   node suncalc-year.cjs --modules DIR [--repetitions N] [--compare sunpath.csv]
//
// Prints one line per repetition (ns per sample), then a JSON line with the
// median and the spread. With --compare, reads the sun-path command's output
// for the same run and prints how far apart the two suns are.
'use strict';
const path = require('path');
const fs = require('fs');

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const modules = path.resolve(option('--modules', 'node_modules'));
const SunCalc = require(path.join(modules, 'suncalc'));

const kFrames = 525600;
const kLat = 51.5;
const kLng = -(7 / 60);
const kZoneHours = 0;
const kStepDays = Math.fround(1 / 1440);
const kDayMs = 86400000;
// 1 January 00:00 of the clock's time zone, as a UTC instant.
const kYearStartMs = Date.UTC(2026, 0, 1) - kZoneHours * 3600000;

function nsPerSample() {
  const date = new Date(0);
  let sink = 0;
  const start = process.hrtime.bigint();
  for (let i = 0; i < kFrames; ++i) {
    date.setTime(kYearStartMs + i * kStepDays * kDayMs);
    const p = SunCalc.getPosition(date, kLat, kLng);
    sink += p.altitude + p.azimuth;
  }
  const ns = Number(process.hrtime.bigint() - start) / kFrames;
  if (Number.isNaN(sink)) throw new Error('no positions');
  return ns;
}

// suncalc 2 gives the apparent altitude in degrees (its refraction added,
// as at 0 degrees for a sun below the horizon) and the azimuth in degrees
// from north, clockwise. Our model's altitude is the geometric one: the
// refraction is taken off again by a few steps of h = apparent - R(h).
const kRad = Math.PI / 180;
function refraction(h) {
  return 0.0002967 / Math.tan(Math.max(h, 0) + 0.00312536 / (Math.max(h, 0) + 0.08901179));
}
function geometricAltitude(apparentDeg) {
  const apparent = apparentDeg * kRad;
  let h = apparent;
  for (let k = 0; k < 8; ++k) h = apparent - refraction(h);
  return h;
}

// Unit vector (east, north, up) of a sun at altitude h and azimuth from
// north az (radians, clockwise).
function direction(h, az) {
  return [Math.cos(h) * Math.sin(az), Math.cos(h) * Math.cos(az), Math.sin(h)];
}

function compare(csvPath) {
  const lines = fs.readFileSync(csvPath, 'utf8').split('\n');
  let worst = 0, worstT = 0, sum = 0, n = 0, worstAltitude = 0;
  const date = new Date(0);
  for (let k = 1; k < lines.length; ++k) {
    if (!lines[k]) continue;
    const [, t, altitude, azimuth] = lines[k].split(',').map(Number);
    date.setTime(kYearStartMs + t * kDayMs);
    const p = SunCalc.getPosition(date, kLat, kLng);
    // Ours: the azimuth handed to the rig is A + pi with A from south, east
    // positive; from north, clockwise, the sun stands at pi - A.
    const ours = direction(altitude, Math.PI - (azimuth - Math.PI));
    const theirs = direction(geometricAltitude(p.altitude), p.azimuth * kRad);
    const dot = ours[0] * theirs[0] + ours[1] * theirs[1] + ours[2] * theirs[2];
    const apart = Math.acos(Math.min(1, Math.max(-1, dot))) / kRad;
    sum += apart;
    ++n;
    if (apart > worst) {
      worst = apart;
      worstT = t;
    }
    worstAltitude = Math.max(worstAltitude, Math.abs(altitude - geometricAltitude(p.altitude)) / kRad);
  }
  return {samples: n, meanDeg: sum / n, worstDeg: worst, worstAtDay: worstT, worstAltitudeDeg: worstAltitude};
}

const repetitions = Number(option('--repetitions', '5'));
nsPerSample();  // the compiler's warm-up
const runs = [];
for (let r = 0; r < repetitions; ++r) {
  runs.push(nsPerSample());
  console.log(`suncalc repetition ${r + 1}: ${runs[r].toFixed(1)} ns per sample`);
}
const sorted = [...runs].sort((a, b) => a - b);
const result = {
  version: require(path.join(modules, 'suncalc', 'package.json')).version,
  samples: kFrames,
  medianNs: sorted[Math.floor(sorted.length / 2)],
  minNs: sorted[0],
  maxNs: sorted[sorted.length - 1],
};
const csv = option('--compare', '');
if (csv) result.agreement = compare(csv);
console.log(JSON.stringify(result));
