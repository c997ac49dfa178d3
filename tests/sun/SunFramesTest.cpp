// The frame loop keeps a day's quantities while the day lasts: its samples
// must be those of the model called afresh, to the bit. And the model, with
// its own elementary functions, must agree with the same formula computed
// through the C library, as the model was before, over whole runs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "sun/SunFrames.h"
#include "sun/SunModel.h"
#include "tests/support/FpuSetup.h"

namespace {

using namespace sun;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class SunFrames : public ::testing::Test {
 protected:
  void SetUp() override { LoadPluginControlWord(); }
};

uint64_t Bits(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

SunSite Site(double lat, double lon, int zone, double northDeg = 0, bool solar = false) {
  SunSite s;
  s.latitudeDeg = lat;
  s.longitudeDeg = lon;
  s.timeZoneHours = zone;
  s.northOffsetRad = northDeg * kDegToRad + kPi;
  s.useSolarTime = solar;
  return s;
}

struct FrameRun {
  const char* what;
  SunSite site;
  int32_t frames;
  float stepDays;
  double t0Days;
};

const float kMinute = static_cast<float>(1.0 / 1440.0);
const float kHour = static_cast<float>(1.0 / 24.0);

// Day changes at every step size, month ends and a leap day (31 January
// 23:00, 29 February of a leap year: 59 days in), both signs of the zone,
// solar time, the southern hemisphere, a step back through 1 January into
// negative moments, and a moment that is not a number.
std::vector<FrameRun> Runs() {
  return {
      {"a year in minutes, London", Site(51.5, -0.1166666666666667, 0), 525600, kMinute, 0.0},
      {"hours over a month end, zone +5", Site(28.6, 77.2, 5), 24 * 40, kHour, 30 + 23.0 / 24},
      {"minutes over a leap day, zone -8", Site(37.77, -122.42, -8, 90), 3 * 1440, kMinute, 59.0},
      {"solar time, south, 0.7 days", Site(-33.92, 18.42, 2, 359.99, true), 2000, 0.7f, 10.25},
      {"back into negative moments", Site(64.1, -21.9, 0), 24 * 5, -kHour, 2.5},
      {"weeks past the year", Site(-90, 0, -12), 400, 7.0f, 300.0},
      {"the north pole", Site(90, 0, 12), 48, kHour, 171.0},
  };
}

TEST_F(SunFrames, KeepingTheDayGivesTheModelsSamplesToTheBit) {
  for (const FrameRun& run : Runs()) {
    SCOPED_TRACE(run.what);
    int32_t mismatches = 0, seen = 0;
    RunSunFrames(run.site, run.frames, run.stepDays, run.t0Days, true, [&](int32_t i, double t, const SunSample& s) {
      EXPECT_EQ(i, seen++);
      const SunSample fresh = ComputeSunSample(run.site, t, true);
      if (Bits(s.altitudeRad) != Bits(fresh.altitudeRad) || Bits(s.azimuthRad) != Bits(fresh.azimuthRad) ||
          Bits(s.intensityFactor) != Bits(fresh.intensityFactor)) {
        if (mismatches++ < 3) ADD_FAILURE() << "frame " << i << " t " << t;
      }
    });
    EXPECT_EQ(seen, run.frames);
    EXPECT_EQ(mismatches, 0);
  }
}

TEST_F(SunFrames, ADayThatIsNotANumberIsNeverKept) {
  // A step of NaN days: every moment is NaN, and so is every day index.
  int32_t frames = 0;
  RunSunFrames(Site(45, 10, 1), 3, std::numeric_limits<float>::quiet_NaN(), 100.0, true,
               [&](int32_t, double t, const SunSample& s) {
                 ++frames;
                 EXPECT_TRUE(std::isnan(t));
                 const SunSample fresh = ComputeSunSample(Site(45, 10, 1), t, true);
                 EXPECT_EQ(Bits(s.azimuthRad), Bits(fresh.azimuthRad));
                 EXPECT_EQ(Bits(s.intensityFactor), Bits(fresh.intensityFactor));
               });
  EXPECT_EQ(frames, 3);
}

// The model's formula, step by step, through the C library's functions.
SunSample LibraryModel(const SunSite& site, double t, bool intensity) {
  const double d = t - (t - std::trunc(t));
  const double m = (t - std::trunc(t)) * kMinutesPerDay;
  const double b = (d + kDayOffsetDays) * kDayAngleRadPerDay;
  const double decl = kObliquityDeg * std::sin(b);
  const double eot = kEotSin2BMin * std::sin(2 * b) - kEotCosBMin * std::cos(b) - kEotSinBMin * std::sin(b);
  double T = site.useSolarTime
                 ? m
                 : (site.longitudeDeg - kZoneWidthDegPerHour * site.timeZoneHours) * kLongitudeMinPerDeg + m + eot;
  if (T < 0) T += kMinutesPerDay;
  if (T >= kMinutesPerDay) T -= kMinutesPerDay;
  const double omega = (T - kSolarNoonMin) * kHourAngleDegPerMin * -1;
  const double sl = std::sin(site.latitudeDeg * kDegToRad), cl = std::cos(site.latitudeDeg * kDegToRad);
  const double sd = std::sin(decl * kDegToRad), cd = std::cos(decl * kDegToRad);
  SunSample s;
  s.altitudeRad = std::asin(cl * cd * std::cos(omega * kDegToRad) + sl * sd);
  double c = (sl * std::sin(s.altitudeRad) - sd) / (std::cos(s.altitudeRad) * cl);
  c = !(c >= -1) ? -1 : (c > 1 ? 1 : c);
  double a = site.latitudeDeg == kPoleLatitudeDeg ? 0.0 : std::acos(c);
  if (!(a * omega >= 0)) a = -a;
  s.azimuthRad = a + site.northOffsetRad;
  if (intensity)
    s.intensityFactor = !(s.altitudeRad > 0) ? 0.0
                                              : std::exp(kAirMassExponent / std::sin(s.altitudeRad)) *
                                                    kIntensityNormalisation;
  return s;
}

// Where the azimuth is ill-conditioned, the last bits of its inputs move it
// by more than 1e-9 rad, whichever functions compute it: its cosine c is a
// quotient by cos h cos phi, which vanishes at the zenith and at the poles,
// and acos c turns an error e of c into e / sin A, or sqrt(2 e) where c is
// 1 or -1. There the agreement is held to what that allows.
double AzimuthTolerance(const SunSite& site, const SunSample& lib) {
  const double cosLat = std::fabs(std::cos(site.latitudeDeg * kDegToRad));
  const double den = std::cos(lib.altitudeRad) * cosLat;
  if (!(den > 1e-12)) return kPi;  // the pole or the zenith: any azimuth
  const double cError = 4e-15 / den;  // some 20 ulps of the quotient's terms
  const double sinA = std::fabs(std::sin(lib.azimuthRad - site.northOffsetRad));
  return 1e-9 + 2 * cError / std::max(sinA, std::sqrt(cError));
}

TEST_F(SunFrames, AgreesWithTheFormulaThroughTheLibraryOverWholeRuns) {
  const SunSite sites[] = {Site(51.5, -0.1166666666666667, 0), Site(0, 0, 0),     Site(23.44, 12.5, 1),
                           Site(-33.92, 18.42, 2, 45),       Site(69.65, 18.96, 1), Site(-77.85, 166.67, 12, 180),
                           Site(19.43, -99.13, -6, 0, true), Site(90, 0, 0),      Site(-90, 0, 0)};
  double worstAltitude = 0, worstAzimuth = 0, worstFactor = 0;
  for (const SunSite& site : sites) {
    SCOPED_TRACE(site.latitudeDeg);
    // A year stepped in seven minutes, past the year's end.
    RunSunFrames(site, 370 * 1440 / 7, 7 * kMinute, 0.0, true, [&](int32_t, double t, const SunSample& s) {
      const SunSample lib = LibraryModel(site, t, true);
      const double dh = std::fabs(s.altitudeRad - lib.altitudeRad);
      const double da = std::fabs(s.azimuthRad - lib.azimuthRad);
      const double df = std::fabs(s.intensityFactor - lib.intensityFactor);
      worstAltitude = std::max(worstAltitude, dh);
      if (AzimuthTolerance(site, lib) < 1.01e-9) worstAzimuth = std::max(worstAzimuth, da);
      worstFactor = std::max(worstFactor, df);
      if (dh > 1e-9 || da > AzimuthTolerance(site, lib) || df > 1e-9)
        ADD_FAILURE() << "t " << t << ": altitude " << s.altitudeRad << " against " << lib.altitudeRad
                      << ", azimuth " << s.azimuthRad << " against " << lib.azimuthRad << ", factor "
                      << s.intensityFactor << " against " << lib.intensityFactor;
    });
  }
  // The largest differences, for the record (--gtest_output=xml).
  auto text = [](double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2g", x);
    return std::string(buffer);
  };
  RecordProperty("worst_altitude", text(worstAltitude));
  RecordProperty("worst_azimuth_where_well_conditioned", text(worstAzimuth));
  RecordProperty("worst_factor", text(worstFactor));
}

// What the masked x87 lets through: infinities and not-a-numbers in the
// place or the moment. The guards must absorb them as they did with the
// library: the same not-a-numbers, the same clamped azimuths, factor 0.
TEST_F(SunFrames, InfinitiesAndNotANumbersComeOutAsWithTheLibrary) {
  auto same = [](double got, double want) {
    return (std::isnan(got) && std::isnan(want)) || std::fabs(got - want) <= 1e-9 || got == want;
  };
  struct Row {
    const char* what;
    SunSite site;
    double t;
  } rows[] = {
      {"latitude NaN", Site(kNaN, 0, 0), 171.5},
      {"latitude infinite", Site(kInf, 0, 0), 171.5},
      {"latitude beyond the pole", Site(1000, 0, 0), 171.5},
      {"longitude infinite", Site(45, kInf, 0), 171.5},
      {"longitude -infinite", Site(45, -kInf, 0), 171.5},
      {"longitude huge", Site(45, 1e300, 0), 171.5},
      {"longitude NaN", Site(45, kNaN, 0), 171.5},
      {"north infinite", Site(45, 0, 0, kInf), 171.5},
      {"moment NaN", Site(45, 0, 0), kNaN},
      {"moment infinite", Site(45, 0, 0), kInf},
      {"moment -infinite", Site(45, 0, 0), -kInf},
      {"moment 1e300", Site(45, 0, 0), 1e300},
      {"moment far past the year", Site(45, 0, 0), 3.5e7 + 0.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const SunSample ours = ComputeSunSample(r.site, r.t, true);
    const SunSample lib = LibraryModel(r.site, r.t, true);
    EXPECT_TRUE(same(ours.altitudeRad, lib.altitudeRad)) << ours.altitudeRad << " against " << lib.altitudeRad;
    EXPECT_TRUE(same(ours.azimuthRad, lib.azimuthRad)) << ours.azimuthRad << " against " << lib.azimuthRad;
    EXPECT_TRUE(same(ours.intensityFactor, lib.intensityFactor))
        << ours.intensityFactor << " against " << lib.intensityFactor;
    EXPECT_FALSE(std::isnan(ours.intensityFactor));
  }
}

// Solar noon where the declination equals the latitude, on every day of the
// year: the sine of the altitude is 1 up to rounding, and where the rounding
// goes above 1 its arc sine would be a NaN (13 days of the year on the
// doubles of SSE, about half of them on the x87). The altitude is pi/2, or a
// sine a rounding or two below 1 away from it (asin is that steep there); the
// factor 1. The azimuth there is a quotient of roundings, clamped (0 or pi
// where the sine is 1, anything where it is just below); the light comes
// straight down either way, and the azimuth is a number.
TEST_F(SunFrames, TheZenithIsAtPiOverTwoOnEveryDay) {
  int exactly = 0, aboveOne = 0;
  for (int d = 0; d < 365; ++d) {
    SCOPED_TRACE("day " + std::to_string(d));
    const SunSite site = Site(ComputeSunDay(Site(0, 0, 0), d).declinationDeg, 0, 0, 0, true);
    // The altitude's sine before its clamp, at noon (cos 0 = 1).
    const SunDay day = ComputeSunDay(site, d);
    aboveOne += day.cosLat * day.cosDecl + day.sinLat * day.sinDecl > 1;
    const SunSample s = ComputeSunSample(site, d + 0.5, true);
    EXPECT_NEAR(s.altitudeRad, kPi / 2, 3e-8);
    exactly += s.altitudeRad == kPi / 2;
    EXPECT_NEAR(s.intensityFactor, 1.0, 5e-7);
    EXPECT_TRUE(std::isfinite(s.azimuthRad));
  }
  EXPECT_GT(exactly, 100);
  // How many noons would have given a NaN without the clamp, for the record
  // (--gtest_output=xml).
  RecordProperty("noons_above_one", aboveOne);
  // 21 June, the longest day: exactly pi/2.
  const SunSample june = ComputeSunSample(Site(DeclinationDeg(DayAngleRad(171)), 0, 0, 0, true), 171.5, true);
  EXPECT_EQ(june.altitudeRad, kPi / 2);
}

}  // namespace

// The host gets each frame number as a 32-bit float: up to the last frame of
// the largest count Go keys, every number arrives as itself, so no two
// frames share a key; the first frame past it would land on the one before.
TEST(KeyableFrames, EveryFrameOfTheLargestCountIsItsOwnFloat) {
  const int32_t largest = 16777217;
  for (const auto& [frames, apart] : {std::pair<int32_t, bool>{0, true}, {1, true}, {largest, true},
                                      {largest + 1, false}, {std::numeric_limits<int32_t>::max(), false}}) {
    EXPECT_EQ(FramesTellApart(frames), apart) << frames << " frames";
  }
  int32_t wrong = -1;
  for (int32_t i = 0; i < largest && wrong < 0; ++i) {
    if (static_cast<double>(static_cast<float>(i)) != i) wrong = i;
  }
  EXPECT_EQ(wrong, -1) << "the first frame number that is no float of its own";
  EXPECT_EQ(static_cast<float>(largest), static_cast<float>(largest - 1)) << "one frame more shares a key";
}
